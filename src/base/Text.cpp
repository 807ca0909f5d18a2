#include "base/Text.h"

#include <windows.h>

#include <stdexcept>

namespace ko {
namespace {

// Runs one of the system's conversions twice: to measure, then to fill.
template <class To, class From, class Conversion>
To Convert(From text, Conversion convert) {
  if (text.empty()) return {};
  const auto length = static_cast<int>(text.size());
  // One more: Windows wants room for a two-byte best fit even where it writes the default
  // character.
  const int room = convert(text.data(), length, nullptr, 0) + 1;
  To result(static_cast<size_t>(room), 0);
  result.resize(static_cast<size_t>(convert(text.data(), length, result.data(), room)));
  if (result.empty()) throw std::runtime_error("A text cannot be converted to another code page");
  return result;
}

template <class To>
To Narrow(std::wstring_view text, UINT codePage, DWORD flags) {
  return Convert<To>(text, [=](const wchar_t* from, int length, void* to, int room) {
    return WideCharToMultiByte(codePage, flags, from, length, static_cast<char*>(to), room, nullptr,
                               nullptr);
  });
}

}  // namespace

std::string ToAnsi(std::wstring_view text) {
  // No best fit: it would turn one user's id into another's.
  return Narrow<std::string>(text, CP_THREAD_ACP, WC_NO_BEST_FIT_CHARS);
}

std::wstring ToWide(std::string_view ansi) {
  return Convert<std::wstring>(ansi, [](const char* from, int length, wchar_t* to, int room) {
    return MultiByteToWideChar(CP_THREAD_ACP, 0, from, length, to, room);
  });
}

std::u8string ToUtf8(std::string_view ansi) {
  return Narrow<std::u8string>(ToWide(ansi), CP_UTF8, 0);
}

}  // namespace ko
