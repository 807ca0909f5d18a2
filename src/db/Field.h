#pragma once

#include <string>

struct sqlite3_stmt;

namespace ko {

// One value of a table's current row. The column's declared type decides how it may be read.
class TField {
 public:
  TField(sqlite3_stmt& row, int column) : FRow(&row), FColumn(column) {}

  // A BOOLEAN column holds null or an integer; a text column is true if it begins with T or Y in
  // either case. Anything else throws.
  bool AsBoolean() const;

  // Null is the empty text.
  std::u8string AsString() const;

 private:
  sqlite3_stmt* FRow;
  int FColumn;
};

}  // namespace ko
