#pragma once

#include <ocidl.h>

#include "com/ComObject.h"
#include "com/OleError.h"

namespace ko {

// An automation object with the given dual interfaces. Late binding reaches `Default` alone,
// whichever method table the caller holds.
template <class Default, class... Others>
class TAutoObject : public Default,
                    public Others...,
                    public ISupportErrorInfo,
                    public IProvideClassInfo,
                    public TComObject {
 public:
  using TComObject::TComObject;

  template <class Derived>
  static TAutoClass ClassOf() {
    return {__uuidof(Default), [](const TAutoObjectFactory& factory, IUnknown* controller) {
              return ComPtr<IUnknown>(&(new Derived(factory, controller))->OwnUnknown());
            }};
  }

  STDMETHODIMP QueryInterface(REFIID interfaceId, void** object) final {
    return object ? Controller().QueryInterface(interfaceId, object) : E_POINTER;
  }
  STDMETHODIMP_(ULONG) AddRef() final { return Controller().AddRef(); }
  STDMETHODIMP_(ULONG) Release() final { return Controller().Release(); }

  STDMETHODIMP GetTypeInfoCount(UINT* count) final {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }

  STDMETHODIMP GetTypeInfo(UINT index, LCID /*locale*/, ITypeInfo** type) final {
    if (!type) return E_POINTER;
    *type = nullptr;
    return index == 0 ? Factory().DispTypeInfo().CopyTo(type) : DISP_E_BADINDEX;
  }

  STDMETHODIMP GetIDsOfNames(REFIID /*reserved*/, LPOLESTR* names, UINT count, LCID /*locale*/,
                             DISPID* ids) final {
    if (!names || !ids) return E_POINTER;
    return Factory().DispTypeInfo()->GetIDsOfNames(names, count, ids);
  }

  STDMETHODIMP Invoke(DISPID id, REFIID /*reserved*/, LCID /*locale*/, WORD flags,
                      DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                      UINT* badArgument) final {
    return Factory().DispTypeInfo()->Invoke(static_cast<Default*>(this), id, flags, arguments,
                                            result, exception, badArgument);
  }

  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID interfaceId) final {
    return interfaceId == IID_IUnknown || FindInterface(interfaceId) ? S_OK : S_FALSE;
  }

  STDMETHODIMP GetClassInfo(ITypeInfo** type) final {
    return type ? Factory().ClassInfo().CopyTo(type) : E_POINTER;
  }

 protected:
  // Runs the body of an interface method. No exception gets past it.
  HRESULT Guarded(auto body) noexcept {
    try {
      body();
      return S_OK;
    } catch (...) {
      return ResultOfCurrentFailure(Factory().ErrorIID(), Factory().ProgID());
    }
  }

 private:
  IUnknown* FindInterface(REFIID interfaceId) final {
    if (interfaceId == IID_IDispatch) return static_cast<Default*>(this);
    return FindAmong<Default, Others..., ISupportErrorInfo, IProvideClassInfo>(interfaceId);
  }

  template <class First, class... Rest>
  IUnknown* FindAmong(REFIID interfaceId) {
    if (interfaceId == __uuidof(First)) return static_cast<First*>(this);
    if constexpr (sizeof...(Rest) > 0) return FindAmong<Rest...>(interfaceId);
    return nullptr;
  }
};

}  // namespace ko
