#include "support/Companions.h"

#include <gtest/gtest.h>

#include "com/Bstr.h"
#include "com/Cast.h"
#include "companions/Blank.h"
#include "support/System.h"

namespace ko::test {
namespace {

using namespace example;

template <class Base>
class TScripted : public Base {
 public:
  TScripted(TCompanions& script, const char* name) : Script(script), FName(name) {
    ++Script.LiveObjects;
  }
  ~TScripted() override {
    --Script.LiveObjects;
    Script.Called(std::string("~") + FName);
  }

 protected:
  TCompanions& Script;

 private:
  const char* FName;
};

// An object apart from the manager, so that the order of their releases shows.
struct TAuthentication : TScripted<TEarlyBoundObject<ICallerAuthentication>> {
  explicit TAuthentication(TCompanions& script) : TScripted(script, "Authentication") {}

  STDMETHODIMP SetCallerToken(BSTR callerToken) override {
    Script.CallerToken = View(callerToken);
    return Script.Called("SetCallerToken");
  }
};

struct TManager : TScripted<TBlankSecurityManager<>> {
  explicit TManager(TCompanions& script) : TScripted(script, "Manager") {}

  STDMETHODIMP QueryInterface(REFIID id, void** object) override {
    if (id != __uuidof(ICallerAuthentication)) return TScripted::QueryInterface(id, object);
    *object = nullptr;
    const HRESULT result = Script.Called("As ICallerAuthentication");
    if (result != S_OK || !Script.HasAuthentication) return result;
    return HandOut<TAuthentication>(id, object, Script);
  }

  STDMETHODIMP HasRight(BSTR applicationCode, BSTR rightName, VARIANT_BOOL* answer) override {
    Script.Question.assign(View(applicationCode)).append(L" ").append(View(rightName));
    if (Script.Grant) *answer = *Script.Grant;
    return Script.Called("HasRight");
  }
};

struct TFactory : TScripted<TBlankObjectFactory> {
  explicit TFactory(TCompanions& script) : TScripted(script, "Factory") {}

  STDMETHODIMP QueryInterface(REFIID id, void** object) override {
    *object = nullptr;
    const HRESULT result = id == IID_IUnknown ? S_OK : Script.Called("As IObjectFactory");
    return result == S_OK ? TScripted::QueryInterface(id, object) : result;
  }

  STDMETHODIMP SetCallerKey(BSTR callerKey) override {
    Script.CallerKey = View(callerKey);
    return Script.Called("SetCallerKey");
  }

  STDMETHODIMP CreateObject(GUID classId, GUID interfaceId, void** object) override {
    EXPECT_EQ(classId, CLSID_SecurityManager);
    EXPECT_EQ(interfaceId, __uuidof(IAppAuthorization));
    *object = nullptr;
    const HRESULT result = Script.Called("CreateObject");
    if (SUCCEEDED(result) && Script.HasManager) HandOut<TManager>(interfaceId, object, Script);
    return result;
  }
};

}  // namespace

void SetDescription(const wchar_t* description, DWORD helpContext) {
  ComPtr<ICreateErrorInfo> error;
  Must(CreateErrorInfo(&error));
  Must(error->SetDescription(TBstr(description).Get()));
  Must(error->SetHelpContext(helpContext));
  Must(SetErrorInfo(0, Cast<IErrorInfo>(error.Get()).Get()));
}

TCompanions::TCompanions() {
  const ComPtr<IClassFactory> factory(new TSimpleFactory<TFactory>(*this));
  Must(CoRegisterClassObject(CLSID_Factory, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                             &FRegistration));
}

TCompanions::~TCompanions() {
  CoRevokeClassObject(FRegistration);
  EXPECT_EQ(LiveObjects, 0);
}

HRESULT TCompanions::Called(const std::string& name) {
  Calls.push_back(name);
  if (OnCall) OnCall(name);
  const HRESULT result = Results.contains(name) ? Results[name] : S_OK;
  if (FAILED(result) && Description) SetDescription(Description);
  return result;
}

}  // namespace ko::test
