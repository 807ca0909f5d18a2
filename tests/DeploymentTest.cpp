// The library as it is deployed: registered by regsvr32, and used by other programs.
#include "com/Bstr.h"
#include "com/Registry.h"
#include "interfaces/nuObjectFactory_TLB.h"
#include "interfaces/nuVeskSecurityManager_TLB.h"
#include "support/Questions.h"

namespace ko::test {
namespace {

DWORD Regsvr32(const std::wstring& options) {
  return RunProgram(L"regsvr32 " + options + L" " + Quoted(Built("koBusinessLayer.dll"))).ExitCode;
}

class Deployment : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    RegisterCompanion("nuObjectFactory.dll");
    RegisterCompanion("nuVeskSecurityManager.dll");
    SetCallerKey(kCallerKey);
    // Where an empty data path leads, for a program that runs on drive C.
    MakeStore("C:\\ZELMData\\userstore.db", kSampleStore);
    ASSERT_EQ(Regsvr32(L"/s"), 0u);
  }

  void TearDown() override {
    std::filesystem::remove_all("C:\\ZELMData");
    EXPECT_EQ(Regsvr32(L"/s /u"), 0u);
    EXPECT_FALSE(ClassesValue(L"koBusinessLayer.koAppSecurity"));
    LibraryTest::TearDown();
  }
};

TEST_F(Deployment, AScriptGetsAnswersFromAllFourMethodsAndReadsAFailure) {
  const path script = NewFolder("script") / "client.vbs";
  WriteBytes(script, R"vbs(
    Set security = CreateObject("koBusinessLayer.koAppSecurity")
    WScript.Echo CInt(security.IsAvailable())
    For i = 0 To 2
      code = security.CheckAccess(WScript.Arguments.Item(i), 0)
      WScript.Echo code, CInt(security.HasAnyRight()), CInt(security.HasRight("KO", "any"))
    Next
    On Error Resume Next
    security.CheckAccess "1x2", 0
    WScript.Echo Hex(Err.Number), Err.Source, Err.Description
  )vbs");
  const TRun run = RunProgram(L"cscript //nologo " + Quoted(script) + L" " + UserToken(L"bob") +
                              L" " + UserToken(L"carol") + L" " + UserToken(L"mallory"));
  EXPECT_EQ(run.ExitCode, 0u);
  EXPECT_EQ(run.Output,
            "-1\n1 -1 -1\n1 0 0\n2 0 0\n"
            "8000FFFF koBusinessLayer.koAppSecurity '1x2' is not a valid integer value\n");
}

TEST_F(Deployment, AHostMayExitWithObjectsAliveAndQuestionsUnderWay) {
  const TRun run = RunProgram(Quoted(Built("tests/AbruptHost.exe")));
  EXPECT_EQ(run.Output, "exiting\n");
  EXPECT_EQ(run.ExitCode, 0u);
}

TEST_F(Deployment, TheExamplesCompanionsRefuseAWrongKey) {
  const std::wstring wrongKey = L"1" + std::wstring(kCallerKey + 1);
  const auto factory = CreateComObject<IObjectFactory>(CLSID_Factory);
  EXPECT_EQ(factory->SetCallerKey(TBstr(wrongKey).Get()), E_ACCESSDENIED);
  ComPtr<IUnknown> object;
  EXPECT_EQ(factory->CreateObject(CLSID_SecurityManager, IID_IUnknown, &object), E_ACCESSDENIED);

  const auto manager = CreateComObject<ICallerAuthentication>(CLSID_SecurityManager);
  EXPECT_EQ(manager->SetCallerToken(TBstr(UserToken(wrongKey)).Get()), E_ACCESSDENIED);
  VARIANT_BOOL answer = VARIANT_FALSE;
  EXPECT_EQ(Cast<IAppAuthorization>(manager.Get())->HasRight(nullptr, nullptr, &answer),
            E_ACCESSDENIED);
}

}  // namespace
}  // namespace ko::test
