// The machine around the library: files, the registry, other programs, the heap.
#pragma once

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace ko::test {

using std::filesystem::path;

// Throws unless a step that a test only builds on has worked.
void Must(HRESULT result, int line = __builtin_LINE(), const char* file = __builtin_FILE());

// A file of the build, such as "companions/nuAuthInterfaces.dll".
path Built(const path& file);

// An empty folder; it takes the place of any earlier one of that name.
path NewFolder(const path& name);

std::string ReadBytes(const path& file);
void WriteBytes(const path& file, const std::string& bytes);

// Whether anyone has the file open.
bool IsInUse(const path& file);

// Below HKEY_CLASSES_ROOT.
std::optional<std::wstring> ClassesValue(const std::wstring& key, const wchar_t* name = nullptr);

struct TRun {
  DWORD ExitCode;
  std::string Output;
};

// Runs a program to its end in the root of drive C. Throws if it hangs.
TRun RunProgram(std::wstring commandLine);

std::wstring Quoted(const path& file);

// What the process holds: allocated bytes on all its heaps, handles, and thread-local slots.
struct TResources {
  static TResources InUse();

  LONGLONG Bytes = 0;
  int Handles = 0;
  int TlsSlots = 0;
};

// The calling thread's floating-point settings, with its flags of exceptions that have occurred.
struct TFloatingPoint {
  static TFloatingPoint Current();
  void Apply() const;  // Clears the x87's flags.
  bool operator==(const TFloatingPoint&) const = default;

  WORD X87Control;
  WORD X87Flags;
  DWORD Sse;
};

// Sets the calling thread's language, and with it its code page, until it ends.
class [[nodiscard]] TThreadLanguage {
 public:
  explicit TThreadLanguage(WORD language) {
    SetThreadLocale(MAKELCID(MAKELANGID(language, SUBLANG_DEFAULT), SORT_DEFAULT));
  }
  ~TThreadLanguage() { SetThreadLocale(FPrevious); }

 private:
  LCID FPrevious = GetThreadLocale();
};

}  // namespace ko::test
