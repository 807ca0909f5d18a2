#include "security/UKOPvTableAccessor.h"

#include "base/Text.h"

namespace ko {
namespace {

constexpr int kRightCount = 50;

VARIANT_BOOL NoOnFailure(auto lookUp) noexcept {
  try {
    return lookUp() ? VARIANT_TRUE : VARIANT_FALSE;
  } catch (...) {
    return VARIANT_FALSE;
  }
}

}  // namespace

void TKOPvTableAccessor::OpenTables(const std::string& dataPath) {
  FUserTable.reset();
  FUserGroupTable.reset();
  FUserTable = MakeTable();
  FUserGroupTable = MakeTable();
  FUserTable->SetTableName("users");
  FUserGroupTable->SetTableName("usergroup");
  try {
    OpenIn(dataPath + "\\ZELMData");
  } catch (...) {
    FUserTable->SetActive(false);
    FUserGroupTable->SetActive(false);
    OpenIn(dataPath + "\\RJData\\YmData");
  }
}

void TKOPvTableAccessor::OpenIn(const std::string& folder) {
  FUserTable->SetDatabaseName(folder);
  FUserGroupTable->SetDatabaseName(folder);
  // Groups first, so that no user is ever found in half a store.
  FUserGroupTable->SetActive(true);
  FUserTable->SetActive(true);
}

VARIANT_BOOL TKOPvTableAccessor::IsUser(const std::string& userId) noexcept {
  return NoOnFailure([&] { return FUserTable && FUserTable->Locate("userid", ToUtf8(userId)); });
}

VARIANT_BOOL TKOPvTableAccessor::HasModuleRights(const std::string& userId) noexcept {
  return NoOnFailure([&] {
    return IsUser(userId) && (FUserTable->FieldByName("administrator").AsBoolean() ||
                              GroupHasRight(FUserTable->FieldByName("group").AsString()));
  });
}

bool TKOPvTableAccessor::GroupHasRight(const std::u8string& group) {
  if (!FUserGroupTable->Locate("group", group)) return false;
  for (int right = 1; right <= kRightCount; ++right) {
    if (FUserGroupTable->FieldByName("i" + std::to_string(right)).AsBoolean()) return true;
  }
  return false;
}

}  // namespace ko
