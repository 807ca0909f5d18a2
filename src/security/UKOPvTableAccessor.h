#pragma once

#include <wtypes.h>

#include <memory>
#include <string>
#include <vector>

#include "db/DataModule.h"

namespace ko {

// The user store: the tables "users" and "usergroup" below a data path. Texts are 8-bit.
class TKOPvTableAccessor : public TDataModule {
 public:
  // Opens a new pair of tables in the product's data folder or, failing that, in the fallback
  // folder. Throws the fallback's failure, and then "users" is closed.
  void OpenTables(const std::string& dataPath);

  // Both answer VARIANT_TRUE or VARIANT_FALSE, and every failure is a "no".
  VARIANT_BOOL IsUser(const std::string& userId) noexcept;
  VARIANT_BOOL HasModuleRights(const std::string& userId) noexcept;

 private:
  void OpenIn(const std::string& folder);
  bool LocateUser(const std::string& userId, const std::vector<std::string>& fields);
  bool GroupHasRight(const std::u8string& group);

  std::unique_ptr<TPvTable> FUserTable;
  std::unique_ptr<TPvTable> FUserGroupTable;
};

}  // namespace ko
