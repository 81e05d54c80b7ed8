// Recordings: what the writer writes reads back whole; anything else is refused with FILE:LINE.
#include <gtest/gtest.h>

#include "app/input_tape.h"
#include "engine/core/log.h"
#include "tests/app/run_binary.h"

namespace gp {
namespace {

// A recording written by the tape: two frames, an action, and a stored int and string.
std::string written(test::TempDir& dir) {
  // The fields have distinct, recognizable values, so the read-back test can tell if two were
  // swapped.
  RecordingStart start;
  start.build = "0.1.0";
  start.scene = 3;
  start.aircraft = 4;
  start.clockMicros = 1766562000123456;
  start.zone = "Europe/Berlin";
  start.screenWidth = 1920;
  start.screenHeight = 1080;
  start.ads = "fill=never";
  // Each entry has room for both an int and a text; the one its type does not use stays 0 or
  // empty.
  start.settings = {{"p_Cash", SettingsStore::Type::Int, 50000, ""}, {"AdStatus", SettingsStore::Type::String, 0, "true"}};
  {
    // The inner scope ends the tape before the file is read back. Nothing here finishes the
    // recording explicitly, so its end line depends on the tape being destroyed.
    InputTape tape;
    std::string err;
    // EXPECT and not ASSERT: gtest's fatal assertions work only in functions that return void.
    EXPECT_TRUE(tape.openForWrite(dir.file("r.rec"), start, err)) << err;
    tape.frame(1.0f / 60);
    ScriptAction a;
    a.verb = "stick";
    a.args = {"0.5", "-1"};
    // Order decides ownership. An action belongs to the frame written after it, a checkpoint to
    // the frame written before it, so both end up on the second frame.
    tape.action(a);
    tape.frame(1.0f / 30);
    Checkpoint c;
    // The stored value fills all 16 hex digits and has its top bit set, so reading it as a signed
    // 64-bit number would fail.
    c.second = 1, c.scene = 3, c.stored = 0xfedcba9876543210ull, c.cash = 50000, c.lives = 30000;
    c.flying = true, c.aircraft = 4, c.x = 1.5f, c.y = -2, c.z = 1e-3f, c.speed = 0.25f;
    tape.checkpoint(c);
  }
  return test::readFile(dir.file("r.rec"));
}

// The text with line `n` (from 1) replaced, or removed when `with` is null.
std::string withLine(const std::string& text, size_t n, const char* with) {
  std::string out, line;
  size_t i = 0, pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (++i == n) {
      if (with) out += std::string(with) + "\n";
    } else {
      out += line + "\n";
    }
  }
  return out;
}

TEST(Recording, WhatTheTapeWritesReadsBack) {
  test::TempDir dir;
  std::string err;
  auto r = parseRecording(written(dir), "r.rec", err);
  ASSERT_TRUE(r) << err;
  EXPECT_EQ(r->start.build, "0.1.0");
  EXPECT_EQ(r->start.scene, 3);
  EXPECT_EQ(r->start.aircraft, 4);
  EXPECT_EQ(r->start.clockMicros, 1766562000123456);
  EXPECT_EQ(r->start.ads, "fill=never");
  EXPECT_EQ(r->start.zone, "Europe/Berlin");
  EXPECT_EQ(r->start.screenWidth, 1920);
  EXPECT_EQ(r->start.screenHeight, 1080);
  ASSERT_EQ(r->start.settings.size(), 2u);
  EXPECT_EQ(r->start.settings[0].intValue, 50000);
  EXPECT_EQ(r->start.settings[1].textValue, "true");
  ASSERT_EQ(r->frames.size(), 2u);
  // Exact float equality is intended: frame times are stored in hexadecimal, such as 0x1.111112p-6
  // for 1/60, which loses no bits.
  EXPECT_EQ(r->frames[0].dt, 1.0f / 60);
  EXPECT_EQ(r->frames[1].dt, 1.0f / 30);
  ASSERT_EQ(r->frames[1].actions.size(), 1u);
  EXPECT_EQ(r->frames[1].actions[0].verb, "stick");
  EXPECT_FALSE(r->frames[0].check);
  ASSERT_TRUE(r->frames[1].check);
  // The five fields from the aircraft on are filled because the checkpoint is flying. Floats come
  // out in short form, so 1e-3f reads 0.001.
  EXPECT_EQ(checkpointText(*r->frames[1].check), "1 3 fedcba9876543210 50000 30000 4 1.5 -2 0.001 0.25");
}

// A full disk: the tape says once that the recording is incomplete instead of ending quietly.
TEST(Recording, AFullDiskIsSaidOnce) {
  std::vector<std::string> logs;
  // The sink outlives the tape's scope, so a message logged while the tape is being destroyed is
  // counted too.
  const int sink = addLogSink([&](std::string_view l) { logs.emplace_back(l); });
  {
    InputTape tape;
    std::string err;
    RecordingStart start;
    start.build = "0.1.0";
    // On Linux /dev/full opens normally and fails each write with "no space left", so opening must
    // succeed and the failure shows up only when the buffer is flushed.
    ASSERT_TRUE(tape.openForWrite("/dev/full", start, err)) << err;
    // One such line is 16 bytes, so 2000 of them make about 32 KB.
    for (int i = 0; i < 2000; ++i) tape.frame(1.0f / 60);  // past the stream's buffer
  }
  removeLogSink(sink);
  size_t said = 0;
  for (const std::string& l : logs)
    if (l.find("Recording: cannot write /dev/full") != std::string::npos) ++said;
  // Exactly one: zero would mean a silent loss, more would mean a message for each failed write.
  EXPECT_EQ(said, 1u);
}

TEST(Recording, AnythingButAWholeRecordingIsRefusedWithItsLine) {
  test::TempDir dir;
  const std::string good = written(dir);  // 16 lines: header 9, settings 2, f, a, f, c, end
  ASSERT_TRUE(good.find("\nend 2 ") != std::string::npos) << good;
  const std::string cut = good.substr(0, good.find("end 2"));
  struct Case {
    const char* name;
    std::string text;
    const char* where;  // "r.rec:LINE:"
    const char* what;
  } cases[] = {
      {"empty", "", "r.rec:1:", "empty"},
      {"foreign", "{\"objects\": []}\n", "r.rec:1:", "not a glidepath recording"},
      {"an older format", withLine(good, 1, "glidepath-recording 1"), "r.rec:1:", "format \"1\""},
      {"cut at a line end", cut, "r.rec:16:", "stops before its end line"},
      {"cut inside the header", good.substr(0, good.find("aircraft")), "r.rec:4:", "aircraft"},
      {"no time zone", withLine(good, 6, "zone"), "r.rec:6:", "zone TZ"},
      {"no screen", withLine(good, 7, nullptr), "r.rec:7:", "screen WIDTH HEIGHT"},
      {"a screen too small", withLine(good, 7, "screen 10 720"), "r.rec:7:", "screen WIDTH HEIGHT"},
      {"a screen cut in the middle", withLine(good, 7, "screen 1920"), "r.rec:7:", "screen WIDTH HEIGHT"},
      {"a frame time cut in the middle", withLine(cut, 12, "f 0x1"), "r.rec:12:", "bad frame time \"0x1\""},
      {"a frame time out of range", withLine(good, 12, "f 0x1.4p+4"), "r.rec:12:", "bad frame time"},
      {"a stick deflection out of float range", withLine(good, 13, "a stick 1e39 0"), "r.rec:13:", "float range"},
      {"a screen action out of range", withLine(good, 13, "a screen 1920 0"), "r.rec:13:", "screen W H"},
      {"a stored int out of range", withLine(good, 10, "setting [\"p_Cash\",5000000000]"), "r.rec:10:", "setting"},
      {"a scene out of range", withLine(good, 3, "scene 12"), "r.rec:3:", "scene N"},
      {"a checkpoint cut in the middle", withLine(good, 15, "c 1 3 fedcba98"), "r.rec:15:", "bad checkpoint"},
      {"a checkpoint's number edited", withLine(good, 15, "c 1 3 fedcba9876543210 50000 30000 4 1.50 -2 0.001 0.25"),
       "r.rec:15:", "bad checkpoint"},
      {"a checkpoint before any frame", withLine(good, 12, "c 1 3 fedcba9876543210 50000 30000 - - - - -"), "r.rec:12:",
       "right after a frame"},
      {"an edited frame", withLine(good, 14, "f 0x1.111112p-6"), "r.rec:16:", "checksum"},
      {"a frame count that does not match", withLine(good, 16, "end 3 0000000000000000"), "r.rec:16:", "counts 3"},
      {"text after the end", good + "f 0x1.111112p-6\n", "r.rec:17:", "after the end line"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(parseRecording(c.text, "r.rec", err)) << c.name;
    // rfind with position 0 matches only at the start, so the message has to open with the file
    // and line.
    EXPECT_EQ(err.rfind(c.where, 0), 0u) << c.name << ": " << err;
    EXPECT_NE(err.find(c.what), std::string::npos) << c.name << ": " << err;
  }
}

// The game refuses such a file with exit status 2 and names the file and line, before it opens
// any saves or starts a scene.
TEST(Recording, TheGameRefusesABadRecordingWithExitTwo) {
  test::TempDir dir;
  std::string good = written(dir);
  // One file fails only at its end and the other at its first line, so both the late and the early
  // refusal have to reach the exit status.
  test::writeFile(dir.file("cut.rec"), good.substr(0, good.find("end 2")));
  test::writeFile(dir.file("empty.rec"), "");
  for (const char* name : {"cut.rec", "empty.rec"}) {
    auto r = test::runGame({"--headless", "--data-dir", dir.file("data"), "--replay", dir.file(name)});
    EXPECT_EQ(r.exitCode, 2) << name << ": " << r.output;
    EXPECT_NE(r.output.find(dir.file(name) + ":"), std::string::npos) << r.output;
  }
  EXPECT_EQ(test::runGame({"--headless", "--replay", dir.file("cut.rec"), "--autopilot"}).exitCode, 2);
}

}  // namespace
}  // namespace gp
