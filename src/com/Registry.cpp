#include "com/Registry.h"

#include <objbase.h>

#include <stdexcept>

#include "base/Owned.h"
#include "com/OleError.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier): the linker's.

namespace ko {
namespace {

using TRegKey = TOwned<HKEY, RegCloseKey>;

constexpr DWORD kLongestPath = 32768;

// Asks the system for another spelling of a path; where it has none, the given one serves.
std::wstring Respell(const std::wstring& path, decltype(&GetLongPathNameW) respell) {
  std::wstring buffer(kLongestPath, L'\0');
  const DWORD length = respell(path.c_str(), buffer.data(), kLongestPath);
  return length == 0 || length >= kLongestPath ? path : buffer.substr(0, length);
}

}  // namespace

void CreateRegKey(const std::wstring& key, const wchar_t* valueName, const std::wstring& value) {
  HKEY handle = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0,
                                   KEY_READ | KEY_WRITE, nullptr, &handle, nullptr);
  if (status == ERROR_SUCCESS) {
    const TRegKey owner(handle);
    status =
        RegSetValueExW(handle, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  if (status != ERROR_SUCCESS) throw std::runtime_error("Error creating system registry entry");
}

bool TryDeleteRegKey(const std::wstring& key) {
  if (RegDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str()) == ERROR_SUCCESS) return true;

  // Subkeys and a lack of rights both answer "access denied", so look at what is there.
  HKEY handle = nullptr;
  const LSTATUS status = RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_QUERY_VALUE, &handle);
  if (status != ERROR_SUCCESS) return status == ERROR_FILE_NOT_FOUND;
  const TRegKey owner(handle);
  DWORD subkeys = 0;
  RegQueryInfoKeyW(handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  return subkeys > 0;
}

std::wstring GuidToString(REFGUID guid) {
  wchar_t text[sizeof "{12345678-1234-1234-1234-123456789012}"];
  StringFromGUID2(guid, text, ARRAYSIZE(text));
  return text;
}

std::wstring OwnFileName() {
  const auto module = reinterpret_cast<HMODULE>(&__ImageBase);
  std::wstring path(kLongestPath, L'\0');
  path.resize(GetModuleFileNameW(module, path.data(), kLongestPath));
  if (path.empty()) throw EOleSysError(HRESULT_FROM_WIN32(GetLastError()));
  return Respell(path, GetLongPathNameW);
}

std::wstring ShortPathName(const std::wstring& path) { return Respell(path, GetShortPathNameW); }

}  // namespace ko
