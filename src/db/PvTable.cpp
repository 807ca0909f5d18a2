#include "db/PvTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include "db/FloatingPoint.h"

namespace ko {
namespace {

std::string Quoted(const std::string& name) { return '"' + name + '"'; }

bool SameText(std::u8string_view a, std::u8string_view b) {
  return std::ranges::equal(a, b, [](char8_t x, char8_t y) {
    const auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return lower(x) == lower(y);
  });
}

TField FieldOf(sqlite3_stmt* row, const std::string& name) {
  const int count = sqlite3_data_count(row);
  for (int column = 0; column < count; ++column) {
    if (sqlite3_stricmp(sqlite3_column_name(row, column), name.c_str()) == 0) return {*row, column};
  }
  throw std::runtime_error("Field '" + name + "' not found");
}

}  // namespace

void TPvTable::SetDatabaseName(const std::string& name) {
  if (name == FDatabaseName) return;
  CheckInactive();
  FDatabaseName = name;
}

void TPvTable::SetTableName(const std::string& name) {
  CheckInactive();
  FTableName = name;
}

void TPvTable::SetActive(bool active) {
  if (!active) {
    Close();
  } else if (!Active()) {
    const TDefaultFloatingPoint floatingPoint;
    FSession.SetActive(true);
    TPvDatabase& database = FSession.OpenDatabase(FDatabaseName);
    database.Attach(*this, FTableName);
    FDatabase = &database;
  }
}

bool TPvTable::Locate(const std::string& column, std::u8string_view key,
                      const std::vector<std::string>& fields) {
  FCurrentRow.reset();
  // The empty key is what a stale token leaves, and a blank row must not let that in.
  if (!Active() || key.empty()) return false;

  const TDefaultFloatingPoint floatingPoint;
  std::string select = "SELECT " + Quoted(column);
  for (const std::string& field : fields) {
    if (FDatabase->HasColumn(FTableName, field)) select += ", " + Quoted(field);
  }
  TStatement row = FDatabase->Prepare(select + " FROM " + Quoted(FTableName) + " WHERE " +
                                      Quoted(column) + " = ? COLLATE NOCASE");
  FDatabase->Check(sqlite3_bind_text64(row.get(), 1, reinterpret_cast<const char*>(key.data()),
                                       key.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  while (FDatabase->Check(sqlite3_step(row.get())) == SQLITE_ROW) {
    // The engine's "=" is wider than ours: it finds the number 7 by the key "007", and it stops
    // comparing at a character of code 0.
    if (SameText(FieldOf(row.get(), column).AsString(), key)) {
      FCurrentRow = std::move(row);
      return true;
    }
  }
  return false;
}

TField TPvTable::FieldByName(const std::string& name) const {
  return FieldOf(FCurrentRow.get(), name);
}

void TPvTable::CheckInactive() const {
  if (Active()) throw std::runtime_error("Cannot perform this operation on an open dataset");
}

void TPvTable::Close() noexcept {
  FCurrentRow.reset();
  if (FDatabase) FDatabase->Detach(*this);
  FDatabase = nullptr;
}

}  // namespace ko
