#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace ko {

class TPvDatabase;

// The default session, on which every table opens; a process has one at a time. Any thread may
// call. It keeps connections by calling thread, so one thread never closes another's tables.
class TPvSession {
 public:
  static constexpr char kSessionName[] = "PvDefault";

  TPvSession();
  TPvSession(const TPvSession&) = delete;
  TPvSession& operator=(const TPvSession&) = delete;
  ~TPvSession();

  static TPvSession& Default();

  // False closes the calling thread's tables and connections, and with them every handle and lock.
  void SetActive(bool active);

  // The calling thread's connection to a folder. The session must be active, and keeps it until
  // it is set inactive.
  TPvDatabase& OpenDatabase(const std::string& databaseName);

  // Whether engine calls may show a wait cursor. This engine has none to show.
  std::atomic<bool> SQLHourGlass = true;

 private:
  using TConnections = std::map<std::string, std::unique_ptr<TPvDatabase>>;

  TConnections& Connections();

  SRWLOCK FLock = SRWLOCK_INIT;  // Guards the map, not its entries; never held during engine work.
  std::map<DWORD, TConnections> FThreads;
};

}  // namespace ko
