// What registering a COM server needs. Keys are paths below HKEY_CLASSES_ROOT.
#pragma once

#include <windows.h>

#include <string>

namespace ko {

// Writes a string value, creating its key. A null name is the key's default value.
void CreateRegKey(const std::wstring& key, const wchar_t* valueName, const std::wstring& value);

// False if the key stays although no subkey keeps it. A key that is already gone is no failure.
[[nodiscard]] bool TryDeleteRegKey(const std::wstring& key);

// In upper case, with braces.
std::wstring GuidToString(REFGUID guid);

// The full path of the module that this code is linked into, every component in its long form.
std::wstring OwnFileName();

// The 8.3 form of a path, where the volume has one.
std::wstring ShortPathName(const std::wstring& path);

}  // namespace ko
