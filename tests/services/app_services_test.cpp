// App services: every call recorded and traced, links checked and started without a shell,
// the API level, and the facade that finds the current world's services.
#include "engine/services/app_services.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/services/call_record.h"
#include "tests/settings/temp_dir.h"
#include "tests/support/fixture.h"

namespace gp {
namespace {

using nlohmann::json;

// Records what would be started instead of starting it (or starts it and keeps the pid).
class RecordingApp : public AppServices {
 public:
  // Each entry is a whole argument vector as openURL built it, program name first, so a test can
  // compare the split into arguments and not just a joined text.
  std::vector<std::vector<std::string>> launches;
  bool reallyStart = false;
  // Filled on real starts alone, failures included as -1. A positive entry is a child process that
  // the test has to wait for.
  std::vector<int> pids;

 protected:
  // Records before deciding whether to start, so launches also holds starts that fail. The -1
  // given without reallyStart is what the real launch returns for a missing opener; the "Could not
  // start" line comes from the real launch, so the stubbed path leaves logs empty.
  int launch(const std::vector<std::string>& argv) override {
    launches.push_back(argv);
    if (!reallyStart) return -1;
    int pid = AppServices::launch(argv);
    pids.push_back(pid);
    return pid;
  }
};

class AppServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogToStderr(false);
    // The sink captures this fixture, so TearDown must remove it before logs is destroyed. Each
    // line is copied into a string because the view need not outlive the call.
    sink = addLogSink([this](std::string_view l) { logs.emplace_back(l); });
  }
  void TearDown() override {
    removeLogSink(sink);
    setLogToStderr(true);
  }
  // Keeps the order of the trace, so back() is the newest app call and the size can be compared
  // with the number of calls made.
  std::vector<json> appCalls() const {
    std::vector<json> out;
    for (auto& e : f.eventsOf("call"))
      if (e["service"] == "app") out.push_back(e);
    return out;
  }
  test::Fixture f;
  std::vector<std::string> logs;
  int sink = 0;
};

TEST_F(AppServicesTest, EveryCallIsRecordedAndTraced) {
  struct Case {
    std::function<void(AppServices&)> call;
    const char* recorded;
    // Leaves out the service, which is "app" in each case and is added in the loop, and the fields
    // t, frame and event, which the loop checks by presence.
    json traced;  // the trace event's operation and value
  };
  // Order matters at the end: the share line is later read as logs.back(), so cases placed after
  // share must not log. apiLevel and preventScreenSleep qualify, the first because the fixture has
  // a level set.
  const Case cases[] = {
      {[](AppServices& a) { a.openURL("https://example.com/store/apps/details?id=io.glidepath.game"); },
       "openURL https://example.com/store/apps/details?id=io.glidepath.game",
       {{"operation", "openURL"}, {"value", "https://example.com/store/apps/details?id=io.glidepath.game"}}},
      {[](AppServices& a) { a.openURL("javascript:alert(1)"); }, "openURL javascript:alert(1)",
       {{"operation", "openURL"}, {"value", "javascript:alert(1)"}}},
      {[](AppServices& a) { a.quit(); }, "quit", {{"operation", "quit"}}},
      {[](AppServices& a) { a.analyticsFlush(); }, "analyticsFlush", {{"operation", "analyticsFlush"}}},
      {[](AppServices& a) { a.share("Glidepath\nhttps://example.com"); }, "share Glidepath\nhttps://example.com",
       {{"operation", "share"}, {"value", "Glidepath\nhttps://example.com"}}},
      {[](AppServices& a) { a.apiLevel(); }, "apiLevel", {{"operation", "apiLevel"}}},
      {[](AppServices& a) { a.preventScreenSleep(true); }, "preventScreenSleep true",
       {{"operation", "preventScreenSleep"}, {"value", true}}},
  };
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    c.call(appServices(*f.world));
    ++n;
    // Exactly one record and one trace event per call, the refused javascript: address included.
    // ASSERT stops here because back() on an empty vector is undefined.
    ASSERT_EQ(f.app.calls.size(), n);
    EXPECT_EQ(f.app.calls.back(), c.recorded);
    auto traced = appCalls();
    ASSERT_EQ(traced.size(), n);
    json want = c.traced;
    want["service"] = "app";
    json got = traced.back();
    // These fields must exist but their values are not pinned. Once they are erased, the
    // comparison is of whole objects, so an unexpected extra field in the event fails too.
    for (const char* k : {"t", "frame", "event"}) {
      EXPECT_TRUE(got.contains(k)) << k;
      got.erase(k);
    }
    EXPECT_EQ(got, want);
  }
  EXPECT_TRUE(f.app.quitRequested());
  EXPECT_EQ(logs.back().rfind("share (no share sheet on this platform): Glidepath", 0), 0u) << logs.back();
}

