/*
 * Finds the asset folder and reads and writes files for the engine. An explicit override beats the
 * searched folder, and assetPath builds on whichever applies, returning an empty string when
 * nothing is there. loadJsonAsset turns that empty result, or a parse failure, into an exception,
 * while the text functions report failure through their return value. Writing goes through a
 * temporary file and a rename, so a reader sees the old text or the new, never half of it.
 */
#include "engine/core/resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/json_text.h"
#include "engine/core/local_files.h"

namespace gp {
namespace fs = std::filesystem;
namespace {
std::string& dirOverride() {
  static std::string d;
  return d;
}
bool hasScenes(const std::string& d) { return !d.empty() && fs::exists(fs::path(d) / "scenes"); }

std::string locate() {
  // A variable that is unset, empty or names a folder without "scenes" is passed over, and the
  // search goes on.
  if (const char* env = std::getenv("GP_ASSET_DIR"); env && *env && hasScenes(env)) return env;
  // Next to the executable first: assets/ beside it (a build tree), ../share/glidepath (an
  // install, staged or relocated); then the install prefix. The build tree's own path only
  // serves a build-tree run, which finds it beside itself.
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For /opt/g/bin/game this tries /opt/g/bin/assets, then /opt/g/share/glidepath.
    for (const fs::path& p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share" / "glidepath"})
      if (hasScenes(p.string())) return p.string();
  }
  // The last candidate is relative, so it depends on the working directory.
  for (const char* d : {GP_INSTALL_ASSET_DIR, "assets"})
    if (hasScenes(d)) return d;
  return {};
}
}  // namespace

const std::string& assetDir() {
  static std::string found;
  // Checked on every call and not tested for "scenes". Setting an empty override brings back the
  // searched folder.
  if (!dirOverride().empty()) return dirOverride();
  // Only a successful search is remembered; after a failure the next call searches again.
  if (found.empty()) found = locate();
  return found;
}

void setAssetDir(std::string dir) { dirOverride() = std::move(dir); }

std::string assetPath(const std::string& relative) {
  const std::string& d = assetDir();
  if (d.empty()) return {};
  fs::path p = fs::path(d) / relative;
  return fs::exists(p) ? p.string() : std::string();
}

std::optional<std::string> readTextFile(const std::string& path) {
  std::string ignored;
  return readLocalFile(path, std::numeric_limits<size_t>::max(), ignored);
}

bool replaceTextFile(const std::string& path, const std::string& text, std::string& error) {
  std::error_code ec;
  // Unchanged text leaves the file untouched. A symlink skips this shortcut, since the rename
  // below replaces the link itself with a regular file.
  if (!fs::is_symlink(path, ec))
    if (auto old = readTextFile(path); old && *old == text) return true;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Placed beside the target because rename cannot cross file systems; the process id keeps two
  // processes from sharing a name.
  const std::string temp = path + ".new-" + std::to_string(::getpid());
  // O_EXCL and O_NOFOLLOW: the temporary file is ours, never something a link points at.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  size_t done = 0;
  // write may accept only part of the text, so the loop resumes at done and retries when a signal
  // interrupts it.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  // Flushed to disk before the rename, so that the final name does not come to point at data that
  // was never stored.
  const bool wrote = done == text.size() && ::fsync(fd) == 0;
  // Kept because close may overwrite errno before the message is built. A failed rename reports
  // its own, newer errno instead.
  const int saved = errno;
  ::close(fd);
  if (!wrote || ::rename(temp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot be written (" + std::strerror(wrote ? errno : saved) + ")";
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

nlohmann::json loadJsonAsset(const std::string& relative) {
  std::string path = assetPath(relative);
  if (path.empty()) {
    throw std::runtime_error(relative + ": not found in the asset folder" +
                             (assetDir().empty() ? std::string(" (no asset folder found; set GP_ASSET_DIR)")
                                                 : " " + assetDir()));
  }
  std::string error;
  std::optional<nlohmann::json> j = readJsonFile(path, kSceneFileLimits, error);
  if (!j) throw std::runtime_error(path + ": " + error);
  return std::move(*j);
}

}  // namespace gp
