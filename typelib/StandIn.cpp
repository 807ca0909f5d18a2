// Lets regsvr32 register a stand-in DLL that holds nothing but a type library.
#include <olectl.h>
#include <wrl/client.h>

#include "com/Registry.h"

STDAPI DllRegisterServer() try {
  Microsoft::WRL::ComPtr<ITypeLib> library;
  return LoadTypeLibEx(ko::OwnFileName().c_str(), REGKIND_REGISTER, &library);
} catch (...) {
  return E_FAIL;
}
