#include "support/Store.h"

#include "Published.h"

namespace ko::test {

const std::string kSampleStore = std::string(kShippedSchema) + kSampleUsers;

TWriter::TWriter(const path& file) {
  std::filesystem::create_directories(file.parent_path());
  sqlite3* connection = nullptr;
  sqlite3_open(reinterpret_cast<const char*>(file.u8string().c_str()), &connection);
  FConnection.reset(connection);
  Execute("PRAGMA synchronous = OFF");
}

void TWriter::Execute(const std::string& sql) {
  if (!TryExecute(sql)) throw std::runtime_error(sqlite3_errmsg(FConnection.get()));
}

bool TWriter::TryExecute(const std::string& sql) {
  return sqlite3_exec(FConnection.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void MakeStore(const path& file, const std::string& sql) {
  std::filesystem::remove(file);
  TWriter(file).Execute("BEGIN;" + sql + ";COMMIT");
}

}  // namespace ko::test
