// The object's interfaces, its connection, and how it reports a failure.
#include <ocidl.h>

#include "com/Bstr.h"
#include "host/DataConnection.h"
#include "support/ImportHook.h"
#include "support/Questions.h"

namespace ko::test {
namespace {

// COM has no way to ask for a reference count, so this adds one and reports what the matching
// Release leaves. With two holders the count goes 2, 3, 2 and the answer is 2. The object must
// already be held, or Release would end it.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// The fields script each part of the answer on its own, so a test can pair a path with a failure,
// or success with no path at all.
struct TScriptedConnection : example::TDataConnection {
  using TDataConnection::TDataConnection;

  // The caller must pass a cleared string, since a script without a path leaves it untouched and
  // the caller then sees null.
  STDMETHODIMP Get_DataPath(BSTR* dataPath) override {
    EXPECT_EQ(*dataPath, nullptr);
    ++Reads;
    // The base's result is dropped: Result alone decides what the caller sees, even when a path
    // has been written.
    if (HasPath) TDataConnection::Get_DataPath(dataPath);
    // The help context 42 travels with the text. A null Description leaves no error object from
    // here, which is why those cases expect a context of 0.
    if (Description) SetDescription(Description, 42);
    return Result;
  }

  HRESULT Result = S_OK;
  bool HasPath = true;
  const wchar_t* Description = nullptr;
  int Reads = 0;
};

class SecurityObject : public QuestionTest {
 protected:
  // Looks at Security anew on each call, so it follows a test that replaces the object.
  ComPtr<IDataConnectionClient> Client() { return Cast<IDataConnectionClient>(Security.Get()); }
  HRESULT Connect() { return Client()->Set_DataConnection(Connection.Get()); }

  // The local reference ends on return, so the pointer is good only for comparing, or while
  // someone else holds the connection.
  IDataConnection* Kept() {
    ComPtr<IDataConnection> kept;
    Must(Client()->Get_DataConnection(&kept));
    return kept.Get();
  }

