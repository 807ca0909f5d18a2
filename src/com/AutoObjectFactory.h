#pragma once

#include <string>

#include "com/ComServer.h"

namespace ko {

enum class TClassInstancing { Internal, SingleInstance, MultiInstance };
enum class TThreadingModel { Single, Apartment, Free, Both, Neutral };

// The C++ class behind a COM class; TAutoObject::ClassOf makes one.
struct TAutoClass {
  IID DefaultInterface;
  // Gives the new object's own IUnknown, which answers for it even inside an aggregate.
  ComPtr<IUnknown> (*Create)(const TAutoObjectFactory& factory, IUnknown* controller);
};

// The class factory of one coclass of the server's type library. The server owns it, so a reference
// to it only keeps the library in use. Any thread may call.
class TAutoObjectFactory final : public IClassFactory {
 public:
  // Throws unless the coclass's default interface can be resolved and is the class's own.
  TAutoObjectFactory(TComServer& server, const TAutoClass& autoClass, REFCLSID classId,
                     TClassInstancing instancing, TThreadingModel threadingModel);

  STDMETHODIMP QueryInterface(REFIID interfaceId, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP CreateInstance(IUnknown* controller, REFIID interfaceId, void** object) override;
  STDMETHODIMP LockServer(BOOL lock) override;

  // Stops at the first failure, and leaves what it has written.
  void Register() const;
  // Attempts every key; false if one was refused.
  [[nodiscard]] bool TryUnregister() const;

  TComServer& Server() const { return FServer; }
  REFCLSID ClassID() const { return FClassID; }
  const std::wstring& ProgID() const { return FProgID; }
  REFIID ErrorIID() const { return FClass.DefaultInterface; }
  const ComPtr<ITypeInfo>& ClassInfo() const { return FClassInfo; }
  const ComPtr<ITypeInfo>& DispTypeInfo() const { return FDispTypeInfo; }

 private:
  std::wstring ClassKey() const;

  TComServer& FServer;
  TAutoClass FClass;
  CLSID FClassID;
  TClassInstancing FInstancing;
  TThreadingModel FThreadingModel;
  std::wstring FProgID;
  std::wstring FDescription;
  ComPtr<ITypeInfo> FClassInfo;
  ComPtr<ITypeInfo> FDispTypeInfo;
};

}  // namespace ko
