#include "base/WholeNumber.h"

#include <optional>
#include <stdexcept>

#include "base/Text.h"

namespace ko {
namespace {

bool Skip(std::wstring_view& text, std::wstring_view prefix) {
  if (!text.starts_with(prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::optional<unsigned> DigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return std::nullopt;
}

std::optional<std::int32_t> TryStrToInt(std::wstring_view text) {
  while (Skip(text, L" ")) continue;
  const bool negative = !Skip(text, L"+") && Skip(text, L"-");
  const bool hexadecimal = Skip(text, L"$") || Skip(text, L"x") || Skip(text, L"X") ||
                           Skip(text, L"0x") || Skip(text, L"0X");
  if (text.empty()) return std::nullopt;

  const unsigned base = hexadecimal ? 16 : 10;
  const std::uint64_t limit = hexadecimal ? 0xFFFF'FFFF : negative ? 0x8000'0000 : 0x7FFF'FFFF;
  std::uint64_t magnitude = 0;
  for (const wchar_t c : text) {
    const auto digit = DigitValue(c);
    if (!digit || *digit >= base) return std::nullopt;
    magnitude = magnitude * base + *digit;
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::int32_t StrToInt(std::wstring_view text) {
  text = text.substr(0, text.find(L'\0'));
  if (const auto value = TryStrToInt(text)) return *value;
  throw std::invalid_argument("'" + ToAnsi(text) + "' is not a valid integer value");
}

}  // namespace ko
