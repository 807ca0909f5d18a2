#pragma once

#include <string>

#include "SimpleObject.h"
#include "interfaces/nuDataConnection_TLB.h"

namespace example {

// A host's connection. The library asks it for the data path and nothing else.
class TDataConnection : public TEarlyBoundObject<IDataConnection> {
 public:
  explicit TDataConnection(std::wstring dataPath) : FDataPath(std::move(dataPath)) {}

  STDMETHODIMP Get_DataPath(BSTR* dataPath) override {
    *dataPath = SysAllocStringLen(FDataPath.data(), static_cast<UINT>(FDataPath.size()));
    return *dataPath ? S_OK : E_OUTOFMEMORY;
  }

  STDMETHODIMP Slot7() override { return E_NOTIMPL; }
  STDMETHODIMP Slot8() override { return E_NOTIMPL; }
  STDMETHODIMP Slot10() override { return E_NOTIMPL; }
  STDMETHODIMP Slot11() override { return E_NOTIMPL; }
  STDMETHODIMP Slot12() override { return E_NOTIMPL; }

 private:
  std::wstring FDataPath;
};

}  // namespace example
