#include "com/ComObject.h"

namespace ko {

TComObject::TComObject(const TAutoObjectFactory& factory, IUnknown* controller)
    : FFactory(factory), FController(controller ? *controller : FOwnUnknown) {
  ++FFactory.Server().ObjectCount;
}

TComObject::~TComObject() { --FFactory.Server().ObjectCount; }

HRESULT TComObject::TOwnUnknown::QueryInterface(REFIID interfaceId, void** object) {
  if (!object) return E_POINTER;
  IUnknown* found = interfaceId == IID_IUnknown ? this : FObject.FindInterface(interfaceId);
  *object = found;
  if (!found) return E_NOINTERFACE;
  // Through the interface itself: in an aggregate that counts on the outer object.
  found->AddRef();
  return S_OK;
}

ULONG TComObject::TOwnUnknown::AddRef() { return ++FRefCount; }

ULONG TComObject::TOwnUnknown::Release() {
  const ULONG count = --FRefCount;
  if (count == 0) delete &FObject;
  return count;
}

}  // namespace ko
