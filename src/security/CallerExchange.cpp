#include "security/CallerExchange.h"

#include "com/Cast.h"
#include "com/OleError.h"

namespace ko {

bool TCallerExchange::AskForApplicationRight(const std::wstring& callerKey,
                                             const TKeyDecoder& codec) {
  FFactory = CreateComObject<IObjectFactory>(CLSID_Factory);
  if (!FFactory) return false;
  RelayCheck(FFactory->SetCallerKey(FCallerKey.emplace(callerKey).Get()));
  RelayCheck(
      FFactory->CreateObject(CLSID_SecurityManager, IID_PPV_ARGS(FSecurityManager.GetAddressOf())));
  if (!FSecurityManager) return false;

  const TBstr& callerToken = FCallerToken.emplace(codec.Encode(callerKey));
  FAuthentication = Cast<ICallerAuthentication>(FSecurityManager.Get());
  RelayCheck(FAuthentication->SetCallerToken(callerToken.Get()));
  VARIANT_BOOL granted = VARIANT_FALSE;
  RelayCheck(
      FSecurityManager->HasRight(TBstr(L"KO").Get(), TBstr(L"XS_APPLICATION").Get(), &granted));
  return granted != VARIANT_FALSE;
}

}  // namespace ko
