#include "db/PvDatabase.h"

#include <sqlite3.h>
#include <windows.h>

#include <stdexcept>

#include "base/Text.h"
#include "db/PvTable.h"

namespace ko {
namespace {

constexpr DWORD kLongestWaitMs = 2000;

// The engine's own handler backs off to 100 ms, and so can miss every gap that a busy writer
// leaves.
int WaitForWriter(void* waitStart, int earlierWaits) {
  auto& start = *static_cast<DWORD*>(waitStart);
  if (earlierWaits == 0) start = GetTickCount();
  if (GetTickCount() - start >= kLongestWaitMs) return 0;
  Sleep(1);
  return 1;
}

}  // namespace

void TEngineDeleter::operator()(sqlite3* connection) const noexcept { sqlite3_close(connection); }

void TEngineDeleter::operator()(sqlite3_stmt* statement) const noexcept {
  sqlite3_finalize(statement);
}

TPvDatabase::TPvDatabase(const std::string& folder) {
  // The engine would stop reading there, and open some other file.
  if (folder.find('\0') != folder.npos) throw std::runtime_error("Invalid database name");

  const std::u8string file = ToUtf8(folder) + u8"\\userstore.db";
  sqlite3* connection = nullptr;
  const int status = sqlite3_open_v2(reinterpret_cast<const char*>(file.c_str()), &connection,
                                     SQLITE_OPEN_READONLY, nullptr);
  FConnection.reset(connection);
  Check(status);
  Check(sqlite3_busy_handler(connection, WaitForWriter, &FWaitStart));
  // Pass over a definition that only the file's writer understands, instead of refusing the file.
  // The first setting alone would also let a file open that has been cut short.
  Check(sqlite3_db_config(connection, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr));
  Check(sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr));
}

TPvDatabase::~TPvDatabase() {
  while (!FOpenTables.empty()) (*FOpenTables.begin())->SetActive(false);
}

void TPvDatabase::Attach(TPvTable& table, const std::string& tableName) {
  // With no column named, this reads the schema and only asks whether the table is there.
  Check(sqlite3_table_column_metadata(FConnection.get(), "main", tableName.c_str(), nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr));
  FOpenTables.insert(&table);
}

void TPvDatabase::Detach(TPvTable& table) noexcept { FOpenTables.erase(&table); }

bool TPvDatabase::HasColumn(const std::string& tableName, const std::string& column) const {
  return sqlite3_table_column_metadata(FConnection.get(), "main", tableName.c_str(), column.c_str(),
                                       nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

TStatement TPvDatabase::Prepare(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  Check(sqlite3_prepare_v2(FConnection.get(), sql.c_str(), -1, &statement, nullptr));
  return TStatement(statement);
}

int TPvDatabase::Check(int status) const {
  if (status == SQLITE_OK || status == SQLITE_ROW || status == SQLITE_DONE) return status;
  throw std::runtime_error(sqlite3_errmsg(FConnection.get()));
}

}  // namespace ko