TEST_F(AppServicesTest, OnlyWebAndStoreAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  // The refused half covers a scheme outside the list, an argument that reads as an option, a
  // scheme with nothing after it, a space, a newline and the empty string. The upper-case entry
  // shows that the scheme is matched without regard to case.
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com/", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"market://details?id=io.glidepath.game", true},
      {"https://example.com/?q=a;b&c=$(x)", true},  // shell characters are only characters here
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"--help", false},
      {"https://", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nrm", false},
      {"", false},
  };
  RecordingApp app;
  // Links are off until this call; the headless object further down leaves them off and must start
  // nothing.
  app.setOpensLinks(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    size_t before = app.launches.size();
    logs.clear();
    app.openURL(c.url);
    EXPECT_EQ(AppServices::isOpenableURL(c.url), c.opened);
    if (c.opened) {
      ASSERT_EQ(app.launches.size(), before + 1);
      // Exactly two elements: the address stays one argument, unchanged, whatever characters it
      // holds.
      EXPECT_EQ(app.launches.back(), (std::vector<std::string>{"xdg-open", c.url}));
      EXPECT_TRUE(logs.empty());
    } else {
      EXPECT_EQ(app.launches.size(), before);
      ASSERT_EQ(logs.size(), 1u);
      EXPECT_NE(logs[0].find("openURL refused"), std::string::npos) << logs[0];
    }
  }
  EXPECT_EQ(app.calls.size(), std::size(cases)) << "refused calls are recorded too";

  RecordingApp headless;  // links off: recorded, never started
  headless.openURL("https://example.com/");
  EXPECT_TRUE(headless.launches.empty());
  EXPECT_EQ(headless.calls, (std::vector<std::string>{"openURL https://example.com/"}));

  // A long run keeps the newest calls only.
  for (int i = 0; i < 1000; ++i) headless.openURL("https://example.com/" + std::to_string(i));
  // 1001 calls have been made by now. The lower bound lets the trimming drop old calls in blocks
  // of up to half the limit, not just one by one.
  EXPECT_LE(headless.calls.size(), kRecordedCalls);
  EXPECT_GE(headless.calls.size(), kRecordedCalls / 2);
  EXPECT_EQ(headless.calls.back(), "openURL https://example.com/999");
}

TEST_F(AppServicesTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  test::TempDir dir;
  std::string out = dir.file("args.txt");
  std::string marker = dir.file("MARK");
  std::string opener = dir.file("xdg-open");
  {
    // The inner block closes the stream before the script is started: its text must be on disk,
    // and Linux refuses to execute a file still open for writing. The script writes its argument
    // count on one line and its first argument on the next.
    std::ofstream s(opener);
    s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << "'\n";
  }
  ::chmod(opener.c_str(), 0755);
  // Holds three ways to make a shell run touch: after a semicolon, in $( ) and in backquotes.
  // ${IFS} stands in for the space, because a real space would have the address refused before any
  // launch.
  std::string url = "https://example.com/?a=1;touch${IFS}" + marker + "&b=$(touch${IFS}" + marker + ")'\"`touch${IFS}" +
                    marker + "`";
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  // With the temporary folder as the whole search path, xdg-open can only be the script above. The
  // script still runs, as its interpreter is named by a full path.
  setenv("PATH", dir.path.c_str(), 1);
  RecordingApp app;
  app.reallyStart = true;
  app.setOpensLinks(true);
  app.openURL(url);
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_EQ(app.pids.size(), 1u) << ::testing::PrintToString(logs);
  ASSERT_GT(app.pids[0], 0);
  int status = 0;
  // Waiting first guarantees that the script has finished writing args.txt before it is read, and
  // it reaps the child.
  ASSERT_EQ(waitpid(app.pids[0], &status, 0), app.pids[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(std::filesystem::exists(marker)) << "a shell ran the address";

  // A missing opener is a log line, not a failure of the game.
  setenv("PATH", dir.file("nowhere").c_str(), 1);
  logs.clear();
  app.openURL("https://example.com/");
  setenv("PATH", savedPath.c_str(), 1);
  // The same object is used again, so the failed start is the second entry, after the pid of the
  // first.
  ASSERT_EQ(app.pids.size(), 2u);
  EXPECT_EQ(app.pids[1], -1);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].rfind("Could not start xdg-open", 0), 0u) << logs[0];
}

TEST_F(AppServicesTest, ApiLevelIsTheDesktopSettingOrNothingWithALogLine) {
  EXPECT_EQ(f.app.apiLevel(), 30) << "desktop default";
  f.app.setApiLevel(22);
  EXPECT_EQ(f.app.apiLevel(), 22);
  EXPECT_TRUE(logs.empty());
  f.app.setApiLevel(std::nullopt);
  EXPECT_EQ(f.app.apiLevel(), std::nullopt);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "apiLevel: the operating system's API level is not available");
}

TEST_F(AppServicesTest, TheFacadeUsesTheWorldsServicesOrADoNothingOne) {
  EXPECT_EQ(&appServices(*f.world), &f.app);
  // Only the world's pointer is cleared; f.app itself lives on in the fixture, so its empty call
  // list can prove that the fallback took the call.
  f.world->services().app = nullptr;
  AppServices& fallback = appServices(*f.world);
  EXPECT_NE(&fallback, &f.app);
  fallback.openURL("https://example.com/");  // opens nothing: links are off
  EXPECT_TRUE(f.app.calls.empty());
  EXPECT_EQ(fallback.identifier(), "io.glidepath.game");
  EXPECT_EQ(fallback.productName(), "Glidepath");
}

}  // namespace
}  // namespace gp
