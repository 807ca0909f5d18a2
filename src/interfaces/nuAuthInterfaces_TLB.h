// What we use of the type library nuAuthInterfaces.
#pragma once

#include <oaidl.h>

struct IAppAuthorization : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE IsAvailable(VARIANT_BOOL* available) = 0;
  virtual HRESULT STDMETHODCALLTYPE CheckAccess(BSTR userToken, LONG reserved,
                                                LONG* accessCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE HasAnyRight(VARIANT_BOOL* answer) = 0;
  virtual HRESULT STDMETHODCALLTYPE HasRight(BSTR applicationCode, BSTR rightName,
                                             VARIANT_BOOL* answer) = 0;
};
__CRT_UUID_DECL(IAppAuthorization, 0x8BB7DBE4, 0x416F, 0x4EE2, 0xA8, 0xED, 0x1B, 0x6B, 0xBD, 0xA7,
                0x71, 0xF7)
