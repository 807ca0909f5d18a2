// Inside the library a failure is an exception whose what() is 8-bit text. These are the ways in
// which a COM result becomes an exception, and the one way in which an exception becomes a result.
#pragma once

#include <oaidl.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace ko {

// A failure that carries a COM result.
class EOleSysError : public std::runtime_error {
 public:
  // Without a description, the message is the system's text for the code.
  explicit EOleSysError(HRESULT errorCode, std::wstring_view description = {},
                        DWORD helpContext = 0);

  const HRESULT ErrorCode;
  const DWORD HelpContext;
};

// A failure relayed from another component, in that component's own words.
class EOleException : public EOleSysError {
 public:
  using EOleSysError::EOleSysError;
};

// For the system's functions: throws EOleSysError if `result` is a failure.
void OleCheck(HRESULT result);

// For a component's methods: if `result` is a failure, takes the thread's error information and
// throws it as EOleException.
void RelayCheck(HRESULT result);

// Turns the exception being handled into the thread's error information and a failing result.
HRESULT ResultOfCurrentFailure(REFIID errorInterface, const std::wstring& source) noexcept;

// Tells a debugger about the exception being handled, where a result code cannot say enough.
void TraceCurrentFailure(const char* context) noexcept;

// An argument that may not be null, ready to be read or written.
template <class T>
T& Required(T* argument, const char* name) {
  if (!argument) throw std::invalid_argument(std::string("Argument ") + name + " must not be null");
  return *argument;
}

}  // namespace ko
