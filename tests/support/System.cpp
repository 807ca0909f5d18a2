#include "support/System.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "base/Owned.h"
#include "com/Registry.h"

namespace ko::test {
namespace {

using THandle = TOwned<HANDLE, CloseHandle>;

LONGLONG BytesInUse() {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(ARRAYSIZE(heaps), heaps);
  LONGLONG bytes = 0;
  for (DWORD i = 0; i < count; ++i) {
    HeapLock(heaps[i]);
    for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heaps[i], &entry);) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

// GetProcessHandleCount is a stub in Wine.
int HandlesInUse() {
  int count = 0;
  for (ULONG value = 4; value < 4096; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(ULongToHandle(value), &flags)) ++count;
  }
  return count;
}

int TlsSlotsInUse() {
  constexpr int kAllSlots = TLS_MINIMUM_AVAILABLE + 1024;
  std::vector<DWORD> free;
  for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) free.push_back(slot);
  for (const DWORD slot : free) TlsFree(slot);
  return kAllSlots - static_cast<int>(free.size());
}

}  // namespace

void Must(HRESULT result, int line, const char* file) {
  if (result == S_OK) return;
  std::ostringstream message;
  message << file << ':' << line << ": result 0x" << std::hex << result;
  throw std::runtime_error(message.str());
}

path Built(const path& file) {
  return (path(OwnFileName()).parent_path().parent_path() / file).make_preferred();
}

path NewFolder(const path& name) {
  path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string ReadBytes(const path& file) {
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  return bytes.str();
}

void WriteBytes(const path& file, const std::string& bytes) {
  std::ofstream stream(file, std::ios::binary);
  Must(stream << bytes << std::flush ? S_OK : E_FAIL);
}

bool IsInUse(const path& file) {
  const HANDLE alone =
      CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (alone == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(alone);
  return false;
}

std::optional<std::wstring> ClassesValue(const std::wstring& key, const wchar_t* name) {
  wchar_t value[1024];
  DWORD size = sizeof value;
  const LSTATUS status =
      RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size);
  return status == ERROR_SUCCESS ? std::optional<std::wstring>(value) : std::nullopt;
}

TRun RunProgram(std::wstring commandLine) {
  const path log = NewFolder("run") / "output";
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const THandle output(CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   &inherited, CREATE_NEW, 0, nullptr));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = output.get();
  PROCESS_INFORMATION started{};
  Must(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, L"C:\\",
                      &startup, &started)
           ? S_OK
           : HRESULT_FROM_WIN32(GetLastError()));
  const THandle process(started.hProcess);
  const THandle thread(started.hThread);
  if (WaitForSingleObject(process.get(), 60'000) != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    throw std::runtime_error("The program hangs");
  }
  TRun run{0, ReadBytes(log)};
  GetExitCodeProcess(process.get(), &run.ExitCode);
  std::erase(run.Output, '\r');
  return run;
}

std::wstring Quoted(const path& file) { return L'"' + file.wstring() + L'"'; }

TFloatingPoint TFloatingPoint::Current() {
  TFloatingPoint state{};
  asm volatile("fnstcw %0; fnstsw %1; stmxcsr %2"
               : "=m"(state.X87Control), "=m"(state.X87Flags), "=m"(state.Sse));
  state.X87Flags &= 0xFF;
  return state;
}

void TFloatingPoint::Apply() const {
  asm volatile("fnclex; fldcw %0; ldmxcsr %1" : : "m"(X87Control), "m"(Sse));
}

TResources TResources::InUse() {
  const int slots = TlsSlotsInUse();
  return {BytesInUse(), HandlesInUse(), slots};
}

}  // namespace ko::test
