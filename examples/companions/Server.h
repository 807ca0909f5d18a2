// NOT FOR PRODUCTION. What the two stand-in servers share; Server.cpp has their exports.
#pragma once

#include <unknwn.h>

#include <functional>
#include <string>

namespace example {

// Each server defines these for its one class.
extern const CLSID kServedClass;
HRESULT HandOutFactory(REFIID interfaceId, void** factory);

// Whether `offeredKey` gives, without failing, the caller key that is set on this machine.
bool IsCallerKey(const std::function<std::wstring()>& offeredKey) noexcept;

}  // namespace example
