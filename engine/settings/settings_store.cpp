#include "engine/settings/settings_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/settings/settings.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

constexpr int kFormatVersion = 1;
constexpr const char* kFileName = "settings.db";
constexpr const char* kMemoryOnly = "; progress will not be saved this run";
constexpr const char* kJournalLimitPragma = "PRAGMA journal_size_limit=65536";

// Damaged: the bytes are not a store. Refused: a store this build must not or cannot write (a
// newer format, a read-only file or format). Unusable: the folder or the system is in the way.
enum class OpenStatus { Ok, Damaged, Refused, Unusable };

struct OpenResult {
  OpenStatus status = OpenStatus::Ok;
  std::string reason;
};

bool isDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

OpenResult failure(sqlite3* db, int rc, const std::string& what) {
  std::string reason = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  // "disk I/O error" alone does not say that the file grew past a size limit, say.
  const int primary = rc & 0xff;
  if (const int err = db ? sqlite3_system_errno(db) : 0;
      err != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
    reason += " (" + std::string(std::strerror(err)) + ")";
  return {isDamageCode(rc) ? OpenStatus::Damaged : OpenStatus::Unusable, reason};
}

// SQLite's integrity report lists one problem per line; the log gets the first few on one line.
std::string oneLine(std::string text) {
  constexpr size_t kMax = 160;
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

// Runs a statement that returns at most one text or integer cell; `cell` gets it as text.
int queryOne(sqlite3* db, const char* sql, std::string* cell) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    if (cell) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *cell = text ? reinterpret_cast<const char*>(text) : "";
    }
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    if (cell) cell->clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// The file must hold our one table with exactly the columns (key, value), or nothing at all.
OpenResult checkLayout(sqlite3* db, bool* empty) {
  std::string count;
  int rc = queryOne(db, "SELECT count(*) FROM sqlite_schema", &count);
  if (rc != SQLITE_OK) return failure(db, rc, "reading the layout");
  *empty = count == "0";
  if (*empty) return {};
  std::string columns;
  rc = queryOne(db,
                "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('settings') "
                "ORDER BY cid)",
                &columns);
  if (rc != SQLITE_OK) return failure(db, rc, "reading the layout");
  if (columns != "key,value") {
    return {OpenStatus::Damaged, columns.empty() ? "no settings table" : "unexpected columns " + columns};
  }
  return {};
}

// SQLite reads the pages missing at the end of a file cut short as zeros, and a value or a key
// there changes without a word: the file must hold exactly its pages.
OpenResult checkSize(sqlite3* db, const std::string& path) {
  std::string pages, pageSize;
  int rc = queryOne(db, "PRAGMA page_count", &pages);
  if (rc == SQLITE_OK) rc = queryOne(db, "PRAGMA page_size", &pageSize);
  if (rc != SQLITE_OK) return failure(db, rc, "reading the size");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};  // a URI or a file gone: nothing to compare
  const long long expected = std::atoll(pages.c_str()) * std::atoll(pageSize.c_str());
  if (st.st_size != expected) {
    return {OpenStatus::Damaged, "the file has " + std::to_string(st.st_size) + " bytes, its " + pages + " pages of " +
                                     pageSize + " take " + std::to_string(expected)};
  }
  return {};
}

