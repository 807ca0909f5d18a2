// Measures questions to the registered library against the floor: the same work on bare SQLite.
// Usage: bench FOLDER, where scripts/bench has made the data paths FOLDER\small and FOLDER\large.
#include <sqlite3.h>
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "base/Owned.h"
#include "base/Text.h"
#include "com/Bstr.h"
#include "com/Cast.h"
#include "companions/Blank.h"
#include "host/DataConnection.h"
#include "host/UserToken.h"
#include "interfaces/koBusinessLayer_TLB.h"

namespace {

using namespace ko;

constexpr int kRounds = 3001;

// A wrong answer is no measurement.
void Expect(bool holds, const char* what) {
  if (!holds) throw std::runtime_error(what);
}

struct TIdleManager : example::TBlankSecurityManager<ICallerAuthentication> {
  STDMETHODIMP SetCallerToken(BSTR) override { return S_OK; }
  STDMETHODIMP HasRight(BSTR, BSTR, VARIANT_BOOL* answer) override {
    *answer = VARIANT_FALSE;
    return S_OK;
  }
};

struct TIdleFactory : example::TBlankObjectFactory {
  STDMETHODIMP SetCallerKey(BSTR) override { return S_OK; }
  STDMETHODIMP CreateObject(GUID, GUID interfaceId, void** object) override {
    return example::HandOut<TIdleManager>(interfaceId, object);
  }
};

class TAsker {
 public:
  TAsker(const std::string& dataPath, const std::wstring& userId)
      : FToken(example::UserToken(userId)) {
    const ComPtr<IDataConnection> connection(new example::TDataConnection(ToWide(dataPath)));
    OleCheck(Cast<IDataConnectionClient>(FSecurity.Get())->Set_DataConnection(connection.Get()));
    CheckAccess();
  }

  void CheckAccess() const {
    LONG code = 0;
    Expect(FSecurity->CheckAccess(FToken.Get(), 0, &code) == S_OK && code == 1, "No access");
  }

  void HasRight() const {
    VARIANT_BOOL answer = VARIANT_FALSE;
    Expect(FSecurity->HasRight(nullptr, nullptr, &answer) == S_OK && answer, "No right");
  }

 private:
  ComPtr<IAppAuthorization> FSecurity = CreateComObject<IAppAuthorization>(CLSID_koAppSecurity);
  TBstr FToken;
};

auto FindRow(sqlite3* connection, const char* sql, const void* key) {
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(connection, sql, -1, &row, nullptr);
  TOwned<sqlite3_stmt*, sqlite3_finalize> owner(row);
  sqlite3_bind_text(row, 1, static_cast<const char*>(key), -1, SQLITE_STATIC);
  Expect(sqlite3_step(row) == SQLITE_ROW, "No row");
  return owner;
}

void Floor(const std::u8string& file) {
  sqlite3* connection = nullptr;
  sqlite3_open_v2(reinterpret_cast<const char*>(file.c_str()), &connection, SQLITE_OPEN_READONLY,
                  nullptr);
  const TOwned<sqlite3*, sqlite3_close> owner(connection);
  // The first statement stays on its row, so the second runs under the same read lock.
  const auto user = FindRow(connection, R"(SELECT "group" FROM users WHERE userid = ?)", "user7");
  const auto group = FindRow(connection, R"(SELECT * FROM usergroup WHERE "group" = ?)",
                             sqlite3_column_text(user.get(), 0));
  Expect(sqlite3_column_int(group.get(), 50) != 0, "No right");
}

struct TWork {
  std::function<void()> Run;
  std::vector<double> Microseconds = {};

  double Median() {
    std::ranges::sort(Microseconds);
    return Microseconds[Microseconds.size() / 2];
  }
};

// In a new order each round, so that neither drift nor a neighbour favours one of them.
void Interleave(std::vector<TWork*> works) {
  std::minstd_rand random;
  for (int round = 0; round < kRounds; ++round) {
    std::ranges::shuffle(works, random);
    for (TWork* work : works) {
      const auto start = std::chrono::steady_clock::now();
      work->Run();
      const auto elapsed = std::chrono::steady_clock::now() - start;
      work->Microseconds.push_back(std::chrono::duration<double, std::micro>(elapsed).count());
    }
  }
}

SIZE_T PeakMemoryAfterAsking(const std::string& dataPath, const std::wstring& userId) {
  const TAsker asker(dataPath, userId);
  for (int i = 0; i < 200; ++i) asker.HasRight();
  PROCESS_MEMORY_COUNTERS memory{};
  Expect(GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory), "No memory counters");
  return memory.PeakWorkingSetSize;
}

void Measure(const std::string& folder) {
  const ComPtr<IClassFactory> factory(new example::TSimpleFactory<TIdleFactory>());
  DWORD cookie = 0;
  OleCheck(CoRegisterClassObject(CLSID_Factory, factory.Get(), CLSCTX_INPROC_SERVER,
                                 REGCLS_MULTIPLEUSE, &cookie));

  const SIZE_T smallPeak = PeakMemoryAfterAsking(folder + "\\small", L"user7");
  const SIZE_T largePeak = PeakMemoryAfterAsking(folder + "\\large", L"user777777");

  const std::u8string file = ToUtf8(folder + "\\small\\ZELMData\\userstore.db");
  const TAsker few(folder + "\\small", L"user7");
  const TAsker many(folder + "\\large", L"user777777");
  TWork floor{[&] { Floor(file); }};
  TWork hasRight{[&] { few.HasRight(); }};
  TWork checkAccess{[&] { few.CheckAccess(); }};
  TWork hasRightOfMany{[&] { many.HasRight(); }};
  Interleave({&floor, &hasRight, &checkAccess, &hasRightOfMany});

  const auto report = [](const char* name, TWork& work, TWork& base, const char* against) {
    std::printf("%-28s%6.0f us  %.2f x %s\n", name, work.Median(), work.Median() / base.Median(),
                against);
  };
  std::printf("Medians of %d interleaved rounds\n", kRounds);
  std::printf("%-28s%6.0f us\n", "floor: bare SQLite", floor.Median());
  report("HasRight, only i50", hasRight, floor, "the floor (target 1.05)");
  report("CheckAccess", checkAccess, floor, "the floor (target 1.15)");
  report("HasRight, 1,000,000 users", hasRightOfMany, hasRight, "10 users (target 1.20)");
  std::printf("Peak memory with 1,000,000 users: %lu KiB more than with 10 (target under 1024)\n",
              static_cast<ULONG>((largePeak - smallPeak) / 1024));
}

}  // namespace

int main(int argc, char** argv) try {
  Expect(argc == 2, "Usage: bench FOLDER");
  OleCheck(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  Measure(argv[1]);
  CoUninitialize();
} catch (const std::exception& failure) {
  std::fprintf(stderr, "%s\n", failure.what());
  return 1;
}
