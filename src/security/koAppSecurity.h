#pragma once

#include <memory>
#include <string>

#include "com/AutoObject.h"
#include "interfaces/nuAuthInterfaces_TLB.h"
#include "interfaces/nuDataConnection_TLB.h"
#include "security/UKOPvTableAccessor.h"
#include "security/UKeyDecoder.h"

namespace ko {

// The COM class koAppSecurity. It is called on its apartment's thread only, and takes no lock.
class TkoAppSecurity final : public TAutoObject<IAppAuthorization, IDataConnectionClient> {
 public:
  using TAutoObject::TAutoObject;

  static void RegisterFactory(TComServer& server);

  STDMETHODIMP IsAvailable(VARIANT_BOOL* available) override;
  STDMETHODIMP CheckAccess(BSTR userToken, LONG reserved, LONG* accessCode) override;
  // Both answer for the last access check, and neither text is read.
  STDMETHODIMP HasAnyRight(VARIANT_BOOL* answer) override;
  STDMETHODIMP HasRight(BSTR applicationCode, BSTR rightName, VARIANT_BOOL* answer) override;

  STDMETHODIMP Get_DataConnection(IDataConnection** connection) override;
  STDMETHODIMP Set_DataConnection(IDataConnection* connection) override;

 private:
  void InQuestionFrame(auto body);
  void PrepareUserStore();

  ComPtr<IDataConnection> FDataConnection;
  std::string FDataPath;
  std::string FUserId;
  bool FInitialized = false;
  bool FAppRightGranted = false;
  std::unique_ptr<TKOPvTableAccessor> FAccessor;
  std::unique_ptr<TKeyDecoder> FKeyDecoder;
};

}  // namespace ko
