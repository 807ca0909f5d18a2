#pragma once

#include <oaidl.h>
#include <wrl/client.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace ko {

using Microsoft::WRL::ComPtr;

class TAutoObjectFactory;

// An in-process COM server: its type library, its class factories, and the work of the four
// exported functions. Factories are added while the library loads; after that any thread may call.
class TComServer {
 public:
  static constexpr wchar_t kServerKey[] = L"InprocServer32";

  // Loads the type library from the library's own file.
  TComServer();
  ~TComServer();

  void AddFactory(std::unique_ptr<TAutoObjectFactory> factory);

  HRESULT GetClassObject(REFCLSID classId, REFIID interfaceId, void** object) const noexcept;
  HRESULT CanUnloadNow() const noexcept;
  HRESULT RegisterServer() const noexcept;
  HRESULT UnregisterServer() const noexcept;

  const std::wstring& ServerFileName() const { return FServerFileName; }
  std::wstring ServerName() const;
  ITypeLib& TypeLib() const { return *FTypeLib.Get(); }
  TLIBATTR TypeLibAttributes() const;

  std::atomic<LONG> ObjectCount = 0;   // Live objects, and server locks.
  std::atomic<LONG> FactoryCount = 0;  // References to the factories.

 private:
  std::wstring FServerFileName;
  ComPtr<ITypeLib> FTypeLib;
  std::vector<std::unique_ptr<TAutoObjectFactory>> FFactories;
};

}  // namespace ko
