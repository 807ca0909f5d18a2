#pragma once

#include <cstdint>
#include <string_view>

namespace ko {

// Reads leading blanks, an optional sign, and then decimal digits, or hexadecimal digits after "$",
// "x" or "0x". The text ends at its first character of code 0. Hexadecimal may fill all 32 bits.
// Throws std::invalid_argument for anything else.
std::int32_t StrToInt(std::wstring_view text);

}  // namespace ko
