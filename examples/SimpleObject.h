// The least that a COM object needs, for the example, the tests and the benchmark.
#pragma once

#include <oaidl.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

namespace example {

using Microsoft::WRL::ComPtr;

// Implements IUnknown. An object starts with no reference: give it to a ComPtr at once.
template <class First, class... Others>
class TSimpleObject : public First, public Others... {
 public:
  virtual ~TSimpleObject() = default;

  STDMETHODIMP QueryInterface(REFIID interfaceId, void** object) override {
    *object = nullptr;
    if (interfaceId == IID_IUnknown || interfaceId == __uuidof(First)) {
      *object = static_cast<First*>(this);
    }
    ((interfaceId == __uuidof(Others) && (*object = static_cast<Others*>(this))), ...);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  STDMETHODIMP_(ULONG) AddRef() override { return ++FRefCount; }

  STDMETHODIMP_(ULONG) Release() override {
    const ULONG count = --FRefCount;
    if (count == 0) delete this;
    return count;
  }

 private:
  std::atomic<ULONG> FRefCount = 0;
};

// For dual interfaces that are only ever called through their method tables.
template <class... Interfaces>
class TEarlyBoundObject : public TSimpleObject<Interfaces...> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    return E_NOTIMPL;
  }
};

// Makes a T and hands out one of its interfaces.
template <class T, class... Arguments>
HRESULT HandOut(REFIID interfaceId, void** object, Arguments&&... arguments) noexcept try {
  return ComPtr<T>(new T(std::forward<Arguments>(arguments)...)).CopyTo(interfaceId, object);
} catch (const std::bad_alloc&) {
  *object = nullptr;
  return E_OUTOFMEMORY;
}

// The class factory of T, whose constructor is given the factory's own arguments.
template <class T>
class TSimpleFactory : public TSimpleObject<IClassFactory> {
 public:
  explicit TSimpleFactory(auto&... arguments)
      : FCreate([&](REFIID id, void** object) { return HandOut<T>(id, object, arguments...); }) {}

  STDMETHODIMP CreateInstance(IUnknown* controller, REFIID interfaceId, void** object) override {
    *object = nullptr;
    return controller ? CLASS_E_NOAGGREGATION : FCreate(interfaceId, object);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  std::function<HRESULT(REFIID, void**)> FCreate;
};

}  // namespace example
