// Asks koAppSecurity about one user, and prints the access code and whether the user holds rights.
#include <cstdio>
#include <memory>

#include "host/DataConnection.h"
#include "host/UserToken.h"
#include "interfaces/nuAuthInterfaces_TLB.h"

namespace {

using example::ComPtr;
using TBstr = std::unique_ptr<OLECHAR, decltype(&SysFreeString)>;

// A failure is no answer: let nobody in, whatever the out argument holds.
void Check(HRESULT result) {
  if (SUCCEEDED(result)) return;
  BSTR text = nullptr;
  if (ComPtr<IErrorInfo> error; GetErrorInfo(0, &error) == S_OK) error->GetDescription(&text);
  const TBstr description(text, SysFreeString);
  char message[512];
  std::snprintf(message, sizeof message, "0x%08lX %ls", static_cast<ULONG>(result),
                text ? text : L"");
  throw std::runtime_error(message);
}

void Ask(const std::wstring& dataPath, const std::wstring& userToken) {
  CLSID classId;
  Check(CLSIDFromProgID(L"koBusinessLayer.koAppSecurity", &classId));
  ComPtr<IAppAuthorization> security;
  Check(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER,
                         IID_PPV_ARGS(security.GetAddressOf())));

  // The connection comes first: it says where the user store lies.
  ComPtr<IDataConnectionClient> client;
  Check(security.As(&client));
  const ComPtr<IDataConnection> connection(new example::TDataConnection(dataPath));
  Check(client->Set_DataConnection(connection.Get()));

  const TBstr token(SysAllocString(userToken.c_str()), SysFreeString);
  LONG accessCode = 0;
  Check(security->CheckAccess(token.get(), 0, &accessCode));

  // The rights questions are about the user of the last access check.
  VARIANT_BOOL hasRights = VARIANT_FALSE;
  Check(security->HasAnyRight(&hasRights));
  std::printf("access code %ld, %s\n", accessCode, hasRights ? "has rights" : "no rights");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring_view option = argc == 4 ? argv[2] : L"";
  if (option != L"--user" && option != L"--token") {
    std::fputs("Usage: host DATA_PATH (--user USER_ID | --token TOKEN)\n", stderr);
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int status = 0;
  try {
    Ask(argv[1], option == L"--user" ? example::UserToken(argv[3]) : argv[3]);
  } catch (const std::exception& failure) {
    std::printf("failed: %s\n", failure.what());
    status = 1;
  }
  CoUninitialize();
  return status;
}
