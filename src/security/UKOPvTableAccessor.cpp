#include "security/UKOPvTableAccessor.h"

#include "base/Text.h"

namespace ko {
namespace {

constexpr int kRightCount = 50;

std::vector<std::string> RightColumns() {
  std::vector<std::string> columns;
  for (int right = 1; right <= kRightCount; ++right) columns.push_back("i" + std::to_string(right));
  return columns;
}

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
  return NoOnFailure([&] { return LocateUser(userId, {}); });
}

VARIANT_BOOL TKOPvTableAccessor::HasModuleRights(const std::string& userId) noexcept {
  return NoOnFailure([&] {
    return LocateUser(userId, {"administrator", "group"}) &&
           (FUserTable->FieldByName("administrator").AsBoolean() ||
            GroupHasRight(FUserTable->FieldByName("group").AsString()));
  });
}

bool TKOPvTableAccessor::LocateUser(const std::string& userId,
                                    const std::vector<std::string>& fields) {
  return FUserTable && FUserTable->Locate("userid", ToUtf8(userId), fields);
}

bool TKOPvTableAccessor::GroupHasRight(const std::u8string& group) {
  const std::vector<std::string> rights = RightColumns();
  if (!FUserGroupTable->Locate("group", group, rights)) return false;
  for (const std::string& right : rights) {
    if (FUserGroupTable->FieldByName(right).AsBoolean()) return true;
  }
  return false;
}

}  // namespace ko