// Checks the file and sets up its journal. `readOnly` tells whether the file may be written;
// when setting up the journal is refused, it gets the reason and the file is only read.
OpenResult prepareDatabase(sqlite3* db, const std::string& path, bool readOnly, std::string* refused) {
  sqlite3_busy_timeout(db, 5000);
  // Exclusive while opening: a file left in WAL mode is read without its shared-memory index,
  // which a read-only folder or a full disk could not hold.
  int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc, "locking");
  std::string check;
  rc = queryOne(db, "PRAGMA integrity_check", &check);
  if (rc != SQLITE_OK) return failure(db, rc, "integrity check");
  if (check != "ok") return {OpenStatus::Damaged, "integrity check failed: " + oneLine(check)};

  if (OpenResult size = checkSize(db, path); size.status != OpenStatus::Ok) return size;

  // What a newer format means is not known here: it is read (to carry it over), never written.
  std::string version;
  rc = queryOne(db, "PRAGMA user_version", &version);
  if (rc != SQLITE_OK) return failure(db, rc, "reading the format");
  if (!readOnly && std::atoll(version.c_str()) > kFormatVersion) {
    return {OpenStatus::Refused, "written by a newer version (format " + version + ")"};
  }

  bool empty = false;
  if (OpenResult layout = checkLayout(db, &empty); layout.status != OpenStatus::Ok) return layout;
  if (readOnly) return empty ? OpenResult{OpenStatus::Unusable, "no settings table to read"} : OpenResult{};

  // A rollback journal with full syncs: a commit is durable once it returns and atomic at any
  // kill point. The journal file is kept between commits and capped, so the space a commit
  // needs stays taken instead of being asked of the disk again each time.
  std::string mode;
  rc = queryOne(db, "PRAGMA journal_mode=PERSIST", &mode);
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return failure(db, rc, "setting the journal");
  if (rc != SQLITE_OK || mode != "persist") {
    *refused = rc != SQLITE_OK ? sqlite3_errmsg(db) : "journal mode stays " + mode;
    if (empty) return failure(db, rc, "setting the journal");
    return {};
  }
  sqlite3_exec(db, kJournalLimitPragma, nullptr, nullptr, nullptr);
  rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc, "setting synchronous mode");
  // A file SQLite opens for writing can still refuse every write (a read-only file format).
  rc = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // Read before the rollback, whose own complaint would replace it.
    const std::string why = sqlite3_errmsg(db);
    OpenResult failed = failure(db, rc, "starting a save");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_READONLY) return {OpenStatus::Refused, "cannot be written: " + why};
    return failed;
  }
  if (empty) {
    rc = sqlite3_exec(db,
                      "BEGIN IMMEDIATE;"
                      "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) "
                      "WITHOUT ROWID;"
                      "PRAGMA user_version=1;"
                      "COMMIT;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      OpenResult failed = failure(db, rc, "creating the table");
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return failed;
    }
  }
  // Back to normal locking (released at the next access) so the settings command can reach the
  // file while the game runs.
  sqlite3_exec(db, "PRAGMA locking_mode=NORMAL; SELECT count(*) FROM settings", nullptr, nullptr, nullptr);
  return {};
}

// Loads every row; rows that are neither a 32-bit integer nor text are skipped with a log line.
template <class Map>
OpenResult loadRows(sqlite3* db, const std::string& path, Map& values) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    // A key that is not text (a damaged file can hold a blob) is not the key the store writes:
    // taking it would hide the row a later flush adds, and that row would be lost on reopening.
    bool textKey = sqlite3_column_type(stmt, 0) == SQLITE_TEXT;
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key = keyText ? std::string(keyText, size_t(sqlite3_column_bytes(stmt, 0))) : "";
    int type = sqlite3_column_type(stmt, 1);
    sqlite3_int64 number = sqlite3_column_int64(stmt, 1);
    if (!textKey || !keyText) {
      logLine("Stored settings: ignored a row in " + path + " whose key \"" + key + "\" is not text");
    } else if (type == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
               number <= std::numeric_limits<int32_t>::max()) {
      values[key].value = static_cast<int32_t>(number);
    } else if (type == SQLITE_TEXT) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      values[key].value = std::string(text, sqlite3_column_bytes(stmt, 1));
    } else {
      logLine("Stored settings: ignored key \"" + key + "\" in " + path + " (not a 32-bit integer or text)");
    }
  }
  OpenResult result = rc == SQLITE_DONE ? OpenResult{} : failure(db, rc, "reading");
  sqlite3_finalize(stmt);
  return result;
}

// A file that SQLite would take for an empty database although it holds bytes (shorter than
// a header, or another kind of file) is damaged, not new.
bool looksLikeDatabase(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  char header[16] = {};
  in.read(header, sizeof header);
  std::streamsize got = in.gcount();
  return got == 0 || (got == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0);
}

// "file:" URI of a path, for the read-only ways of opening it.
std::string fileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri + "?" + query;
}

// The errno with which the folder of `path` refuses a small new file, or 0.
int writeProbe(const std::string& path) {
  std::string probe = path + ".probe";
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return errno;
  char block[4096] = {};
  int error = 0;
  if (::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block) || ::fsync(fd) != 0) error = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return error;
}

std::string probeReason(const std::string& path, int error) {
  return fs::path(path).parent_path().string() + " refuses new files: " + std::strerror(error);
}

