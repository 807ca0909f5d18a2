#include "com/OleError.h"

#include <wrl/client.h>

#include <cstdio>

#include "base/Owned.h"
#include "base/Text.h"
#include "com/Bstr.h"

namespace ko {
namespace {

using Microsoft::WRL::ComPtr;

std::wstring_view TrimEnd(std::wstring_view text) {
  while (!text.empty() && (text.back() <= L' ' || text.back() == L'.')) text.remove_suffix(1);
  return text;
}

std::string SystemMessage(HRESULT code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const TOwned<wchar_t*, LocalFree> owner(buffer);
  if (const auto text = TrimEnd({buffer, length}); !text.empty()) return ToAnsi(text);

  char text[sizeof "OLE error 12345678"];
  std::snprintf(text, sizeof text, "OLE error %.8lX", static_cast<unsigned long>(code));
  return text;
}

std::string Message(HRESULT code, std::wstring_view description) {
  description = TrimEnd(description);
  return description.empty() ? SystemMessage(code) : ToAnsi(description);
}

struct TFailure {
  const char* Message;  // Lives as long as the exception is being handled.
  HRESULT Result = E_UNEXPECTED;
  DWORD HelpContext = 0;
};

TFailure CurrentFailure() noexcept {
  try {
    throw;
  } catch (const EOleSysError& error) {
    return {error.what(), error.ErrorCode, error.HelpContext};
  } catch (const std::bad_alloc&) {
    return {"Out of memory"};
  } catch (const std::exception& error) {
    return {error.what()};
  } catch (...) {
    return {"Unknown failure"};
  }
}

}  // namespace

EOleSysError::EOleSysError(HRESULT errorCode, std::wstring_view description, DWORD helpContext)
    : std::runtime_error(Message(errorCode, description)),
      ErrorCode(errorCode),
      HelpContext(helpContext) {}

void OleCheck(HRESULT result) {
  if (FAILED(result)) throw EOleSysError(result);
}

void RelayCheck(HRESULT result) {
  if (SUCCEEDED(result)) return;
  TBstr description;
  DWORD helpContext = 0;
  if (ComPtr<IErrorInfo> info; GetErrorInfo(0, &info) == S_OK) {
    info->GetDescription(description.Put());
    info->GetHelpContext(&helpContext);
  }
  throw EOleException(result, description.View(), helpContext);
}

HRESULT ResultOfCurrentFailure(REFIID errorInterface, const std::wstring& source) noexcept {
  const TFailure failure = CurrentFailure();
  try {
    ComPtr<ICreateErrorInfo> draft;
    OleCheck(CreateErrorInfo(&draft));
    OleCheck(draft->SetGUID(errorInterface));
    OleCheck(draft->SetSource(TBstr(source).Get()));
    OleCheck(draft->SetDescription(ToWide(failure.Message).data()));
    OleCheck(draft->SetHelpContext(failure.HelpContext));
    ComPtr<IErrorInfo> info;
    OleCheck(draft.As(&info));
    OleCheck(SetErrorInfo(0, info.Get()));
    return failure.Result;
  } catch (...) {
    // The caller must not take an older description for this failure's.
    SetErrorInfo(0, nullptr);
    return E_UNEXPECTED;
  }
}

void TraceCurrentFailure(const char* context) noexcept {
  char line[512];
  std::snprintf(line, sizeof line, "%s: %s\n", context, CurrentFailure().Message);
  OutputDebugStringA(line);
}

}  // namespace ko
