#include "engine/settings/folder_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace gp {
namespace {

// An open-file-description lock on the whole file: it conflicts between any two opens, in one
// process or two, and can be tested without being taken.
struct flock wholeFile(short type) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  return l;
}

std::string lockPath(const std::string& dir) { return (std::filesystem::path(dir) / DataFolderLock::kFileName).string(); }

// The holder's "used by ..." text, from the process id it wrote.
std::string holder(int fd) {
  char text[32] = {};
  ssize_t n = pread(fd, text, sizeof text - 1, 0);
  long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
  return pid > 0 ? "used by another glidepath (process " + std::to_string(pid) + ")" : "used by another glidepath";
}

// Opens the lock file without following a link or blocking on a pipe; something else under
// the lock file's name (a link, a pipe, a folder) is replaced once by a plain file.
int openLockFile(const std::string& path, std::string& why) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    int error = fd >= 0 ? EINVAL : errno;
    if (fd >= 0) ::close(fd);
    if (error != ELOOP && error != EINVAL && error != EISDIR) {
      why = path + ": " + std::strerror(error);
      return -1;
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  why = path + " is not a plain file and cannot be replaced";
  return -1;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::acquire(const std::string& dir, Status& status, std::string& why) {
  why.clear();
  status = Status::NoLock;
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    why = "cannot create " + dir + " (" + error.message() + ")";
    return nullptr;
  }
  int fd = openLockFile(lockPath(dir), why);
  if (fd < 0) return nullptr;
  struct flock l = wholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &l) != 0) {
    int e = errno;
    if (e == EAGAIN || e == EACCES) {
      status = Status::InUse;
      why = holder(fd);
    } else {
      why = lockPath(dir) + ": " + std::strerror(e);
    }
    ::close(fd);
    return nullptr;
  }
  std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
    // The lock holds without the note of who holds it.
  }
  status = Status::Held;
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

bool DataFolderLock::inUse(const std::string& dir, std::string* why) {
  int fd = ::open(lockPath(dir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct flock l = wholeFile(F_WRLCK);
  bool used = fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
  if (used && why) *why = holder(fd);
  ::close(fd);
  return used;
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace gp
