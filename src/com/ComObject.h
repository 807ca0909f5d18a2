#pragma once

#include <atomic>

#include "com/AutoObjectFactory.h"

namespace ko {

// The identity and lifetime of a COM object: its own IUnknown, its place in an aggregate, and its
// share of the server's object count. It starts with no reference and ends with its last.
class TComObject {
 public:
  // `controller` is the outer object of an aggregate, or null. No reference to it is kept.
  TComObject(const TAutoObjectFactory& factory, IUnknown* controller);
  TComObject(const TComObject&) = delete;
  TComObject& operator=(const TComObject&) = delete;

 protected:
  virtual ~TComObject();

  // The method table for any interface but IUnknown, with no reference added; null if there is
  // none.
  virtual IUnknown* FindInterface(REFIID interfaceId) = 0;

  const TAutoObjectFactory& Factory() const { return FFactory; }
  IUnknown& OwnUnknown() { return FOwnUnknown; }
  // Where the IUnknown methods of every other interface go.
  IUnknown& Controller() { return FController; }

 private:
  class TOwnUnknown final : public IUnknown {
   public:
    explicit TOwnUnknown(TComObject& object) : FObject(object) {}

    STDMETHODIMP QueryInterface(REFIID interfaceId, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

   private:
    TComObject& FObject;
    std::atomic<ULONG> FRefCount = 0;
  };

  const TAutoObjectFactory& FFactory;
  TOwnUnknown FOwnUnknown{*this};
  IUnknown& FController;
};

}  // namespace ko
