// What we use of the type library nuDataConnection.
#pragma once

#include <oaidl.h>

// The host's connection. We never call the SlotN methods; they only keep their places.
struct IDataConnection : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Slot7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Get_DataPath(BSTR* dataPath) = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot12() = 0;
};
__CRT_UUID_DECL(IDataConnection, 0x39B3CF17, 0x78A1, 0x4A2A, 0xA6, 0x93, 0xCC, 0xAE, 0xA3, 0x5C,
                0xB7, 0x69)

struct IDataConnectionClient : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE Get_DataConnection(IDataConnection** connection) = 0;
  virtual HRESULT STDMETHODCALLTYPE Set_DataConnection(IDataConnection* connection) = 0;
};
__CRT_UUID_DECL(IDataConnectionClient, 0x8099508D, 0xAAA3, 0x4590, 0x90, 0xA5, 0xE0, 0xE2, 0x31,
                0xCA, 0x79, 0xF9)
