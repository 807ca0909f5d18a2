#include "db/Field.h"

#include <sqlite3.h>

#include <new>
#include <stdexcept>

#include "db/FloatingPoint.h"

namespace ko {
namespace {

// SQLite's own rule for which declared types mean text.
bool HasTextAffinity(const char* type) {
  const auto like = [type](const char* pattern) { return sqlite3_strlike(pattern, type, 0) == 0; };
  return type && !like("%INT%") && (like("%CHAR%") || like("%CLOB%") || like("%TEXT%"));
}

}  // namespace

bool TField::AsBoolean() const {
  const char* declared = sqlite3_column_decltype(FRow, FColumn);
  if (sqlite3_stricmp(declared, "BOOLEAN") == 0) {
    const int stored = sqlite3_column_type(FRow, FColumn);
    if (stored == SQLITE_NULL) return false;
    if (stored == SQLITE_INTEGER) return sqlite3_column_int64(FRow, FColumn) != 0;
  } else if (HasTextAffinity(declared)) {
    return AsString().find_first_of(u8"TtYy") == 0;
  }
  throw std::runtime_error("The field cannot be read as a Boolean");
}

std::u8string TField::AsString() const {
  if (sqlite3_column_type(FRow, FColumn) == SQLITE_NULL) return {};
  const TDefaultFloatingPoint floatingPoint;  // The value may be a number.
  const unsigned char* text = sqlite3_column_text(FRow, FColumn);
  if (!text) throw std::bad_alloc();
  return {text, text + sqlite3_column_bytes(FRow, FColumn)};
}

}  // namespace ko
