#include "security/CallerKey.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace ko {
namespace {

constexpr std::wstring_view kForm = L"xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
constexpr std::wstring_view kHexDigits = L"0123456789abcdefABCDEF";

bool HasForm(std::wstring_view key) {
  return std::ranges::equal(key, kForm, [](wchar_t c, wchar_t form) {
    return form == L'x' ? kHexDigits.find(c) != kHexDigits.npos : c == form;
  });
}

}  // namespace

std::wstring ReadCallerKey() {
  // RegGetValue never cuts a value short: it fails if the value does not fit.
  wchar_t key[kForm.size() + 2] = {};
  DWORD size = sizeof key;
  const LSTATUS status =
      RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ZELM\\koBusinessLayer", L"CallerKey",
                   RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, key, &size);
  if (status != ERROR_SUCCESS || !HasForm(key)) {
    throw std::runtime_error(
        "The string value CallerKey of HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELM\\koBusinessLayer must be "
        "readable and hold a GUID without braces (8-4-4-4-12 hexadecimal digits)");
  }
  return key;
}

}  // namespace ko
