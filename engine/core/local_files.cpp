/*
 * Loads a local file whole under a size limit and, for JSON, under a nesting limit as well. The
 * JSON reader first gets the text from the plain reader, then has the brackets counted, and parses
 * only what passed both. A failure at any step gives nullopt with the reason in `error`, which
 * leaves out the path.
 */
#include "engine/core/local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/json_text.h"

namespace gp {

std::optional<std::string> readLocalFile(const std::string& path, size_t maxBytes, std::string& error) {
  // Opened without waiting, then looked at: a pipe or a device is refused unread.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> text;
  if (fstat(fd, &st) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : S_ISFIFO(st.st_mode) ? "is a pipe, not a file" : "is not a plain file";
  } else if (size_t(st.st_size) > maxBytes) {
    error = "is " + std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + " are read";
  } else {
    text.emplace();
    text->reserve(size_t(st.st_size));
    char chunk[1 << 16];
    // The size from fstat is only a first look: the file can grow meanwhile, so the limit is
    // tested again before each append. A read of 0 bytes is the end.
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || text->size() + size_t(n) > maxBytes) {
        error = n < 0 ? std::strerror(errno) : "grew past " + std::to_string(maxBytes) + " bytes while read";
        text.reset();
        break;
      }
      text->append(chunk, size_t(n));
    }
  }
  ::close(fd);
  return text;
}

std::optional<nlohmann::json> readJsonFile(const std::string& path, const JsonFileLimits& limits, std::string& error) {
  std::optional<std::string> text = readLocalFile(path, limits.maxBytes, error);
  if (!text) return std::nullopt;
  // This also clears `error` when the nesting is fine.
  error = jsonNestingProblem(*text, limits.maxDepth);
  if (!error.empty()) return std::nullopt;
  try {
    return parseJson(*text);
  } catch (const nlohmann::json::parse_error& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace gp
