#include "support/Questions.h"

#include "com/Bstr.h"
#include "host/DataConnection.h"

namespace ko::test {

void SetCallerKey(const std::optional<std::wstring>& value, DWORD type) {
  constexpr wchar_t kKey[] = L"SOFTWARE\\ZELM\\koBusinessLayer";
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
  if (!value) return;
  const auto size = static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t));
  Must(RegSetKeyValueW(HKEY_LOCAL_MACHINE, kKey, L"CallerKey", type, value->c_str(), size));
}

void SetDataPath(IAppAuthorization& security, const std::wstring& dataPath) {
  const ComPtr<IDataConnection> connection(new example::TDataConnection(dataPath));
  Must(Cast<IDataConnectionClient>(&security)->Set_DataConnection(connection.Get()));
}

void PrintTo(TVerdict verdict, std::ostream* out) {
  *out << std::array{"Refused", "AccessOnly", "AccessAndRights"}[static_cast<size_t>(verdict)];
}

TVerdict AskWithToken(IAppAuthorization& security, const std::wstring& token) {
  LONG code = -1;
  VARIANT_BOOL right = 7;
  VARIANT_BOOL anyRight = 8;
  Must(security.CheckAccess(TBstr(token).Get(), 0x7EADBEEF, &code));
  Must(security.HasRight(TBstr(L"any").Get(), TBstr(L"text").Get(), &right));
  Must(security.HasAnyRight(&anyRight));
  if (right == anyRight) {
    if (code == 2 && right == 0) return Refused;
    if (code == 1 && right == 0) return AccessOnly;
    if (code == 1 && right == -1) return AccessAndRights;
  }
  throw std::runtime_error("The answers do not agree: " +
                           testing::PrintToString(std::tuple(code, right, anyRight)));
}

void QuestionTest::SetUp() {
  LibraryTest::SetUp();
  SetCallerKey(kCallerKey);
  MakeStore(Store, kSampleStore);
  Security = Library->Create();
  SetDataPath(*Security.Get(), DataPath);
}

void QuestionTest::TearDown() {
  EXPECT_FALSE(IsInUse(Store));
  Security.Reset();
  LibraryTest::TearDown();
}

HRESULT QuestionTest::CheckAccess(const std::wstring& token) {
  AccessCode = -1;
  Companions.Calls.clear();
  return Security->CheckAccess(TBstr(token).Get(), 0, &AccessCode);
}

bool QuestionTest::HasAnyRight() {
  VARIANT_BOOL answer = 7;
  Must(Security->HasAnyRight(&answer));
  return answer != VARIANT_FALSE;
}

}  // namespace ko::test
