// Asking the library questions, with real stores and scripted companions.
#pragma once

#include "host/UserToken.h"
#include "support/Companions.h"
#include "support/Library.h"
#include "support/Store.h"

namespace ko::test {

using example::UserToken;

inline constexpr wchar_t kCallerKey[] = L"0123abcd-ABCD-4567-89ef-00112233EEff";

// Without a value, removes the setting.
void SetCallerKey(const std::optional<std::wstring>& value, DWORD type = REG_SZ);

void SetDataPath(IAppAuthorization& security, const std::wstring& dataPath);

// What a user is told, when no call fails.
enum class TVerdict { Refused, AccessOnly, AccessAndRights };
using enum TVerdict;
void PrintTo(TVerdict verdict, std::ostream* out);

// An access check and both rights questions. Throws if one fails, or if they make no verdict.
TVerdict AskWithToken(IAppAuthorization& security, const std::wstring& token);

// Adds a caller key, companions that do not grant, and an object whose data path holds the sample
// store.
class QuestionTest : public LibraryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  TVerdict Ask(const std::wstring& userId) {
    return AskWithToken(*Security.Get(), UserToken(userId));
  }
  HRESULT CheckAccess(const std::wstring& token);
  bool HasAnyRight();

  const path DataPath = NewFolder("data");
  const path Store = DataPath / "ZELMData" / "userstore.db";
  const path FallbackStore = DataPath / "RJData" / "YmData" / "userstore.db";  // Not made.
  TCompanions Companions;
  ComPtr<IAppAuthorization> Security;
  LONG AccessCode = -1;  // Of the last CheckAccess.
};

}  // namespace ko::test
