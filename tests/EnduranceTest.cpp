// Under load, with hostile input, and out of memory. The seeds are fixed, so a failure repeats.
#include <random>
#include <set>
#include <thread>

#include "com/Bstr.h"
#include "support/ImportHook.h"
#include "support/Questions.h"

namespace ko::test {
namespace {

using Endurance = QuestionTest;

// Fails unless `round`, once warmed up, keeps nothing: no handle, no slot, and less than a byte.
void ExpectNoGrowth(int rounds, const std::function<void()>& round) {
  for (int i = 0; i < 5; ++i) round();
  const auto before = TResources::InUse();
  for (int i = 0; i < rounds; ++i) round();
  const auto after = TResources::InUse();
  EXPECT_LT(after.Bytes - before.Bytes, rounds);
  EXPECT_EQ(after.Handles, before.Handles);
  EXPECT_EQ(after.TlsSlots, before.TlsSlots);
}

// Runs `work` on eight threads at once, each with its number, and waits for them.
void InEightApartments(const std::function<void(int)>& work) {
  std::vector<std::jthread> apartments;
  for (int i = 0; i < 8; ++i) {
    apartments.emplace_back([&, i] {
      ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
      EXPECT_NO_THROW(work(i));
      CoUninitialize();
    });
  }
}

TEST_F(Endurance, EightApartmentsGetRightAnswersWhileTheStoreIsWritten) {
  // Each write swaps the two groups' rights and their members, so every state of the file gives the
  // same answers, and a user's row read with another state's group gives the opposite.
  const std::string kSwap =
      "BEGIN EXCLUSIVE; UPDATE usergroup SET i7 = NOT i7;"
      "UPDATE users SET [group] = iif([group] = 'clerks', 'visitors', 'clerks'); COMMIT";
  std::atomic<int> writes = 0;
  const std::jthread writer([&](const std::stop_token& stop) {
    TWriter connection(Store);
    connection.Execute("PRAGMA busy_timeout = 60000");
    for (; !stop.stop_requested(); Sleep(2), ++writes) EXPECT_TRUE(connection.TryExecute(kSwap));
  });
  while (writes == 0) Sleep(1);

  InEightApartments([&](int apartment) {
    const bool granting = apartment == 0;
    TCompanions companions;
    companions.Grant = granting;
    const auto security = Library->Create();
    SetDataPath(*security.Get(), DataPath);
    const std::pair<std::wstring, TVerdict> kUsers[] = {
        {L"bob", AccessAndRights}, {L"carol", AccessOnly}, {L"mallory", Refused}};
    for (int round = 0; round < 20 || writes < 50; ++round) {
      for (const auto& [user, verdict] : kUsers) {
        ASSERT_EQ(AskWithToken(*security.Get(), UserToken(user)),
                  granting ? AccessAndRights : verdict);
      }
      LONG code = -1;
      ASSERT_EQ(security->CheckAccess(TBstr(L"bad").Get(), 0, &code), E_UNEXPECTED);
    }
  });
}

// With no file to wait for, the threads meet in the session and in the runtime's exception
// handling.
TEST_F(Endurance, EightApartmentsFailAndAskInATightLoop) {
  InEightApartments([&](int /*apartment*/) {
    const auto security = Library->Create();
    SetDataPath(*security.Get(), std::wstring(1, L'\0'));
    for (int round = 0; round < 1000; ++round) {
      VARIANT_BOOL answer = 7;
      ASSERT_EQ(security->HasAnyRight(&answer), S_OK);
      ASSERT_EQ(answer, VARIANT_FALSE);
      ASSERT_EQ(security->IsAvailable(nullptr), E_UNEXPECTED);
      ASSERT_EQ(TErrorInfo::Take().Description, L"Argument available must not be null");
    }
  });
}

TEST_F(Endurance, NoMutatedTokenLetsAnUnlistedUserIn) {
  const auto fixedTime = [](SYSTEMTIME* now) { *now = {2026, 6, 0, 15, 12, 0, 0, 0}; };
  const auto hostsClock = HOOK(GetModuleHandleW(nullptr), GetLocalTime, fixedTime);
  const auto librarysClock = HOOK(Library->Module(), GetLocalTime, fixedTime);
  ASSERT_EQ(Ask(L"alice"), AccessAndRights);

  std::mt19937 random(1);
  std::set<HRESULT> results;
  for (int round = 0; round < 500; ++round) {
    std::wstring token = UserToken(L"mallory");
    for (auto edits = 1 + random() % 4; edits > 0; --edits) {
      const wchar_t kOdd[] = {0, L' ', L'-', L'$', L'x', 0xD800, 0xFFFF};
      const auto c = random() % 4 ? static_cast<wchar_t>(L'0' + random() % 10) : kOdd[random() % 7];
      token.replace(random() % token.size(), random() % 4, random() % 4, c);
    }
    const HRESULT result = CheckAccess(token);
    results.insert(result);
    ASSERT_EQ(AccessCode, result == S_OK ? 2 : 0) << "round " << round;
    ASSERT_FALSE(HasAnyRight()) << "round " << round;
  }
  EXPECT_THAT(results, testing::UnorderedElementsAre(S_OK, E_UNEXPECTED));
}

TEST_F(Endurance, NoDamagedStoreLetsAnUnlistedUserIn) {
  const std::string sound = ReadBytes(Store);
  std::vector<size_t> used;  // Damage to the empty middle of a page would prove little.
  for (size_t at = 0; at < sound.size(); ++at) {
    if (sound[at] != 0) used.push_back(at);
  }
  std::mt19937 random(2);
  std::set<LONG> listedUsersCodes;
  for (int round = 0; round < 300; ++round) {
    std::string damaged = sound;
    for (auto edits = 1 + random() % 4; edits > 0; --edits) {
      damaged[used[random() % used.size()]] = static_cast<char>(random());
    }
    if (round % 5 == 0) damaged.resize(random() % damaged.size());
    WriteBytes(Store, damaged);

    ASSERT_EQ(Ask(L"mallory"), Refused) << "round " << round;
    ASSERT_EQ(CheckAccess(UserToken(L"bob")), S_OK) << "round " << round;
    listedUsersCodes.insert(AccessCode);
    HasAnyRight();
    ASSERT_TRUE(ReadBytes(Store) == damaged) << "round " << round;
  }
  EXPECT_THAT(listedUsersCodes, testing::ElementsAre(1, 2));
}

TEST_F(Endurance, WhicheverAllocationFailsThereIsNoGrantAndTheNextQuestionWorks) {
  int untilFailure = -1;
  const auto hook = HookMalloc(
      Library->Module(), [&](size_t size) { return untilFailure-- == 0 ? nullptr : malloc(size); });
  std::set<std::wstring> descriptions;
  bool failedOne = true;
  for (int allocation = 0; failedOne; ++allocation) {
    SCOPED_TRACE(allocation);
    untilFailure = -1;
    Security = Library->Create();
    SetDataPath(*Security.Get(), DataPath);

    untilFailure = allocation;
    const HRESULT result = CheckAccess(UserToken(L"carol"));
    descriptions.insert(TErrorInfo::Take().Description);
    VARIANT_BOOL answer = VARIANT_FALSE;
    Security->HasAnyRight(&answer);
    failedOne = std::exchange(untilFailure, -1) < 0;

    ASSERT_EQ(AccessCode == 0, result == E_UNEXPECTED);
    ASSERT_EQ(answer, VARIANT_FALSE);
    ASSERT_FALSE(IsInUse(Store));
    ASSERT_EQ(CheckAccess(UserToken(L"carol")), S_OK);
    ASSERT_EQ(AccessCode, 1);
  }
  EXPECT_THAT(descriptions, testing::UnorderedElementsAre(L"", L"Out of memory"));
}

TEST_F(Endurance, ThousandsOfObjectsLeaveNothingBehind) {
  // In the fallback folder, so that each question also has an open that fails.
  std::filesystem::remove(Store);
  MakeStore(FallbackStore, kSampleStore);
  Companions.Description = L"Every other check fails";
  HRESULT& outcome = Companions.Results["HasRight"];
  ExpectNoGrowth(2000, [&] {
    outcome = outcome == S_OK ? E_ACCESSDENIED : S_OK;
    Security = Library->Create();
    SetDataPath(*Security.Get(), DataPath);
    ASSERT_EQ(CheckAccess(UserToken(L"bob")), outcome);
    ASSERT_TRUE(HasAnyRight());
  });
}

TEST_F(Endurance, LoadingAndUnloadingLeavesNothingBehind) {
  Security.Reset();
  Library.reset();
  ExpectNoGrowth(50, [&] {
    ASSERT_EQ(GetModuleHandleW(L"koBusinessLayer.dll"), nullptr);
    const TLibrary library;
    const auto security = library.Create();
    SetDataPath(*security.Get(), DataPath);
    ASSERT_EQ(AskWithToken(*security.Get(), UserToken(L"bob")), AccessAndRights);
    ASSERT_EQ(security->IsAvailable(nullptr), E_UNEXPECTED);
    Companions.Calls.clear();
  });
}

}  // namespace
}  // namespace ko::test
