// Conversions between wide text (UTF-16), 8-bit text and UTF-8. "8-bit text" is a std::string in
// the ANSI code page of the calling thread's locale. A character of code 0 is kept like any other.
#pragma once

#include <string>
#include <string_view>

namespace ko {

// A character that the code page lacks becomes its default character, never a look-alike.
std::string ToAnsi(std::wstring_view text);

std::wstring ToWide(std::string_view ansi);

std::u8string ToUtf8(std::string_view ansi);

}  // namespace ko
