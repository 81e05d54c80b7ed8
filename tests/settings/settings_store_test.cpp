// The stored-settings store: values, types, persistence, erase, trace events, damaged files.
#include "engine/settings/settings_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/settings/settings.h"
#include "game/progress/keys.h"
#include "tests/settings/in_child.h"
#include "tests/settings/temp_dir.h"
#include "tests/support/log_capture.h"

namespace gp {
namespace {

using test::TempDir;

// Writes a mix of values, including both extremes of the int range and a type change.
void writeSample(SettingsStore& s) {
  s.setInt(keys::health_Index, 90000);
  // The two ends of the 32-bit range catch a store that narrows, widens or treats one of them as a
  // marker for "absent".
  s.setInt(keys::p_Cash, INT32_MIN);
  s.setInt(keys::level_Unlocked, INT32_MAX);
  // A tab and a two-byte UTF-8 character must come back byte for byte.
  s.setString(keys::lastTime, "2024-05-01 10:00:00\tUTC \xc3\xa9");
  // An empty string is a stored value, not an absent key; expectSample tells the two apart.
  s.setString(keys::bannertype, "");
  s.setString(keys::SkipLevel, "first a string");
  s.setInt(keys::SkipLevel, 2);  // the last write decides the type
}

void expectSample(const SettingsStore& s) {
  EXPECT_EQ(s.getInt(keys::health_Index), 90000);
  EXPECT_EQ(s.getInt(keys::p_Cash), INT32_MIN);
  EXPECT_EQ(s.getInt(keys::level_Unlocked), INT32_MAX);
  EXPECT_EQ(s.getString(keys::lastTime), "2024-05-01 10:00:00\tUTC \xc3\xa9");
  EXPECT_TRUE(s.hasKey(keys::bannertype));
  // getString gives "" for an absent key as well, so only hasKey and holds can prove that the
  // empty string was kept.
  EXPECT_TRUE(s.holds(keys::bannertype, SettingsStore::Type::String));
  EXPECT_EQ(s.getInt(keys::SkipLevel), 2);
  // Absent keys and type mismatches read as the defaults.
  EXPECT_FALSE(s.hasKey(keys::plane_5));
  EXPECT_EQ(s.getInt(keys::plane_5), 0);
  EXPECT_EQ(s.getString(keys::AdStatus), "");
  // Reading with the wrong type converts nothing: a string read as an int gives 0, and an int read
  // as a string gives "".
  EXPECT_EQ(s.getInt(keys::lastTime), 0);
  EXPECT_EQ(s.getString(keys::health_Index), "");
  EXPECT_EQ(s.getString(keys::SkipLevel), "");
  EXPECT_FALSE(s.hasKey("Health_Index")) << "keys are case-sensitive";
  // writeSample makes seven writes to six keys; SkipLevel is written twice and counts once, so the
  // type change replaced the old value instead of adding a second entry.
  EXPECT_EQ(s.entries().size(), 6u);
}

TEST(SettingsStore, ValuesTypesAndDefaultsInMemoryAndAfterReopen) {
  auto mem = SettingsStore::memory();
  writeSample(*mem);
  expectSample(*mem);
  EXPECT_FALSE(mem->isPersistent());

  TempDir dir;
  {
    // Neither nested nor folder exists yet; open has to create both levels.
    auto disk = SettingsStore::open(dir.path + "/nested/folder");
    ASSERT_TRUE(disk->isPersistent());
    writeSample(*disk);
    ASSERT_TRUE(disk->flush());
  }
  auto reopened = SettingsStore::open(dir.path + "/nested/folder");
  expectSample(*reopened);
  std::vector<std::string> order;
  for (const auto& e : reopened->entries()) order.push_back(e.key);
  // Byte order puts capitals before small letters, so SkipLevel ('S' is 0x53) comes ahead of
  // bannertype ('b' is 0x62).
  EXPECT_EQ(order, (std::vector<std::string>{"SkipLevel", "bannertype", "health_Index", "lastTime",
                                             "level_Unlocked", "p_Cash"}));  // byte order
}

TEST(SettingsStore, DestructorFlushesAndEraseReachesTheFile) {
  TempDir dir;
  {
    auto s = SettingsStore::open(dir.path);
    s->setInt(keys::Demo, 1);
    ASSERT_TRUE(s->flush());
    // Set after the flush, so the key is still pending when the block ends, and only the
    // destructor can bring it to the file.
    s->setInt(keys::Failed, 1);  // left for the destructor
  }
  {
    auto s = SettingsStore::open(dir.path);
    EXPECT_EQ(s->getInt(keys::Demo), 1);
    EXPECT_EQ(s->getInt(keys::Failed), 1);
    s->eraseAll();
    EXPECT_FALSE(s->hasKey(keys::Demo));
    // The erase and this write are both pending when the store closes. They must reach the file in
    // that order: the other way round SFX would be lost, and without the erase Demo and Failed
    // would come back.
    s->setInt(keys::SFX, 0);  // written after the erase: survives it
  }
  auto s = SettingsStore::open(dir.path);
  ASSERT_EQ(s->entries().size(), 1u);
  EXPECT_TRUE(s->hasKey(keys::SFX));
  EXPECT_EQ(s->getInt(keys::SFX), 0);
}

TEST(SettingsStore, ClosingWhileATraceSinkThrowsStillSavesAndEndsNormally) {
  TempDir dir;
  // Throws on the flush event alone, so the setInt below is traced undisturbed. An exception that
  // left the destructor would end the process, so the store has to catch it there.
  int sink = trace::addSink([](const nlohmann::json& e) {
    if (e["event"] == "flush") throw std::runtime_error("sink full");
  });
  {
    auto s = SettingsStore::open(dir.path);
    s->setInt(keys::Demo, 7);
  }  // the destructor's flush meets the throwing sink
  // Removed before the store is opened again, so that the check runs without the throwing sink.
  trace::removeSink(sink);
  EXPECT_EQ(SettingsStore::open(dir.path)->getInt(keys::Demo), 7);
}

TEST(SettingsStore, FlushWritesOnlyChangedKeys) {
  // Another writer (the settings command) changes a key on disk while the game holds the store:
  // the game's next flush must not put back its stale copy of that key.
  TempDir dir;
  auto game = SettingsStore::open(dir.path);
  game->setInt(keys::p_Cash, 100);
  game->setInt(keys::health_Index, 100);
  ASSERT_TRUE(game->flush());
  {
    auto other = SettingsStore::open(dir.path);
    // The temporary second store saves 777 when its block ends, while game still holds 100 in
    // memory for the same key.
    other->setInt(keys::p_Cash, 777);
  }
  game->setInt(keys::health_Index, 200);
  // Only health_Index has changed since game's last flush. Writing all its keys would set p_Cash
  // back from 777 to 100.
  ASSERT_TRUE(game->flush());
  auto check = SettingsStore::open(dir.path);
  EXPECT_EQ(check->getInt(keys::p_Cash), 777);
  EXPECT_EQ(check->getInt(keys::health_Index), 200);
}

// A memory store is enough, as tracing does not depend on a file. Two writes, a flush and an erase
// give exactly four events, in the order of the calls.
TEST(SettingsStore, EveryWriteIsTraced) {
  std::vector<nlohmann::json> events;
  int sink = trace::addSink([&](const nlohmann::json& e) { events.push_back(e); });
  auto s = SettingsStore::memory();
  s->setInt(keys::health_Index, 90000);
  s->setString(keys::AdStatus, "true");
  s->flush();
  s->eraseAll();
  trace::removeSink(sink);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["event"], "store");
  EXPECT_EQ(events[0]["key"], "health_Index");
  EXPECT_EQ(events[0]["value"], 90000);
  EXPECT_EQ(events[1]["key"], "AdStatus");
  EXPECT_EQ(events[1]["value"], "true");
  EXPECT_EQ(events[2]["event"], "flush");
  EXPECT_EQ(events[3]["event"], "erase");
}

TEST(Settings, FacadeUsesCurrentStoreAndSurvivesItsDestruction) {
  auto store = SettingsStore::memory();
  // The facade gets a raw pointer and the test keeps ownership, which is why the store can be
  // destroyed below while it is still the current one.
  Settings::use(store.get());
  Settings::SetInt(keys::level_played, 3);
  Settings::SetString(keys::AdStatus, "true");
  EXPECT_EQ(store->getInt(keys::level_played), 3);
  EXPECT_EQ(Settings::GetString(keys::AdStatus), "true");
  EXPECT_TRUE(Settings::HasKey(keys::level_played));
  Settings::DeleteAll();
  EXPECT_FALSE(store->hasKey(keys::level_played));
  Settings::SetInt(keys::Demo, 1);
  store.reset();  // the built-in store takes over instead of a dangling pointer
  // Demo was set in the store that is now gone; its absence shows that reads go to another store
  // and not to a leftover copy.
  EXPECT_FALSE(Settings::HasKey(keys::Demo));
  Settings::SetInt(keys::Demo, 5);
  EXPECT_EQ(Settings::GetInt(keys::Demo), 5);
  EXPECT_TRUE(Settings::Save());
  // Empties the built-in store and drops any chosen one, so that the Demo value set above does not
  // leak into other tests of the same process.
  Settings::DeleteAll();
  Settings::use(nullptr);
}

TEST(ProgressKeys, NamesAreDistinctAndPlaneKeysMapOneToSix) {
  // A set drops duplicates, so equal sizes mean that no two names are the same. The fixed count of
  // 34 has to be changed along with the table whenever a key is added or removed.
  std::set<std::string> names(std::begin(keys::all), std::end(keys::all));
  EXPECT_EQ(names.size(), std::size(keys::all));
  EXPECT_EQ(names.size(), 34u);
  // Outside 1 to 6 the two helpers differ: planeKey returns a null pointer, which a caller must
  // check before using it as text, and bestLandingKey an empty string.
  EXPECT_EQ(keys::planeKey(0), nullptr);
  EXPECT_STREQ(keys::planeKey(1), "plane_1");
  EXPECT_STREQ(keys::planeKey(6), "plane_6");
  EXPECT_EQ(keys::planeKey(7), nullptr);
  EXPECT_EQ(keys::bestLandingKey(0), "");
  EXPECT_EQ(keys::bestLandingKey(1), "best_landing_1");
  EXPECT_EQ(keys::bestLandingKey(6), "best_landing_6");
  EXPECT_EQ(keys::bestLandingKey(7), "") << "one per mission of the table";
}

// ---- Damaged and unusable files ----

std::string readFile(const std::string& path) {
  // Binary mode keeps the bytes exact for the comparisons below. A file that cannot be opened
  // reads as an empty string, not as an error.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the caller opens a store on it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Creates the file when it is absent, as sqlite3_open does, so a test can build a database the
// store did not write. The ASSERT macros need a function that returns void.
void runSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A store with enough rows to span many pages, then bytes in the middle overwritten.
void corruptPages(const std::string& dir) {
  {
    // The inner block closes the store, and its destructor writes the 2000 rows, before the file
    // is read back as raw bytes.
    auto s = SettingsStore::open(dir);
    for (int i = 0; i < 2000; ++i) s->setString("key" + std::to_string(i), std::string(100, 'x'));
  }
  std::string bytes = readFile(dir + "/settings.db");
  // Makes sure that the overwritten range, which ends at byte 24576, lies well inside the file.
  ASSERT_GT(bytes.size(), 40000u);
  // With pages of 4096 bytes this overwrites pages 3 to 6. The header on page 1 survives, so
  // SQLite still accepts the file as a database and the damage shows up in the integrity check.
  for (size_t i = 8192; i < 24576; ++i) bytes[i] = static_cast<char>(i * 7);
  writeFile(dir + "/settings.db", bytes);
}

struct Damage {
  const char* name;
  // A plain function pointer: the lambdas in the list below capture nothing and convert to it, and
  // corruptPages fits as it is.
  void (*make)(const std::string& dir);
  const char* reason;  // part of the log line
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsMovedAsideWithALogLineAndAFreshStoreWorks) {
  TempDir dir;
  GetParam().make(dir.path);
  // Read before open, which moves the file away; the copy is compared with the moved file later.
  std::string damagedBytes = readFile(dir.file("settings.db"));

  std::vector<std::string> lines;
  int sink = addLogSink([&](std::string_view l) { lines.emplace_back(l); });
  setLogToStderr(false);
  auto s = SettingsStore::open(dir.path);
  setLogToStderr(true);
  removeLogSink(sink);

  ASSERT_TRUE(s->isPersistent());
  EXPECT_TRUE(s->entries().empty());
  // One damaged file gives one line in all: the damage, its reason and the new place are all
  // searched for in that same line.
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
  EXPECT_NE(line.find(dir.file("settings.db") + " is damaged"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
  size_t at = line.find("moved it to ");
  ASSERT_NE(at, std::string::npos) << line;
  // "moved it to " is 12 characters long, so the path starts at at + 12 and runs to the next
  // space. This relies on the temporary folder's path having no space in it.
  std::string aside = line.substr(at + 12, line.find(' ', at + 12) - at - 12);
  EXPECT_EQ(aside.rfind(dir.file("settings.db.damaged-"), 0), 0u) << aside;
  EXPECT_EQ(readFile(aside), damagedBytes) << "the damaged file is kept as it was";

  s->setInt(keys::health_Index, 30000);
  ASSERT_TRUE(s->flush());
  // Closes the store first, so that the value below is read from the file by a new one.
  s.reset();
  EXPECT_EQ(SettingsStore::open(dir.path)->getInt(keys::health_Index), 30000);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFile,
    ::testing::Values(
        Damage{"Garbage",
               [](const std::string& d) {
                 // The bytes lack SQLite's file signature, so the reason is "not a database"; the
                 // one-byte file below gives the same reason.
                 writeFile(d + "/settings.db", "garbage\n" + std::string(3000, '\x5a'));
               },
               "not a database"},
        Damage{"OneByte", [](const std::string& d) { writeFile(d + "/settings.db", "x"); }, "not a database"},
        Damage{"ForeignTable",
               [](const std::string& d) { runSql(d + "/settings.db", "CREATE TABLE other(x)"); },
               "no settings table"},
        Damage{"WrongColumns",
               [](const std::string& d) {
                 // The table has the right name but a third column and no "value", so the columns
                 // must be compared too, and the reason lists the ones found.
                 runSql(d + "/settings.db", "CREATE TABLE settings(key TEXT, val, extra)");
               },
               "unexpected columns key,val,extra"},
        Damage{"CorruptPages", corruptPages, "integrity check failed"},
        // One byte short: SQLite reads the missing byte as 0 and "p_Cash" 123456 as 123392.
        Damage{"CutShort",
               [](const std::string& d) {
                 { SettingsStore::open(d)->setInt(keys::p_Cash, 123456); }
                 // The temporary store has already saved and closed, leaving 2 pages of 4096, 8192
                 // bytes. Cutting one leaves 8191 and takes the low byte of the value: 123456 is
                 // 0x1E240, and with 0x40 read as 0 it becomes 0x1E200, or 123392.
                 std::filesystem::resize_file(d + "/settings.db", std::filesystem::file_size(d + "/settings.db") - 1);
               },
               "the file has 8191 bytes, its 2 pages of 4096 take 8192"}),
    [](const auto& info) { return std::string(info.param.name); });

// A store this build must not write: one flipped header byte makes the format look newer
// (offset 60) or read-only (offset 18). It is set aside, and what it holds is carried into a
// fresh file that takes the game's saves from then on.
struct Refusal {
  const char* name;
  // Counted from the start of the file; both offsets used below lie in SQLite's header on page 1,
  // so the rows themselves stay readable.
  size_t offset;
  char byte;
  const char* reason;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedFile : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedFile, IsSetAsideAndItsKeysAreCarriedIntoAFreshFile) {
  TempDir dir;
  {
    // The block closes the store, so both keys are in the file before its bytes are read and one
    // of them is changed.
    auto s = SettingsStore::open(dir.path);
    s->setInt(keys::p_Cash, 123456);
    s->setString(keys::lastTime, "2026-12-24T08:00:00");
  }
  std::string bytes = readFile(dir.file("settings.db"));
  bytes[GetParam().offset] = GetParam().byte;
  writeFile(dir.file("settings.db"), bytes);

  test::LogCapture log;
  setLogToStderr(false);
  auto s = SettingsStore::open(dir.path);
  setLogToStderr(true);
  ASSERT_EQ(log.lines.size(), 1u);
  const std::string& line = log.lines[0];
  EXPECT_NE(line.find(" cannot be used (" + std::string(GetParam().reason)), std::string::npos) << line;
  // The count is that of the two keys written above, so nothing was dropped on the way.
  EXPECT_NE(line.find("carried its 2 keys into a fresh file"), std::string::npos) << line;
  ASSERT_TRUE(s->isPersistent());
  // The refusal concerns the old file alone: the store now works on the fresh one and has no
  // reason not to save.
  EXPECT_EQ(s->readOnlyReason(), "");
  // Compared inside EXPECT_TRUE so that a failure prints the message and not two whole binary
  // files.
  EXPECT_TRUE(readFile(s->setAsidePath()) == bytes) << "the refused file is kept as it was";
  EXPECT_EQ(s->getInt(keys::p_Cash), 123456);
  EXPECT_EQ(s->getString(keys::lastTime), "2026-12-24T08:00:00");
  s->setInt(keys::p_Cash, 100);
  ASSERT_TRUE(s->flush());
  s.reset();
  auto again = SettingsStore::open(dir.path);
  // 100 and not 123456: the next start reads the fresh file and does not carry the old keys over
  // again, while lastTime, which was only carried, is still there.
  EXPECT_EQ(again->getInt(keys::p_Cash), 100);
  EXPECT_EQ(again->getString(keys::lastTime), "2026-12-24T08:00:00");
  EXPECT_EQ(again->setAsidePath(), "") << "the fresh file is used as it is";
}

// Byte 60 is the highest of the four that hold SQLite's user version, so 0x40 there gives a number
// of at least 0x40000000. Byte 18 is the format version needed for writing; SQLite knows 1 and 2,
// and opens a file marked 3 for reading only.
INSTANTIATE_TEST_SUITE_P(Kinds, RefusedFile,
                         ::testing::Values(Refusal{"NewerFormat", 60, '\x40', "written by a newer version"},
                                           Refusal{"ReadOnlyFormat", 18, '\x03', "the file is read-only"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder, a link to nothing or a pipe under the file's name: set aside at once (a pipe is never
// opened: that would wait for a writer for ever), and a fresh file saves. In a child with an
// alarm, so that a hang fails the test instead of stalling the run.
TEST(SettingsStore, SomethingOtherThanAFileUnderItsNameIsSetAside) {
  struct Case {
    const char* name;
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"folder", "it is a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"dangling link", "it is a link to nothing",
       [](const std::string& p) { std::filesystem::create_symlink(p + ".gone/settings.db", p); }},
      {"pipe", "it is a pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    c.make(dir.file("settings.db"));
    // A failed EXPECT in the child would not reach the parent, so the body returns its finding as
    // text. inChild ends the child with _exit, so the child does not run the destructor of the
    // parent's TempDir.
    std::string report = test::inChild([&]() -> std::string {
      // If open hangs, the signal ends the child after 20 seconds. inChild then adds the child's
      // status to the report, which is no longer empty and fails the check.
      alarm(20);
      test::LogCapture log;
      auto s = SettingsStore::open(dir.path);
      if (!s->isPersistent() || !s->readOnlyReason().empty()) return "no fresh file: " + s->readOnlyReason();
      if (log.lines.size() != 1 || log.count(std::string("is damaged (") + c.what + "); moved it to") != 1)
        return "expected one line saying so, got " + (log.lines.empty() ? std::string("none") : log.lines[0]);
      // symlink_status looks at the entry itself. Following it would report the dangling link as
      // not found even when it was kept correctly.
      auto type = std::filesystem::symlink_status(s->setAsidePath()).type();
      if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular)
        return "what stood there is not kept aside as it was";
      s->setInt(keys::p_Cash, 5);
      if (!s->flush()) return "the fresh file does not save";
      // Destroys the first store before a new one reads the file, so that the 5 can only come from
      // disk.
      s.reset();
      return SettingsStore::open(dir.path)->getInt(keys::p_Cash) == 5 ? "" : "the save is not read back";
    });
    EXPECT_EQ(report, "");
  }
}

// When nothing can be set aside (a read-only folder) and nothing read, progress is not saved,
// and every flush with changes says so by failing.
TEST(SettingsStore, ADamagedFileThatCannotBeSetAsideIsNeverSavedToSilently) {
  TempDir dir;
  writeFile(dir.file("settings.db"), "garbage\n" + std::string(3000, '\x5a'));
  // Comes after the garbage is written, because mode 0555 allows no new, renamed or removed
  // entries: open can read the file but neither move it nor put a fresh one beside it.
  ASSERT_EQ(chmod(dir.path.c_str(), 0555), 0);
  std::string report = test::inChild([&]() -> std::string {
    // Root is not held back by the folder's mode. The user is lowered inside the child, so the
    // parent keeps its rights for the cleanup.
    if (std::string why = test::dropRoot(); !why.empty()) return why;
    test::LogCapture log;
    auto s = SettingsStore::open(dir.path);
    if (s->readOnlyReason().find("cannot be moved aside") == std::string::npos)
      return "readOnlyReason: " + s->readOnlyReason();
    if (log.count("progress will not be saved this run") != 1) return "no line saying progress will not be saved";
    s->setInt(keys::p_Cash, 1);
    // The write is accepted in memory, but flush must return false and saveFailing must turn true,
    // so a caller can tell the player.
    if (s->flush() || !s->saveFailing()) return "a flush claimed success";
    return "";
  });
  // Gives the write permission back so that TempDir can remove the folder's contents.
  chmod(dir.path.c_str(), 0755);
  EXPECT_EQ(report, "");
}

TEST(SettingsStore, AFileOfTheEarlierJournalFormatIsReadAndKept) {
  TempDir dir;
  // Builds the table by hand in write-ahead mode, which SQLite records in the file, so the store
  // meets it on opening.
  runSql(dir.file("settings.db"),
         "PRAGMA journal_mode=WAL; CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
         "INSERT INTO settings VALUES('p_Cash', 7); PRAGMA user_version=1;");
  {
    auto s = SettingsStore::open(dir.path);
    EXPECT_EQ(s->getInt(keys::p_Cash), 7);
    EXPECT_TRUE(s->readOnlyReason().empty());
    s->setInt(keys::p_Cash, 8);
    ASSERT_TRUE(s->flush());
  }
  // After the store has closed, no side file may be left: the saved 8 has to be in settings.db
  // itself.
  EXPECT_FALSE(std::filesystem::exists(dir.file("settings.db-wal")));
  EXPECT_EQ(SettingsStore::open(dir.path)->getInt(keys::p_Cash), 8);
}

// Rows the store never writes (found by fuzzing a damaged file): a blob key that reads like a
// text one, a key with a NUL inside, values out of range. Each is skipped with a line, and a
// value the game then saves under that name is what the next start reads.
TEST(SettingsStore, RowsItNeverWritesAreSkippedAndDoNotHideWhatIsSavedLater) {
  TempDir dir;
  // Of the five rows three are dropped: the blob key, 5000000000, which is above the int limit of
  // 2147483647, and 0.5, which is neither an int nor a string. The two SFX rows are both kept.
  runSql(dir.file("settings.db"),
         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; PRAGMA user_version=1;"
         "INSERT INTO settings VALUES(CAST('p_Cash' AS BLOB), 50000), ('SFX' || char(0) || 'x', 1),"
         "('level_Unlocked', 5000000000), ('Music', 0.5), ('SFX', 0);");
  std::vector<std::string> lines;
  int sink = addLogSink([&](std::string_view l) { lines.emplace_back(l); });
  setLogToStderr(false);
  {
    auto s = SettingsStore::open(dir.path);
    EXPECT_FALSE(s->hasKey(keys::p_Cash)) << "the blob key is not the store's";
    EXPECT_FALSE(s->hasKey(keys::level_Unlocked));
    EXPECT_EQ(s->getInt(keys::SFX), 0) << "a key with a NUL inside is a key of its own";
    // The length 5 is needed: built from the literal alone, the string would end at the NUL and
    // ask for plain SFX, which holds 0.
    EXPECT_EQ(s->getInt(std::string("SFX\0x", 5)), 1);
    // In SQLite a blob never equals a text, so the odd row does not clash with this key under the
    // primary key. The last check makes sure that the next start reads 1234 and not 50000.
    s->setInt(keys::p_Cash, 1234);
    ASSERT_TRUE(s->flush());
  }
  setLogToStderr(true);
  removeLogSink(sink);
  auto said = [&](const char* what) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != l.npos; });
  };
  EXPECT_EQ(said("key \"p_Cash\" is not text"), 1);
  EXPECT_EQ(said("ignored key \"level_Unlocked\""), 1);
  EXPECT_EQ(said("ignored key \"Music\""), 1);
  // One line per dropped row and no more: the NUL key, the flush and the closing of the store add
  // none.
  EXPECT_EQ(lines.size(), 3u);
  EXPECT_EQ(SettingsStore::open(dir.path)->getInt(keys::p_Cash), 1234);
}

TEST(SettingsStore, UnusableFolderFallsBackToMemoryWithALogLine) {
  TempDir dir;
  writeFile(dir.file("plain-file"), "x");
  std::vector<std::string> lines;
  int sink = addLogSink([&](std::string_view l) { lines.emplace_back(l); });
  setLogToStderr(false);
  // A path below a plain file cannot be created by any user, root included, so no child process
  // with a lowered user is needed here.
  auto s = SettingsStore::open(dir.file("plain-file") + "/sub");
  setLogToStderr(true);
  removeLogSink(sink);
  EXPECT_FALSE(s->isPersistent());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Cannot create settings folder"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("progress will not be saved this run"), std::string::npos) << lines[0];
  EXPECT_NE(s->readOnlyReason(), "");
  // The game can go on: values are still kept and read in memory, and only the flush reports that
  // they will not last.
  s->setInt(keys::SFX, 1);
  EXPECT_EQ(s->getInt(keys::SFX), 1);
  EXPECT_FALSE(s->flush()) << "nothing is saved: the flush says so";
  EXPECT_TRUE(s->saveFailing());
  // The file that stood in the way must not be replaced or written to.
  EXPECT_EQ(readFile(dir.file("plain-file")), "x");
}

}  // namespace
}  // namespace gp