// Opens `target` (the file's path, or a URI of it) and reads it into `values`.
template <class Map>
OpenResult tryOpen(const std::string& path, const std::string& target, int flags, bool readOnly, sqlite3** out,
                   Map& values, std::string* refused) {
  values.clear();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(target.c_str(), &db, flags, nullptr);
  OpenResult result = rc == SQLITE_OK ? prepareDatabase(db, path, readOnly, refused) : failure(db, rc, "opening");
  if (result.status == OpenStatus::Ok) result = loadRows(db, path, values);
  if (result.status != OpenStatus::Ok) {
    sqlite3_close_v2(db);
    db = nullptr;
    values.clear();
  }
  *out = db;
  return result;
}

// Opens for writing; a file that can be read but not written is opened read-only, and
// `readOnly` gets the reason. A full disk alone does not make a store read-only: the journal
// kept from earlier commits may still give a commit the room it needs. A file this build must
// not write comes back Refused, opened read-only when it can be read, so that the caller can
// set it aside and carry what it holds into a fresh file.
template <class Map>
OpenResult openDatabase(const std::string& path, sqlite3** out, Map& values, std::string* readOnly) {
  readOnly->clear();
  if (!looksLikeDatabase(path)) return {OpenStatus::Damaged, "not a database"};
  std::string refused;
  OpenResult result =
      tryOpen(path, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false, out, values, &refused);
  std::error_code error;
  bool existing = fs::file_size(path, error) > 0 && !error;
  if ((result.status == OpenStatus::Unusable || result.status == OpenStatus::Refused) && existing) {
    // Read what is there: read-only, then (when even the lock file cannot be made) as a file
    // that nothing changes.
    OpenResult read =
        tryOpen(path, fileUri(path, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true, out, values, &refused);
    if (read.status == OpenStatus::Unusable) {
      read = tryOpen(path, fileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true, out, values,
                     &refused);
    }
    if (read.status == OpenStatus::Ok) {
      int probe = writeProbe(path);
      *readOnly = probe ? probeReason(path, probe) : result.reason;
    }
    return result.status == OpenStatus::Refused ? result : read;
  }
  if (result.status != OpenStatus::Ok) return result;
  int probe = writeProbe(path);
  const bool folderRefuses = probe == EACCES || probe == EPERM || probe == EROFS;
  if (!refused.empty()) {
    *readOnly = refused;
  } else if (folderRefuses) {
    *readOnly = probeReason(path, probe);
  } else if (sqlite3_db_readonly(*out, "main") == 1) {
    *readOnly = "the file is read-only";
  }
  // The folder takes a fresh file: the caller sets this one aside.
  if (!readOnly->empty() && !folderRefuses) return {OpenStatus::Refused, *readOnly};
  return result;
}

// What stands under a store file's name when it is not a file SQLite can open without waiting:
// "a folder", "a pipe", "a link to nothing", ...; "" for a file, a link to one, or nothing.
std::string notAFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "";
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return "a link to nothing";
  if (S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a pipe";
  return "not a plain file";
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames the file (and any journal beside it) to a free "<path>.damaged-<time>" name.
// Returns the new name, or "" with `error` set.
std::string moveAside(const std::string& path, std::error_code& error) {
  std::string base = path + ".damaged-" + timestamp();
  std::string aside = base;
  for (int n = 2; fs::exists(aside, error) || fs::exists(aside + "-wal", error); ++n) {
    aside = base + "-" + std::to_string(n);
  }
  fs::rename(path, aside, error);
  if (error) return "";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, aside + suffix, ignored);
  }
  return aside;
}

nlohmann::json toJson(const std::variant<int32_t, std::string>& value) {
  if (const int32_t* i = std::get_if<int32_t>(&value)) return *i;
  return std::get<std::string>(value);
}

