#pragma once

#include <wrl/client.h>

#include <optional>
#include <string>

#include "com/Bstr.h"
#include "interfaces/nuAuthInterfaces_TLB.h"
#include "interfaces/nuObjectFactory_TLB.h"
#include "interfaces/nuVeskSecurityManager_TLB.h"
#include "security/UKeyDecoder.h"

namespace ko {

using Microsoft::WRL::ComPtr;

// One access check's dealings with the object factory and the security manager. It holds on to
// both, and to the key and the token that it shows them, until it ends.
class TCallerExchange {
 public:
  // Whether the security manager grants "XS_APPLICATION" to "KO"; false if none comes back. Throws
  // at the first call that fails. Call it once.
  bool AskForApplicationRight(const std::wstring& callerKey, const TKeyDecoder& codec);

 private:
  // Released from the bottom up.
  std::optional<TBstr> FCallerKey;
  std::optional<TBstr> FCallerToken;
  ComPtr<IObjectFactory> FFactory;
  ComPtr<IAppAuthorization> FSecurityManager;
  ComPtr<ICallerAuthentication> FAuthentication;
};

}  // namespace ko
