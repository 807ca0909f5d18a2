#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/Field.h"
#include "db/PvDatabase.h"
#include "db/PvSession.h"

namespace ko {

// A read-only table. While it is open it belongs to the thread that opened it, and setting the
// session inactive on that thread closes it. Table and column names go into SQL: they are the
// program's own constants, never outside input.
class TPvTable {
 public:
  explicit TPvTable(TPvSession& session) : FSession(session) {}
  TPvTable(const TPvTable&) = delete;
  TPvTable& operator=(const TPvTable&) = delete;
  ~TPvTable() { Close(); }

  // The folder that holds the table. Neither name can be changed while the table is open.
  void SetDatabaseName(const std::string& name);
  void SetTableName(const std::string& name);

  bool Active() const { return FDatabase != nullptr; }
  // A failed open throws and leaves the table closed.
  void SetActive(bool active);

  // Makes current a row whose column equals the whole key, whatever the case of A to Z. A closed
  // table and the empty key find nothing. While a row is current the file is locked for reading,
  // so all tables of its folder see one state of it. Of the row's other columns it fetches only
  // `fields`, as far as the table has them.
  bool Locate(const std::string& column, std::u8string_view key,
              const std::vector<std::string>& fields);

  // A fetched field, good until the next Locate or the close. Throws if there is none.
  TField FieldByName(const std::string& name) const;

 private:
  void CheckInactive() const;
  void Close() noexcept;

  TPvSession& FSession;
  std::string FDatabaseName;
  std::string FTableName;
  TPvDatabase* FDatabase = nullptr;
  TStatement FCurrentRow;
};

}  // namespace ko
