#pragma once
// One game per data folder: an advisory lock on DIR/glidepath.lock, held while the
// object lives. The OS drops it when the process ends in any way, a crash or a kill included,
// so a stale lock file never keeps a game out. The holder writes its process id into the file,
// so whoever finds the folder in use can say by whom.
#include <memory>
#include <string>

namespace gp {

class DataFolderLock {
 public:
  enum class Status {
    Held,    // this process holds the folder
    InUse,   // another process holds it
    NoLock,  // the lock file cannot be made (a read-only folder): nothing here can write either
  };

  // Creates DIR when missing and tries the lock without waiting. `why` says what happened when
  // the status is not Held ("used by another glidepath (process 1234)", or the system's error).
  static std::unique_ptr<DataFolderLock> acquire(const std::string& dir, Status& status, std::string& why);

  // Whether another process holds DIR now (the lock is taken and let go at once); false when
  // the folder or its lock file does not exist.
  static bool inUse(const std::string& dir, std::string* why = nullptr);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  static constexpr const char* kFileName = "glidepath.lock";

 private:
  explicit DataFolderLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace gp
