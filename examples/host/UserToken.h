// A host's writer of user tokens, made from docs/token-format.md alone.
#pragma once

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

namespace example {

inline std::wstring UserToken(const std::wstring& userId) {
  using namespace std::chrono;

  // With such a character, one user's id could be made to read back as another's.
  if (std::ranges::any_of(userId, [](wchar_t c) { return c == 0 || c == L',' || c > 255; })) {
    throw std::invalid_argument("A token cannot carry this user id");
  }

  SYSTEMTIME now;
  GetLocalTime(&now);
  const auto shifted = local_days(year(now.wYear) / now.wMonth / now.wDay) + hours(now.wHour + 1);
  const auto midnight = floor<days>(shifted);
  const year_month_day date(midnight);

  std::wstring plainText = userId;
  const auto append = [&](wchar_t separator, auto field) {
    plainText += separator + std::to_wstring(field);
  };
  append(L',', now.wSecond + 17);
  append(L'-', (midnight - local_days(date.year() / January / 1)).count() + 1);
  append(L'-', unsigned{date.month()} + 11);
  append(L'-', 4);
  append(L'-', (shifted - midnight).count() + 7);
  append(L'-', int{date.year()} - 2000);
  append(L'-', weekday(midnight).c_encoding() + 1);
  append(L'-', unsigned{date.day()} + 23);
  append(L'-', now.wMinute + 31);

  std::wstring token;
  for (const wchar_t code : plainText + L'\0') token += std::to_wstring((code + 317) ^ 90);
  return token;
}

}  // namespace example
