#pragma once
// The durable key-value store behind the game's stored settings: 32-bit signed ints and
// strings by case-sensitive key. Reads and writes touch only memory; flush() commits every
// change since the previous flush to DIR/settings.db (SQLite) in one transaction, so after
// a crash or kill at any moment the file holds the old state or the new one, never a mix.
// A damaged file is moved aside with a log line and a fresh store starts. Never throws.
// Every write is traced: "store" {key, value}, "flush", "erase".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;

namespace gp {

class SettingsStore {
 public:
  enum class Type { Int, String };

  struct Entry {
    std::string key;
    Type type;
    int32_t intValue;       // when type == Int
    std::string textValue;  // when type == String
  };

  // Opens DIR/settings.db, creating DIR (recursively) and the file as needed. What cannot be
  // used for reading and writing is set aside as settings.db.damaged-YYYYMMDD-HHMMSS and a fresh
  // file takes its place: a damaged file (not a database, unknown layout, failed integrity
  // check, cut short), a folder, a pipe or a link to nothing under its name, and a file this
  // build must not write (a newer format, a read-only file), whose keys are carried into the
  // fresh one. What cannot be set aside is read when it can be, and readOnlyReason() says why
  // progress will not be saved; so does a log line. Never returns null.
  static std::unique_ptr<SettingsStore> open(const std::string& dir);

  // DIR/settings.db as it is, for reading only: nothing is created, repaired or set aside (a
  // running game owns the file), and every flush with changes fails. A file that cannot be read
  // gives a store that is not persistent, with a log line; no file gives an empty one whose
  // path() is "".
  static std::unique_ptr<SettingsStore> openReadOnly(const std::string& dir);

  // A store without a file: flush() only clears the change marks.
  static std::unique_ptr<SettingsStore> memory();
  // A store without a file holding `entries` as if it had read them from one (a replay's
  // private copy of the settings a recording started with).
  static std::unique_ptr<SettingsStore> memory(const std::vector<Entry>& entries);

  ~SettingsStore();  // flushes
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // 0 when absent or holding a string.
  int32_t getInt(std::string_view key) const;
  // "" when absent or holding an int.
  const std::string& getString(std::string_view key) const;
  bool hasKey(std::string_view key) const;
  // Present with the given type.
  bool holds(std::string_view key, Type type) const;

  // A write replaces the key's value and type.
  void setInt(std::string_view key, int32_t value);
  void setString(std::string_view key, std::string_view value);

  // Writes every change since the last flush in one transaction (synchronous=FULL). Returns
  // false when the disk refuses; the changes stay pending for the next flush. The first
  // refusal is logged, and so is the first save that succeeds again, not every attempt.
  bool flush();

  // Clears every key in memory at once; the file loses them at the next flush (the destructor
  // flushes too), together with any keys written after the erase.
  void eraseAll();

  // Every key with its type and value, sorted by key.
  std::vector<Entry> entries() const;

  // False for memory() stores and for stores whose file could not be used.
  bool isPersistent() const { return db_ != nullptr; }
  // Why progress will not be saved this run (a file opened read-only, no usable file at all);
  // "" when it can be. Every flush with changes then fails.
  const std::string& readOnlyReason() const { return readOnly_; }
  // Why the last flush failed (readOnlyReason(), or what the disk said); "" after a success.
  std::string saveProblem() const { return readOnly_.empty() ? lastError_ : readOnly_; }
  // Where a file that could not be used was moved at open; "" when none was.
  const std::string& setAsidePath() const { return setAside_; }
  // Changes are waiting that the disk refused at the last flush.
  bool saveFailing() const { return saveFailing_; }
  // Keys changed since the last successful flush.
  size_t pendingChanges() const;
  // DIR/settings.db, or "" for memory stores.
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int32_t, std::string>;
  struct Slot {
    Value value;
    bool dirty = false;
    std::optional<Value> saved;  // what the file holds for the key, when it holds it
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

  SettingsStore() = default;
  void write(std::string_view key, Value value);
  bool commit();

  Map values_;
  bool erasePending_ = false;
  bool saveFailing_ = false;
  sqlite3* db_ = nullptr;
  std::string path_;
  std::string readOnly_;
  std::string setAside_;
  std::string lastError_;
};

}  // namespace gp
