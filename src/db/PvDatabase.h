#pragma once

#include <memory>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace ko {

class TPvTable;

struct TEngineDeleter {
  void operator()(sqlite3* connection) const noexcept;
  void operator()(sqlite3_stmt* statement) const noexcept;
};

using TStatement = std::unique_ptr<sqlite3_stmt, TEngineDeleter>;

// A read-only connection to the file "userstore.db" in a folder, for the thread that made it.
// Its end closes the tables that are open on it.
class TPvDatabase {
 public:
  explicit TPvDatabase(const std::string& folder);
  TPvDatabase(const TPvDatabase&) = delete;
  TPvDatabase& operator=(const TPvDatabase&) = delete;
  ~TPvDatabase();

  // Throws unless the file is a database with a table of that name. Leaves no lock on the file.
  void Attach(TPvTable& table, const std::string& tableName);
  void Detach(TPvTable& table) noexcept;

  bool HasColumn(const std::string& tableName, const std::string& column) const;

  TStatement Prepare(const std::string& sql);

  // Throws the engine's message if `status` is one of its failures.
  int Check(int status) const;

 private:
  std::unique_ptr<sqlite3, TEngineDeleter> FConnection;
  std::set<TPvTable*> FOpenTables;
  unsigned long FWaitStart = 0;
};

}  // namespace ko