const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::memory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::memory(const std::vector<Entry>& entries) {
  std::unique_ptr<SettingsStore> store = memory();
  for (const Entry& e : entries) {
    Value v = e.type == Type::Int ? Value(e.intValue) : Value(e.textValue);
    store->values_[e.key] = Slot{v, false, v};
  }
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& dir) {
  std::unique_ptr<SettingsStore> store = memory();
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    store->readOnly_ = "cannot create the folder " + dir + " (" + error.message() + ")";
    logLine("Cannot create settings folder " + dir + " (" + error.message() + ")" + kMemoryOnly);
    return store;
  }
  std::string path = (fs::path(dir) / kFileName).string();
  // A journal SQLite would wait on (a pipe) or cannot use goes out of the way first.
  for (const char* suffix : {"-journal", "-wal"}) {
    if (std::string what = notAFile(path + suffix); !what.empty()) {
      std::string aside = path + suffix + ".damaged-" + timestamp();
      fs::rename(path + suffix, aside, error);
      logLine("Stored settings journal " + path + suffix + " is " + what + "; moved it to " + aside);
    }
  }

  sqlite3* db = nullptr;
  std::string what = notAFile(path);
  OpenResult result = what.empty() ? openDatabase(path, &db, store->values_, &store->readOnly_)
                                   : OpenResult{OpenStatus::Damaged, "it is " + what};
  if (result.status == OpenStatus::Damaged || result.status == OpenStatus::Refused) {
    // Set aside, never lost: a fresh file takes the damaged one's place, with what it held when
    // it could still be read.
    Map carried = result.status == OpenStatus::Refused ? store->values_ : Map{};
    std::string aside = result.status == OpenStatus::Refused && writeProbe(path) != 0 ? "" : moveAside(path, error);
    if (aside.empty() && result.status == OpenStatus::Refused && db) {
      result = {};  // read-only: the reason is in readOnly_, said below
    } else if (aside.empty()) {
      if (db) sqlite3_close_v2(db);
      store->values_.clear();
      store->readOnly_ = "the file is damaged (" + result.reason + ") and cannot be moved aside";
      logLine("Stored settings file " + path + " is damaged (" + result.reason + ") and could not be moved aside (" +
              error.message() + ")" + kMemoryOnly);
      return store;
    } else {
      if (db) sqlite3_close_v2(db);
      db = nullptr;
      store->setAside_ = aside;
      logLine("Stored settings file " + path + (result.status == OpenStatus::Damaged ? " is damaged (" : " cannot be used (") +
              result.reason + "); moved it to " + aside +
              (carried.empty() ? " and started with empty settings"
                               : " and carried its " + std::to_string(carried.size()) + " keys into a fresh file"));
      result = openDatabase(path, &db, store->values_, &store->readOnly_);
      if (result.status == OpenStatus::Ok && store->readOnly_.empty()) {
        for (auto& [key, slot] : carried) store->values_[key] = Slot{slot.value, true, std::nullopt};
      }
    }
  }
  if (result.status != OpenStatus::Ok) {
    if (db) sqlite3_close_v2(db);
    store->values_.clear();
    store->readOnly_ = "the file cannot be used (" + result.reason + ")";
    logLine("Cannot use stored settings file " + path + " (" + result.reason + ")" + kMemoryOnly);
    return store;
  }

  store->db_ = db;
  store->path_ = path;
  for (auto& [key, slot] : store->values_)
    if (!slot.dirty) slot.saved = slot.value;
  if (!store->readOnly_.empty()) {
    logLine("Stored settings file " + path + " cannot be written (" + store->readOnly_ +
            "); the saved progress is read and played, but progress will not be saved this run");
  } else if (store->pendingChanges() > 0) {
    store->flush();
  }
  return store;
}

