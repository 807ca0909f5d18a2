#include "db/PvSession.h"

#include <sqlite3.h>

#include <stdexcept>

#include "base/Owned.h"
#include "db/PvDatabase.h"

namespace ko {
namespace {

TPvSession* gDefaultSession = nullptr;

[[nodiscard]] TOwned<SRWLOCK*, ReleaseSRWLockExclusive> Acquire(SRWLOCK& lock) {
  AcquireSRWLockExclusive(&lock);
  return TOwned<SRWLOCK*, ReleaseSRWLockExclusive>(&lock);
}

}  // namespace

TPvSession::TPvSession() {
  if (sqlite3_initialize() != SQLITE_OK) {
    throw std::runtime_error(std::string("Cannot start the database session ") + kSessionName);
  }
  gDefaultSession = this;
}

TPvSession::~TPvSession() {
  gDefaultSession = nullptr;
  FThreads.clear();
  sqlite3_shutdown();
}

TPvSession& TPvSession::Default() { return *gDefaultSession; }

void TPvSession::SetActive(bool active) {
  decltype(FThreads)::node_type closing;  // Outlives the lock.
  const auto lock = Acquire(FLock);
  if (active) {
    FThreads.try_emplace(GetCurrentThreadId());
  } else {
    closing = FThreads.extract(GetCurrentThreadId());
  }
}

TPvDatabase& TPvSession::OpenDatabase(const std::string& databaseName) {
  auto& database = Connections()[databaseName];
  if (!database) database = std::make_unique<TPvDatabase>(databaseName);
  return *database;
}

TPvSession::TConnections& TPvSession::Connections() {
  const auto lock = Acquire(FLock);
  return FThreads.at(GetCurrentThreadId());
}

}  // namespace ko
