// What we use of the object factory, nuObjectFactory.
#pragma once

#include <oaidl.h>

// {2E3C38EB-33A5-48E0-A8B9-AD1074859510}
inline constexpr GUID CLSID_Factory{
    0x2E3C38EB, 0x33A5, 0x48E0, {0xA8, 0xB9, 0xAD, 0x10, 0x74, 0x85, 0x95, 0x10}};

// We never call the SlotN methods; they only keep their places.
struct IObjectFactory : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE SetCallerKey(BSTR callerKey) = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Slot10() = 0;
  // Unlike most of COM, this takes its two GUIDs by value.
  virtual HRESULT STDMETHODCALLTYPE CreateObject(GUID classId, GUID interfaceId, void** object) = 0;
};
__CRT_UUID_DECL(IObjectFactory, 0xDDD1385C, 0x3EA3, 0x40A4, 0x8A, 0xB7, 0x0B, 0xEA, 0xB4, 0x0F,
                0xB2, 0x9F)
