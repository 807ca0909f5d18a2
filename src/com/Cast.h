#pragma once

#include <unknwn.h>
#include <wrl/client.h>

#include <stdexcept>

#include "com/OleError.h"

namespace ko {

using Microsoft::WRL::ComPtr;

// Null casts to null. Any other object either yields the interface or fails the cast.
template <class Interface>
ComPtr<Interface> Cast(IUnknown* object) {
  ComPtr<Interface> result;
  if (object && (object->QueryInterface(IID_PPV_ARGS(result.GetAddressOf())) != S_OK || !result)) {
    throw std::runtime_error("Interface not supported");
  }
  return result;
}

// A new object of a class that is served in this process or on this machine.
template <class Interface>
ComPtr<Interface> CreateComObject(REFCLSID classId) {
  ComPtr<IUnknown> object;
  OleCheck(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                            IID_PPV_ARGS(object.GetAddressOf())));
  return Cast<Interface>(object.Get());
}

}  // namespace ko
