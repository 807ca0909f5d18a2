// The two companions with every method that koBusinessLayer never calls already filled in.
#pragma once

#include "SimpleObject.h"
#include "interfaces/nuAuthInterfaces_TLB.h"
#include "interfaces/nuObjectFactory_TLB.h"
#include "interfaces/nuVeskSecurityManager_TLB.h"

namespace example {

class TBlankObjectFactory : public TEarlyBoundObject<IObjectFactory> {
 public:
  STDMETHODIMP Slot8() override { return E_NOTIMPL; }
  STDMETHODIMP Slot9() override { return E_NOTIMPL; }
  STDMETHODIMP Slot10() override { return E_NOTIMPL; }
};

template <class... Others>
class TBlankSecurityManager : public TEarlyBoundObject<IAppAuthorization, Others...> {
 public:
  STDMETHODIMP IsAvailable(VARIANT_BOOL*) override { return E_NOTIMPL; }
  STDMETHODIMP CheckAccess(BSTR, LONG, LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP HasAnyRight(VARIANT_BOOL*) override { return E_NOTIMPL; }
};

}  // namespace example
