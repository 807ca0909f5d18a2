#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ko::test {

// Leaves error information on the thread, as a failing component does.
void SetDescription(const wchar_t* description, DWORD helpContext = 0);

// An object factory and a security manager that follow a script and record their calls. They serve
// the calling apartment while this lives, and a reference that is not given back fails the test.
class TCompanions {
 public:
  TCompanions();
  TCompanions(const TCompanions&) = delete;
  TCompanions& operator=(const TCompanions&) = delete;
  ~TCompanions();

  // Records a call, and gives the result that the script has for it.
  HRESULT Called(const std::string& name);

  std::map<std::string, HRESULT> Results;  // By call; S_OK for the rest.
  const wchar_t* Description = nullptr;    // What a failing call says.
  bool HasManager = true;
  bool HasAuthentication = true;
  std::optional<VARIANT_BOOL> Grant = VARIANT_FALSE;  // Without one, no answer is written.
  std::function<void(const std::string&)> OnCall;

  std::vector<std::string> Calls;  // The end of an object is recorded as "~Name".
  std::wstring CallerKey, CallerToken, Question;
  int LiveObjects = 0;

 private:
  DWORD FRegistration = 0;
};

}  // namespace ko::test
