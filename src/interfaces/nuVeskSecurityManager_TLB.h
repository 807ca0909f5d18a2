// What we use of the security manager, nuVeskSecurityManager. Its object also implements
// IAppAuthorization.
#pragma once

#include <oaidl.h>

// {883992CB-8859-424C-BC1A-77509B400687}
inline constexpr GUID CLSID_SecurityManager{
    0x883992CB, 0x8859, 0x424C, {0xBC, 0x1A, 0x77, 0x50, 0x9B, 0x40, 0x06, 0x87}};

struct ICallerAuthentication : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE SetCallerToken(BSTR callerToken) = 0;
};
__CRT_UUID_DECL(ICallerAuthentication, 0x7EC55270, 0xD588, 0x4ED9, 0xB3, 0x0F, 0xAB, 0x83, 0xAE,
                0x59, 0xAC, 0x6B)
