#pragma once

#include <windows.h>

#include <new>
#include <string_view>

namespace ko {

// The whole of a BSTR, characters of code 0 included. A null BSTR is the empty text.
inline std::wstring_view View(BSTR text) { return {text, SysStringLen(text)}; }

// Owns a BSTR.
class TBstr {
 public:
  TBstr() = default;
  explicit TBstr(std::wstring_view text)
      : FText(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
    if (!FText) throw std::bad_alloc();
  }
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  ~TBstr() { SysFreeString(FText); }

  BSTR Get() const { return FText; }
  std::wstring_view View() const { return ko::View(FText); }

  // The place for an out argument. Only for a TBstr that holds nothing yet.
  BSTR* Put() { return &FText; }

 private:
  BSTR FText = nullptr;
};

}  // namespace ko
