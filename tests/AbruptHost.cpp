// A host that exits while it holds objects and while its other threads are in mid-question.
#include <atomic>
#include <cstdio>
#include <thread>

#include "com/Bstr.h"
#include "com/Cast.h"
#include "host/UserToken.h"
#include "interfaces/koBusinessLayer_TLB.h"
#include "interfaces/nuAuthInterfaces_TLB.h"

namespace {

std::atomic<int> gAnswers = 0;

IAppAuthorization* NewObjectInNewApartment() {
  ko::OleCheck(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  return ko::CreateComObject<IAppAuthorization>(CLSID_koAppSecurity).Detach();
}

void KeepAsking() {
  IAppAuthorization* security = NewObjectInNewApartment();
  const ko::TBstr token(example::UserToken(L"bob"));
  for (LONG code = 0;; ++gAnswers) ko::OleCheck(security->CheckAccess(token.Get(), 0, &code));
}

// So that the exit is likely to stop a thread inside the runtime's exception handling.
void KeepFailing() {
  for (IAppAuthorization* security = NewObjectInNewApartment();;) security->IsAvailable(nullptr);
}

}  // namespace

int main() {
  NewObjectInNewApartment();
  for (const auto work : {KeepFailing, KeepFailing, KeepFailing, KeepAsking}) {
    std::thread(work).detach();
  }
  while (gAnswers < 10) Sleep(1);
  std::puts("exiting");
}
