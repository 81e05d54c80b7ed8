// Golden replays: recordings of real play (tests/golden/NAME.rec) replay to the trace checked in
// beside them (NAME.trace), line for line. A change that makes the game play differently shows
// here; when it is meant, tools/update_goldens.sh records and traces the goldens again (it runs
// this test with GP_UPDATE_GOLDENS=1, which writes the traces instead of comparing them).
//
// What is not the game's behaviour is taken out of the traces first: the folders of the run and
// the line that names another build than the one that recorded. The replays run in another time
// zone and language than the recordings were made in.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/app/run_binary.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

std::string goldenDir() { return std::string(GP_SOURCE_DIR) + "/tests/golden"; }

std::vector<std::string> goldenNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(goldenDir(), ec))
    if (e.path().extension() == ".rec") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

void replaceAll(std::string& s, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}

// The trace as the golden keeps it.
std::string normalised(const std::string& trace, const std::string& runDir) {
  std::string assets = std::getenv("GP_ASSET_DIR") ? std::getenv("GP_ASSET_DIR") : "";
  std::istringstream in(trace);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.find("\"event\":\"log\"") != std::string::npos &&
        line.find("\"text\":\"Replaying a recording of glidepath ") != std::string::npos)
      continue;
    replaceAll(line, runDir, "<run>");
    replaceAll(line, assets, "<assets>");
    replaceAll(line, GP_SOURCE_DIR, "<source>");
    out += line + "\n";
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class GoldenReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenReplay, SameTrace) {
  const std::string name = GetParam(), base = goldenDir() + "/" + name;
  test::TempDir dir;
  auto r = test::runGame({"--headless", "--data-dir", dir.file("data"), "--replay", base + ".rec", "--trace",
                          dir.file("trace.jsonl")},
                         // Recorded in UTC: the replay keeps to the recording's zone.
                         {"TZ=<-07>7", "LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8"});
  ASSERT_EQ(r.exitCode, 0) << name << ".rec does not replay:\n" << r.output;
  const std::string got = normalised(test::readFile(dir.file("trace.jsonl")), dir.path);
  ASSERT_GT(got.size(), 0u) << "no trace";
  if (std::getenv("GP_UPDATE_GOLDENS")) {
    test::writeFile(base + ".trace", got);
    std::printf("golden %s: %zu trace lines\n", name.c_str(), lines(got).size());
    return;
  }
  const std::string want = test::readFile(base + ".trace");
  if (got == want) return;
  // Where it parts: the first line that differs, and the whole replay's trace to compare.
  const std::string kept = "golden-" + name + ".trace";
  test::writeFile(kept, got);
  auto a = lines(want), b = lines(got);
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  ADD_FAILURE() << name << ".rec replays to another trace from line " << i + 1 << " (of " << a.size() << " expected, "
                << b.size() << " now)\n  expected: " << (i < a.size() ? a[i] : "(end)")
                << "\n  now:      " << (i < b.size() ? b[i] : "(end)") << "\nThe whole trace is in "
                << fs::absolute(kept).string()
                << ". If the game is meant to play differently, run tools/update_goldens.sh and commit the goldens "
                   "with the change.";
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenReplay, ::testing::ValuesIn(goldenNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// An empty folder or a missing trace would make the goldens pass by checking nothing.
TEST(GoldenReplays, EveryRecordingHasItsTrace) {
  auto names = goldenNames();
  EXPECT_GE(names.size(), 5u);
  for (const auto& n : names) EXPECT_TRUE(fs::exists(goldenDir() + "/" + n + ".trace")) << n;
}

}  // namespace
}  // namespace gp
