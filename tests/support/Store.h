// Real database files, written as another program would write them.
#pragma once

#include <sqlite3.h>

#include "base/Owned.h"
#include "support/System.h"

namespace ko::test {

// A connection that may write. It makes the file and its folders, and waits for no lock.
class TWriter {
 public:
  explicit TWriter(const path& file);

  void Execute(const std::string& sql);
  bool TryExecute(const std::string& sql);

 private:
  TOwned<sqlite3*, sqlite3_close> FConnection;
};

// Replaces the file with one that the SQL makes.
void MakeStore(const path& file, const std::string& sql);

// The shipped schema and the example's rows: alice is an administrator, bob's group holds a right,
// and carol's holds none.
extern const std::string kSampleStore;

}  // namespace ko::test
