#pragma once

#include <memory>

#include "db/PvTable.h"

namespace ko {

// The base of a container of tables. It ties them to the default session.
class TDataModule {
 protected:
  // Closed, and with no names yet.
  static std::unique_ptr<TPvTable> MakeTable() {
    return std::make_unique<TPvTable>(TPvSession::Default());
  }
};

}  // namespace ko
