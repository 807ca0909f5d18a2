// The exchange with the companions, the question frame, and what a check leaves behind.
#include "Published.h"
#include "com/Bstr.h"
#include "interfaces/nuObjectFactory_TLB.h"
#include "security/UKeyDecoder.h"
#include "support/ImportHook.h"
#include "support/Questions.h"

namespace ko::test {
namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::IsEmpty;
using AccessCheck = QuestionTest;

// Fresh on the last evening of 2025, and never again.
const std::wstring kStaleToken = kDocumentedToken;

TEST_F(AccessCheck, WithoutAGrantTheStoreDecides) {
  EXPECT_FALSE(HasAnyRight());
  EXPECT_EQ(Ask(L"alice"), AccessAndRights);
  EXPECT_EQ(Ask(L"carol"), AccessOnly);
  EXPECT_EQ(Ask(L"bob"), AccessAndRights);
  EXPECT_EQ(AskWithToken(*Security.Get(), kStaleToken), Refused);
  EXPECT_EQ(Ask(L"mallory"), Refused);
  EXPECT_EQ(Security->CheckAccess(nullptr, 0, &AccessCode), S_OK);
  EXPECT_EQ(AccessCode, 2);
  EXPECT_EQ(TErrorInfo::Take().Source, L"");
}

TEST_F(AccessCheck, AGrantCoversAnyTokenThatDecodesAndNeedsNoStore) {
  std::filesystem::remove(Store);
  for (const VARIANT_BOOL grant : {VARIANT_TRUE, VARIANT_BOOL{1}, VARIANT_BOOL{0x100}}) {
    Companions.Grant = grant;
    for (const auto& token : {UserToken(L"mallory"), kStaleToken, L""s}) {
      EXPECT_EQ(AskWithToken(*Security.Get(), token), AccessAndRights);
    }
  }
  VARIANT_BOOL othersAnswer = 7;
  Must(Library->Create()->HasAnyRight(&othersAnswer));
  EXPECT_EQ(othersAnswer, 0);

  Companions.Grant = VARIANT_FALSE;
  EXPECT_EQ(Ask(L"alice"), Refused);
  Companions.Grant.reset();
  EXPECT_EQ(Ask(L"alice"), Refused);
}

TEST_F(AccessCheck, TheExchangeRunsInOrderWithTheStoreOpenButUnlocked) {
  Companions.Results = {{"SetCallerKey", S_FALSE}, {"CreateObject", 0x7FFFFFFF}};
  Companions.OnCall = [&](const std::string& call) {
    EXPECT_EQ(IsInUse(Store), !call.starts_with('~')) << call;
    EXPECT_TRUE(TWriter(Store).TryExecute("BEGIN EXCLUSIVE; COMMIT")) << call;
  };
  EXPECT_EQ(CheckAccess(UserToken(L"bob")), S_OK);
  EXPECT_EQ(AccessCode, 1);
  EXPECT_THAT(Companions.Calls, ElementsAre("As IObjectFactory", "SetCallerKey", "CreateObject",
                                            "As ICallerAuthentication", "SetCallerToken",
                                            "HasRight", "~Authentication", "~Manager", "~Factory"));
  EXPECT_EQ(Companions.CallerKey, kCallerKey);
  EXPECT_EQ(TKeyDecoder().Decode(Companions.CallerToken), kCallerKey);
  EXPECT_EQ(Companions.Question, L"KO XS_APPLICATION");
}

TEST_F(AccessCheck, TheKeyAndTheTokenOutliveTheCompanions) {
  std::vector<std::wstring> freedAfterwards;
  const auto hook = HOOK(Library->Module(), SysFreeString, [&](BSTR text) {
    if (Companions.LiveObjects == 0) freedAfterwards.emplace_back(View(text));
    SysFreeString(text);
  });
  EXPECT_EQ(CheckAccess(UserToken(L"bob")), S_OK);
  EXPECT_THAT(freedAfterwards, testing::UnorderedElementsAre(kCallerKey, Companions.CallerToken));
}

TEST_F(AccessCheck, WithNoManagerOrNoFactoryObjectTheStoreDecides) {
  Companions.Grant = VARIANT_TRUE;
  Companions.HasManager = false;
  EXPECT_EQ(Ask(L"carol"), AccessOnly);
  EXPECT_THAT(Companions.Calls,
              ElementsAre("As IObjectFactory", "SetCallerKey", "CreateObject", "~Factory"));

  const auto hook =
      HOOK(Library->Module(), CoCreateInstance,
           [](REFCLSID classId, IUnknown* outer, DWORD context, REFIID id, void** object) {
             EXPECT_TRUE(classId == CLSID_Factory && !outer && context == 5 && id == IID_IUnknown);
             *object = nullptr;
             return S_OK;
           });
  EXPECT_EQ(Ask(L"carol"), AccessOnly);
  EXPECT_EQ(Ask(L"mallory"), Refused);
}

TEST_F(AccessCheck, AFailingCallEndsTheCheckWithNoGrantAndItsOwnUser) {
  const HRESULT kOwn = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x201);
  const std::tuple<std::string, HRESULT, HRESULT, std::wstring> kCases[] = {
      {"As IObjectFactory", E_NOINTERFACE, E_UNEXPECTED, L"Interface not supported"},
      {"SetCallerKey", kOwn, kOwn, L"Not today"},
      {"CreateObject", kOwn, kOwn, L"Not today"},
      {"As ICallerAuthentication", S_FALSE, E_UNEXPECTED, L"Interface not supported"},
      {"SetCallerToken", kOwn, kOwn, L"Not today"},
      {"HasRight", kOwn, kOwn, L"Not today"},
  };
  Companions.Grant = VARIANT_TRUE;
  Companions.Description = L"Not today.\r\n";
  for (const auto& [call, answer, result, description] : kCases) {
    SCOPED_TRACE(call);
    Companions.Results = {};
    ASSERT_EQ(Ask(L"mallory"), AccessAndRights);

    Companions.Results = {{call, answer}};
    EXPECT_EQ(CheckAccess(UserToken(L"carol")), result);
    EXPECT_EQ(TErrorInfo::Take().Description, description);
    EXPECT_EQ(AccessCode, 0);
    EXPECT_EQ(Companions.LiveObjects, 0);
    EXPECT_FALSE(IsInUse(Store));
    std::erase_if(Companions.Calls, [](const std::string& name) { return name.starts_with('~'); });
    EXPECT_EQ(Companions.Calls.back(), call);
    EXPECT_FALSE(HasAnyRight());

    EXPECT_EQ(CheckAccess(UserToken(L"bob")), result);
    EXPECT_TRUE(HasAnyRight());
  }
}

