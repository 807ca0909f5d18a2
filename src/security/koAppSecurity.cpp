#include "security/koAppSecurity.h"

#include "base/Text.h"
#include "com/Bstr.h"
#include "interfaces/koBusinessLayer_TLB.h"
#include "security/CallerExchange.h"
#include "security/CallerKey.h"

namespace ko {
namespace {

enum TAccessCode : LONG { kUndecided = 0, kAllowed = 1, kRefused = 2 };

}  // namespace

void TkoAppSecurity::RegisterFactory(TComServer& server) {
  server.AddFactory(std::make_unique<TAutoObjectFactory>(
      server, ClassOf<TkoAppSecurity>(), CLSID_koAppSecurity, TClassInstancing::MultiInstance,
      TThreadingModel::Apartment));
}

// Not a destructor's job: a failure of the close is reported, and wins over the body's.
void TkoAppSecurity::InQuestionFrame(auto body) {
  try {
    PrepareUserStore();
    body();
  } catch (...) {
    TPvSession::Default().SetActive(false);
    throw;
  }
  TPvSession::Default().SetActive(false);
}

void TkoAppSecurity::PrepareUserStore() {
  TPvSession::Default().SQLHourGlass = false;
  if (!FInitialized) {
    if (!FAccessor) FAccessor = std::make_unique<TKOPvTableAccessor>();
    FKeyDecoder = std::make_unique<TKeyDecoder>();
    FInitialized = true;
  }
  try {
    FAccessor->OpenTables(FDataPath);
  } catch (...) {
    // A store that does not open lists nobody, and the security manager may still grant.
  }
}

HRESULT TkoAppSecurity::IsAvailable(VARIANT_BOOL* available) {
  return Guarded([&] { Required(available, "available") = VARIANT_TRUE; });
}

HRESULT TkoAppSecurity::CheckAccess(BSTR userToken, LONG /*reserved*/, LONG* accessCode) {
  // Whatever fails below, the previous user's rights must not answer for this one.
  FAppRightGranted = false;
  FUserId.clear();

  std::string userId;
  bool granted = false;
  const HRESULT result = Guarded([&] {
    Required(accessCode, "accessCode") = kUndecided;
    const std::wstring callerKey = ReadCallerKey();
    TCallerExchange exchange;  // Its references are released after the frame has closed.
    InQuestionFrame([&] {
      FUserId = userId = ToAnsi(FKeyDecoder->Decode(View(userToken)));
      FAppRightGranted = granted = exchange.AskForApplicationRight(callerKey, *FKeyDecoder);
      *accessCode = granted || FAccessor->IsUser(userId) ? kAllowed : kRefused;
    });
  });

  // While a companion ran, the apartment may have let another check into this object.
  FUserId = std::move(userId);
  FAppRightGranted = granted;
  return result;
}

HRESULT TkoAppSecurity::HasAnyRight(VARIANT_BOOL* answer) {
  return Guarded([&] {
    VARIANT_BOOL& out = Required(answer, "answer");
    VARIANT_BOOL hasRight = VARIANT_FALSE;
    RelayCheck(HasRight(nullptr, nullptr, &hasRight));
    out = hasRight;
  });
}

HRESULT TkoAppSecurity::HasRight(BSTR /*applicationCode*/, BSTR /*rightName*/,
                                 VARIANT_BOOL* answer) {
  return Guarded([&] {
    VARIANT_BOOL& out = Required(answer, "answer");
    InQuestionFrame(
        [&] { out = FAppRightGranted ? VARIANT_TRUE : FAccessor->HasModuleRights(FUserId); });
  });
}

HRESULT TkoAppSecurity::Get_DataConnection(IDataConnection** connection) {
  return Guarded([&] { FDataConnection.CopyTo(&Required(connection, "connection")); });
}

HRESULT TkoAppSecurity::Set_DataConnection(IDataConnection* connection) {
  return Guarded([&] {
    // Not an assignment, which would release the old connection before it holds the new one.
    ComPtr<IDataConnection>(connection).Swap(FDataConnection);
    TBstr dataPath;
    RelayCheck(Required(connection, "connection").Get_DataPath(dataPath.Put()));
    FDataPath = ToAnsi(dataPath.View());
  });
}

}  // namespace ko