  // This member holds one reference throughout the test, so a count of 1 means that the object
  // under test has let go.
  const ComPtr<TScriptedConnection> Connection{new TScriptedConnection(L"C:\\nowhere")};
};

// MEMBERID_NIL asks for the documentation of the type itself instead of one of its members.
std::wstring NameOf(ITypeInfo& type) {
  TBstr name;
  Must(type.GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr));
  return std::wstring(name.View());
}

// The name comes by value because GetIDsOfNames takes pointers to writable characters. COM
// reserves the interface argument for IID_NULL; passing IID_IStream shows that the object does not
// insist on that.
HRESULT IdOf(IDispatch& object, std::wstring name, DISPID& id) {
  wchar_t* names = name.data();
  return object.GetIDsOfNames(IID_IStream, &names, 1, 0x407, &id);
}

// The dispatch identifier under which IsAvailable answers true.
DISPID CallIsAvailableLate(IDispatch& object) {
  DISPID id = 0;
  DISPPARAMS none{};
  VARIANT answer{};
  Must(IdOf(object, L"IsAvailable", id));
  Must(object.Invoke(id, IID_IStream, 0x407, DISPATCH_METHOD, &none, &answer, nullptr, nullptr));
  // The method's out parameter comes back as the call's result, with -1 as VARIANT_TRUE. A VT_BOOL
  // owns no memory, so nothing has to be cleared.
  EXPECT_EQ(V_VT(&answer), VT_BOOL);
  EXPECT_EQ(V_BOOL(&answer), -1);
  return id;
}

TEST_F(SecurityObject, EachOfSixInterfacesReachesTheOthersAndSupportsErrorInformation) {
  const IID kInterfaces[] = {IID_IUnknown,
                             IID_IDispatch,
                             IID_ISupportErrorInfo,
                             IID_IProvideClassInfo,
                             __uuidof(IAppAuthorization),
                             __uuidof(IDataConnectionClient)};
  const auto support = Cast<ISupportErrorInfo>(Security.Get());
  for (const IID& id : kInterfaces) {
    // Typed as IUnknown, yet it receives the pointer for id, so the calls below run through that
    // interface's own method table.
    ComPtr<IUnknown> from;
    ASSERT_EQ(Security->QueryInterface(id, &from), S_OK);
    EXPECT_EQ(Cast<IUnknown>(from.Get()).Get(), Cast<IUnknown>(Security.Get()).Get());
    EXPECT_EQ(Cast<IAppAuthorization>(from.Get()).Get(), Security.Get());
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(id), S_OK);

    // Starts out non-null, so the null afterwards proves that the refusal cleared it.
    void* other = this;
    EXPECT_EQ(from->QueryInterface(__uuidof(IDataConnection), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(from->QueryInterface(id, nullptr), E_POINTER);
  }
  // S_FALSE is a success code too, so the answer must be compared exactly and not tested with
  // SUCCEEDED.
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(__uuidof(IDataConnection)), S_FALSE);

  ComPtr<ITypeInfo> type;
  Must(Cast<IProvideClassInfo>(Security.Get())->GetClassInfo(&type));
  EXPECT_EQ(NameOf(*type.Get()), L"koAppSecurity");
}

TEST_F(SecurityObject, LateBindingReachesOnlyTheDefaultInterfaceThroughEveryTable) {
  // Three routes to IDispatch: the default interface, the base of the second interface, and
  // whatever the second interface returns when asked for IDispatch.
  for (const auto& table : std::initializer_list<ComPtr<IDispatch>>{
           Security, Client(), Cast<IDispatch>(Client().Get())}) {
    EXPECT_EQ(CallIsAvailableLate(*table.Get()), 1);
    DISPID id = 0;
    // DataConnection belongs to the second interface, so its name stays unknown even through that
    // interface's pointer.
    EXPECT_EQ(IdOf(*table.Get(), L"DataConnection", id), DISP_E_UNKNOWNNAME);

    UINT count = 0;
    Must(table->GetTypeInfoCount(&count));
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> type;
    Must(table->GetTypeInfo(0, 0x407, &type));
    EXPECT_EQ(NameOf(*type.Get()), L"IAppAuthorization");
    // A second request, under another locale, must hand out this same type information: the count
    // then rises by exactly the reference that again holds.
    const ULONG references = References(type.Get());
    ComPtr<ITypeInfo> again;
    Must(table->GetTypeInfo(0, 0, &again));
    EXPECT_EQ(References(type.Get()), references + 1);
    // A borrowed copy without a reference. The failing call must set it to null and not release
    // it, as type still owns the object.
    ITypeInfo* second = type.Get();
    EXPECT_EQ(table->GetTypeInfo(1, 0, &second), DISP_E_BADINDEX);
    EXPECT_EQ(second, nullptr);
  }
}

TEST_F(SecurityObject, LateBindingFollowsTheInstalledAuthorizationLibrary) {
  // The object goes before the DLL that holds its code, and both go before the registration
  // changes, so that the next load meets the new library.
  Security.Reset();
  Library.reset();
  RegisterCompanion("nuAuthInterfacesOtherEdition.dll");
  // The same name has identifier 1 in the test above, so callers may not rely on a fixed number.
  // The temporary library lives to the end of the statement, which keeps the DLL loaded during the
  // call.
  EXPECT_EQ(CallIsAvailableLate(*TLibrary().Create().Get()), 700);
}

TEST_F(SecurityObject, HoldsOneReferenceToItsConnectionAndReadsThePathAtEachSetting) {
  // A new object, because the first question is what it returns before any connection was set.
  Security = Library->Create();
  IDataConnection* notOurs = Connection.Get();
  Must(Client()->Get_DataConnection(&notOurs));
  EXPECT_EQ(notOurs, nullptr);

  Must(Connect());
  Must(Connect());
  EXPECT_EQ(Kept(), Connection.Get());
  EXPECT_EQ(Ask(L"alice"), Refused);
  // One read for each setting and none for the question in between. The two settings still leave a
  // single reference, which with the test's own makes 2.
  EXPECT_EQ(Connection->Reads, 2);
  EXPECT_EQ(References(Connection.Get()), 2u);

  Security.Reset();
  EXPECT_EQ(References(Connection.Get()), 1u);
}

TEST_F(SecurityObject, SettingTheSameConnectionAgainNeverDropsIt) {
  // Counts references without ever deleting, as the object lives on the stack. The object under
  // test is its only holder. Releasing the old pointer before adding the new one would take the
  // count through 1, 0, 1 at the second setting, and Drops would end at 2.
  struct TWatched : example::TDataConnection {
    using TDataConnection::TDataConnection;
    STDMETHODIMP_(ULONG) AddRef() override { return ++Count; }
    STDMETHODIMP_(ULONG) Release() override {
      Drops += --Count == 0;
      return Count;
    }
    ULONG Count = 0;
    int Drops = 0;
  } connection(DataPath);
  EXPECT_EQ(Client()->Set_DataConnection(&connection), S_OK);
  EXPECT_EQ(Client()->Set_DataConnection(&connection), S_OK);
  Security.Reset();
  EXPECT_EQ(connection.Drops, 1);
}

TEST_F(SecurityObject, SettingAConnectionKeepsTheUserAndTheGrant) {
  // One user passes with the grant withheld, the other with it given, so both outcomes must
  // outlast a new path. HasAnyRight is asked with no second CheckAccess.
  for (const auto& [user, grant] : {std::pair(L"bob", VARIANT_FALSE), {L"mallory", VARIANT_TRUE}}) {
    Companions.Grant = grant;
    Must(CheckAccess(UserToken(user)));
    SetDataPath(*Security.Get(), DataPath);
    EXPECT_TRUE(HasAnyRight()) << user;
  }
}

TEST_F(SecurityObject, ThePathChangesOnlyWhenItIsReadWithSuccess) {
  // HasPath is still true, so a path arrives together with the failure. It must be ignored while
  // the connection itself is kept.
  Connection->Result = E_ACCESSDENIED;
  EXPECT_EQ(Connect(), E_ACCESSDENIED);
  EXPECT_EQ(Kept(), Connection.Get());
  EXPECT_EQ(Ask(L"alice"), AccessAndRights);

  // Null is reported as a failure, yet it releases the old connection. The path read earlier stays
  // in force, so alice is still answered.
  EXPECT_EQ(Client()->Set_DataConnection(nullptr), E_UNEXPECTED);
  EXPECT_EQ(Kept(), nullptr);
  EXPECT_EQ(References(Connection.Get()), 1u);
  EXPECT_EQ(Ask(L"alice"), AccessAndRights);

  // Any success code counts, not just S_OK. No path was written, so an empty one replaces the old
  // and alice is refused.
  Connection->Result = S_FALSE;
  Connection->HasPath = false;
  EXPECT_EQ(Connect(), S_OK);
  EXPECT_EQ(Ask(L"alice"), Refused);
}

TEST_F(SecurityObject, RelaysAFailureUnderItsOwnName) {
  const HRESULT kKnown = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  // The literal is too large for a signed 32-bit integer, hence the cast. No system message is
  // expected for it, so the text falls back to the code in hexadecimal.
  const auto kUnknown = static_cast<HRESULT>(0xA00FBEEF);
  // Dots and white space are cut from the end only: the leading blank and the inner dot of the
  // first case survive. U+0101 becomes a question mark and not its look-alike, a. A text with
  // nothing left after cutting gives way to the system's message but keeps its help context.
  const std::tuple<HRESULT, const wchar_t*, std::wstring, DWORD> kCases[] = {
      {kKnown, L" No. Path.. \r\n.\t", L" No. Path", 42},
      {kKnown, L"\x0101\xE9", L"?\xE9", 42},
      {kKnown, L" . ", L"File not found", 42},
      {kKnown, nullptr, L"File not found", 0},
      {kUnknown, nullptr, L"OLE error A00FBEEF", 0},
  };
  for (const auto& [code, description, expected, helpContext] : kCases) {
    Connection->Result = code;
    Connection->Description = description;
    EXPECT_EQ(Connect(), code);
    const auto error = TErrorInfo::Take();
    EXPECT_EQ(error.Description, expected);
    EXPECT_EQ(error.HelpContext, helpContext);
    // The failing method belongs to the second interface, but the error names the default one.
    EXPECT_EQ(error.Interface, __uuidof(IAppAuthorization));
    EXPECT_EQ(error.Source, L"koBusinessLayer.koAppSecurity");
    EXPECT_EQ(error.HelpFile, L"");
  }
}

TEST_F(SecurityObject, WithoutAnErrorObjectEveryFailureIsUnexpected) {
  Connection->Result = E_ACCESSDENIED;
  // Only the DLL's import is replaced. The test's own SetDescription below can still create an
  // error object.
  const auto hook = HOOK(Library->Module(), CreateErrorInfo, [](auto) { return E_OUTOFMEMORY; });
  EXPECT_EQ(Connect(), E_UNEXPECTED);

  SetDescription(L"An older failure");
  EXPECT_EQ(Security->IsAvailable(nullptr), E_UNEXPECTED);
  // The older error must be gone, or a caller would take it for the reason of this failure.
  EXPECT_EQ(TErrorInfo::Take().Description, L"");
}

TEST_F(SecurityObject, ANullArgumentFailsAndIsNamed) {
  // The name is that of the parameter. Where several arguments are null, the message names just
  // one of them.
  const auto expectNamed = [](HRESULT result, const std::wstring& name) {
    EXPECT_EQ(result, E_UNEXPECTED) << name;
    EXPECT_EQ(TErrorInfo::Take().Description, L"Argument " + name + L" must not be null");
  };
  expectNamed(Security->IsAvailable(nullptr), L"available");
  expectNamed(Security->CheckAccess(nullptr, 0, nullptr), L"accessCode");
  expectNamed(Security->HasAnyRight(nullptr), L"answer");
  expectNamed(Security->HasRight(nullptr, nullptr, nullptr), L"answer");
  expectNamed(Client()->Get_DataConnection(nullptr), L"connection");
  expectNamed(Client()->Set_DataConnection(nullptr), L"connection");
}

}  // namespace
}  // namespace ko::test