TEST_F(AccessCheck, ACastThatSucceedsWithoutAnObjectFails) {
  Companions.HasAuthentication = false;
  EXPECT_EQ(CheckAccess(UserToken(L"alice")), E_UNEXPECTED);
  EXPECT_EQ(TErrorInfo::Take().Description, L"Interface not supported");
}

TEST_F(AccessCheck, AFactoryThatCannotBeCreatedFailsInTheSystemsWords) {
  const auto hook = HOOK(Library->Module(), CoCreateInstance, [](auto&&...) {
    SetDescription(L"Someone else's words");
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  });
  EXPECT_EQ(CheckAccess(UserToken(L"alice")), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(TErrorInfo::Take().Description, L"File not found");
  EXPECT_EQ(AccessCode, 0);
  EXPECT_TRUE(HasAnyRight());
}

TEST_F(AccessCheck, ACheckThatFailsEarlyForgetsThePreviousUser) {
  Companions.Grant = VARIANT_TRUE;
  ASSERT_EQ(Ask(L"alice"), AccessAndRights);
  EXPECT_EQ(CheckAccess(L"4521x2"), E_UNEXPECTED);
  EXPECT_EQ(TErrorInfo::Take().Description, L"'1x2' is not a valid integer value");
  EXPECT_EQ(AccessCode, 0);
  EXPECT_THAT(Companions.Calls, IsEmpty());
  EXPECT_FALSE(HasAnyRight());
  EXPECT_EQ(CheckAccess(UserToken(L"alice") + L'\0'), E_UNEXPECTED);

  ASSERT_EQ(Ask(L"alice"), AccessAndRights);
  EXPECT_EQ(Security->CheckAccess(nullptr, 0, nullptr), E_UNEXPECTED);
  EXPECT_FALSE(HasAnyRight());
}

TEST_F(AccessCheck, AMissingOrMalformedCallerKeyFailsWithoutShowingIt) {
  const std::wstring good = kCallerKey;
  const std::pair<std::optional<std::wstring>, DWORD> kCases[] = {
      {std::nullopt, REG_SZ},
      {L"", REG_SZ},
      {good.substr(0, 35), REG_SZ},
      {good + L"0", REG_SZ},
      {L"{" + good + L"}", REG_SZ},
      {good.substr(0, 35) + L"g", REG_SZ},
      {good.substr(0, 8) + L"0" + good.substr(9), REG_SZ},
      {good, REG_BINARY},
  };
  for (const auto& [value, type] : kCases) {
    SetCallerKey(good);
    ASSERT_EQ(Ask(L"alice"), AccessAndRights);
    SetCallerKey(value, type);
    EXPECT_EQ(CheckAccess(UserToken(L"alice")), E_UNEXPECTED) << value.value_or(L"none");
    EXPECT_EQ(TErrorInfo::Take().Description,
              L"The string value CallerKey of HKEY_LOCAL_MACHINE\\SOFTWARE\\ZELM\\koBusinessLayer "
              L"must be readable and hold a GUID without braces (8-4-4-4-12 hexadecimal digits)");
    EXPECT_EQ(AccessCode, 0);
    EXPECT_THAT(Companions.Calls, IsEmpty());
    EXPECT_FALSE(HasAnyRight());
  }
}

TEST_F(AccessCheck, ACheckThatReentersLendsTheOuterOneNeitherItsUserNorItsGrant) {
  for (const HRESULT outcome : {S_OK, E_FAIL}) {
    bool entered = false;
    Companions.OnCall = [&](const std::string& call) {
      if (call != "SetCallerKey" || std::exchange(entered, true)) return;
      Companions.Results = {};
      Companions.Grant = VARIANT_TRUE;
      EXPECT_EQ(Ask(L"alice"), AccessAndRights);
      Companions.Grant = VARIANT_FALSE;
      Companions.Results = {{"CreateObject", outcome}};
    };
    EXPECT_EQ(CheckAccess(UserToken(L"mallory")), outcome);
    EXPECT_EQ(AccessCode, outcome == S_OK ? 2 : 0);
    EXPECT_FALSE(HasAnyRight());
  }
}

TEST_F(AccessCheck, ARightsQuestionThatReentersIsAboutThisChecksUserAndClosesItsTables) {
  Companions.Grant = VARIANT_TRUE;
  ASSERT_EQ(Ask(L"mallory"), AccessAndRights);
  Companions.Grant = VARIANT_FALSE;

  std::vector<bool> answers;
  Companions.OnCall = [&](const std::string& call) {
    if (call == "SetCallerKey") answers.push_back(HasAnyRight());
  };
  for (const wchar_t* user : {L"carol", L"bob"}) {
    EXPECT_EQ(CheckAccess(UserToken(user)), S_OK);
    EXPECT_EQ(AccessCode, 2);
  }
  EXPECT_THAT(answers, ElementsAre(false, true));
}

// The library's own objects, linked with FailingClose.cpp.
TEST_F(AccessCheck, AFailingCloseWinsAndLeavesTheAnswerWritten) {
  const TLibrary failing(Built("tests/FailingClose.dll"));
  const auto security = failing.Create();
  SetDataPath(*security.Get(), DataPath);
  const auto expectTheClosesFailure = [](HRESULT result) {
    EXPECT_EQ(result, E_UNEXPECTED);
    EXPECT_EQ(TErrorInfo::Take().Description, L"The close failed");
  };
  const TBstr token(UserToken(L"bob"));

  expectTheClosesFailure(security->CheckAccess(token.Get(), 0, &AccessCode));
  EXPECT_EQ(AccessCode, 1);
  VARIANT_BOOL answer = 7;
  expectTheClosesFailure(security->HasAnyRight(&answer));
  EXPECT_EQ(answer, 7);
  expectTheClosesFailure(security->HasRight(nullptr, nullptr, &answer));
  EXPECT_EQ(answer, -1);

  Companions.Results = {{"SetCallerKey", E_ACCESSDENIED}};
  expectTheClosesFailure(security->CheckAccess(token.Get(), 0, &AccessCode));
  EXPECT_EQ(AccessCode, 0);
}

}  // namespace
}  // namespace ko::test