std::unique_ptr<SettingsStore> SettingsStore::openReadOnly(const std::string& dir) {
  std::unique_ptr<SettingsStore> store = memory();
  store->readOnly_ = "opened for reading only";
  std::string path = (fs::path(dir) / kFileName).string();
  std::error_code error;
  if (!fs::exists(fs::symlink_status(path, error))) return store;  // nothing saved yet
  store->path_ = path;
  std::string what = notAFile(path), ignored;
  sqlite3* db = nullptr;
  OpenResult result = !what.empty()          ? OpenResult{OpenStatus::Damaged, "it is " + what}
                      : !looksLikeDatabase(path) ? OpenResult{OpenStatus::Damaged, "not a database"}
                                                 : tryOpen(path, fileUri(path, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                                           true, &db, store->values_, &ignored);
  if (result.status == OpenStatus::Unusable)
    result = tryOpen(path, fileUri(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, true, &db,
                     store->values_, &ignored);
  if (result.status != OpenStatus::Ok) {
    logLine("Cannot read stored settings file " + path + " (" + result.reason + ")");
    return store;
  }
  store->db_ = db;
  for (auto& [key, slot] : store->values_) slot.saved = slot.value;
  return store;
}

SettingsStore::~SettingsStore() {
  // No exception leaves the destructor (one would end the program). When the flush throws (a
  // trace or log sink's own exception, no memory) the changes are committed again without the
  // trace event, and what fails then goes with the store.
  try {
    flush();
  } catch (...) {
    try {
      if (db_ && pendingChanges() > 0) commit();
    } catch (...) {
    }
  }
  if (db_) sqlite3_close_v2(db_);
  Settings::forget(this);
}

int32_t SettingsStore::getInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int32_t* i = std::get_if<int32_t>(&it->second.value);
  return i ? *i : 0;
}

const std::string& SettingsStore::getString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return emptyText();
  const std::string* s = std::get_if<std::string>(&it->second.value);
  return s ? *s : emptyText();
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

bool SettingsStore::holds(std::string_view key, Type type) const {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  return (type == Type::Int) == std::holds_alternative<int32_t>(it->second.value);
}

void SettingsStore::setInt(std::string_view key, int32_t value) { write(key, value); }

void SettingsStore::setString(std::string_view key, std::string_view value) {
  write(key, std::string(value));
}

void SettingsStore::write(std::string_view key, Value value) {
  if (trace::enabled()) trace::emit("store", {{"key", std::string(key)}, {"value", toJson(value)}});
  auto it = values_.find(key);
  if (it == values_.end()) it = values_.emplace(std::string(key), Slot{}).first;
  Slot& slot = it->second;
  // Back to what the file holds is no change (unless an erase is pending: it removes the key).
  slot.dirty = erasePending_ || !slot.saved || *slot.saved != value;
  slot.value = std::move(value);
}

void SettingsStore::eraseAll() {
  trace::emit("erase");
  values_.clear();
  erasePending_ = true;
}

size_t SettingsStore::pendingChanges() const {
  size_t n = erasePending_ ? 1 : 0;
  for (const auto& [key, slot] : values_) n += slot.dirty;
  return n;
}

bool SettingsStore::flush() {
  trace::emit("flush");
  if (pendingChanges() == 0) return true;
  if ((db_ || !readOnly_.empty()) && !commit()) return false;
  for (auto& [key, slot] : values_) {
    slot.dirty = false;
    slot.saved = slot.value;
  }
  erasePending_ = false;
  return true;
}

bool SettingsStore::commit() {
  if (!readOnly_.empty()) {  // said when the store opened
    saveFailing_ = true;
    return false;
  }
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && erasePending_) {
    rc = sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr);
  }
  sqlite3_stmt* stmt = nullptr;
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1,
                            &stmt, nullptr);
  }
  for (auto it = values_.begin(); rc == SQLITE_OK && it != values_.end(); ++it) {
    if (!it->second.dirty) continue;
    sqlite3_bind_text(stmt, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    if (const int32_t* i = std::get_if<int32_t>(&it->second.value)) {
      sqlite3_bind_int(stmt, 2, *i);
    } else {
      const std::string& s = std::get<std::string>(it->second.value);
      sqlite3_bind_text(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    rc = sqlite3_step(stmt);
    rc = rc == SQLITE_DONE ? sqlite3_reset(stmt) : rc;
  }
  sqlite3_finalize(stmt);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    if (saveFailing_) logLine("Stored settings saved again to " + path_);
    saveFailing_ = false;
    lastError_.clear();
    return true;
  }
  std::string reason = sqlite3_errmsg(db_);
  lastError_ = reason;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (!saveFailing_) {
    logLine("Cannot save stored settings to " + path_ + " (" + reason +
            "); the changes stay pending and are saved once the disk takes them");
  }
  saveFailing_ = true;
  return false;
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
  std::vector<Entry> list;
  list.reserve(values_.size());
  for (const auto& [key, slot] : values_) {
    if (const int32_t* i = std::get_if<int32_t>(&slot.value)) {
      list.push_back({key, Type::Int, *i, {}});
    } else {
      list.push_back({key, Type::String, 0, std::get<std::string>(slot.value)});
    }
  }
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return list;
}

}  // namespace gp
