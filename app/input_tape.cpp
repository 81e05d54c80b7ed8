/*
 * Writes a run of the game to a line-based text file and reads such a file back for replay. While
 * recording, openForWrite puts down the start state, action() collects the actions of the coming
 * frame, frame() writes them followed by the frame time, and checkpoint() adds the game's state
 * after that frame. The destructor closes the file with a frame count and a running checksum. For
 * replay, load() hands the whole text to parseRecording, which accepts it only if every line and
 * the end line check out, and nextFrame() then gives out one frame per call. Writer and parser
 * must agree on line order, number spelling and checksum, so a change to one needs the same change
 * in the other.
 */
#include "app/input_tape.h"

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/numbers.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/progress/mission_table.h"

namespace gp {
namespace {
constexpr const char* kMagic = "glidepath-recording";
// The writer always uses this format. A new kind of line needs a higher number here and a `format
// >=` test in parseRecording, so that older recordings still read.
constexpr int kFormat = 5;
constexpr int kOldestFormat = 2;  // 4: no screen; 3: no zone and no checkpoints; 2: no "ad" actions
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull, kFnvPrime = 0x100000001b3ull;

// FNV-1a: xor the byte in, then multiply, wrapping modulo 2^64. It takes the hash so far, so calls
// chain: hashing "ab" gives the same as hashing "a" and passing the result on with "b".
uint64_t fnv(uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) h = (h ^ c) * kFnvPrime;
  return h;
}

// Hexadecimal floats spell the binary value exactly (0.5 is 0x1p-1), so a replay steps with the
// same bits as the recorded run; a rounded decimal could make it drift.
std::string hexFloat(float dt) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", double(dt));
  return buf;
}

std::string hex64(uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

// A frame time exactly as the writer writes it: cut or hand-edited numbers do not read back.
bool parseFrameTime(const std::string& s, float& out) {
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The end
  // pointer test refuses trailing characters.
  if (s.empty() || end != s.c_str() + s.size() || !(d >= 0 && d <= 10)) return false;
  out = float(d);
  // The first test refuses values a float cannot hold exactly, the second any other spelling of a
  // good one: "0.5" is refused because the writer gives the hexadecimal form.
  return double(out) == d && hexFloat(out) == s;
}

// JSON escapes newlines and quotes in keys and texts, so an entry stays on one line whatever it
// holds.
std::string settingLine(const SettingsStore::Entry& e) {
  nlohmann::json j = nlohmann::json::array({e.key});
  if (e.type == SettingsStore::Type::Int)
    j.push_back(e.intValue);
  else
    j.push_back(e.textValue);
  return "setting " + j.dump();
}

// The checkpoint's words after "c ", as checkpointText writes them.
bool parseCheckpoint(std::string_view text, Checkpoint& c) {
  std::vector<std::string> w;
  // The loop runs while pos <= size, so a trailing space yields an empty last word; doubled spaces
  // yield empty words as well and spoil the count of ten.
  for (size_t pos = 0; pos <= text.size();) {
    size_t sp = text.find(' ', pos);
    if (sp == std::string_view::npos) sp = text.size();
    w.emplace_back(text.substr(pos, sp - pos));
    pos = sp + 1;
  }
  if (w.size() != 10) return false;
  auto [p, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), c.stored, 16);
  if (!parseInt(w[0], c.second) || !parseInt(w[1], c.scene) || ec != std::errc() || p != w[2].data() + w[2].size() ||
      !parseInt(w[3], c.cash) || !parseInt(w[4], c.lives))
    return false;
  // A "-" in the aircraft's place means no player aircraft. The four words after it are not parsed
  // here; the comparison with checkpointText below makes sure they are dashes too.
  c.flying = w[5] != "-";
  if (c.flying && !(parseInt(w[5], c.aircraft) && parseFloat(w[6], c.x) && parseFloat(w[7], c.y) &&
                    parseFloat(w[8], c.z) && parseFloat(w[9], c.speed)))
    return false;
  return checkpointText(c) == text;  // exactly as written: no edited or cut numbers
}

bool parseSetting(std::string_view text, SettingsStore::Entry& e) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // With exceptions turned off in the parse call, malformed JSON comes back as a discarded value,
  // so it has to be tested before anything is read from it.
  if (j.is_discarded() || !j.is_array() || j.size() != 2 || !j[0].is_string() || j[0].get<std::string>().empty())
    return false;
  e.key = j[0].get<std::string>();
  if (j[1].is_number_integer()) {
    int64_t v = j[1].get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    e.type = SettingsStore::Type::Int;
    e.intValue = int32_t(v);
    return true;
  }
  if (!j[1].is_string()) return false;
  e.type = SettingsStore::Type::String;
  e.intValue = 0;
  e.textValue = j[1].get<std::string>();
  return true;
}
}  // namespace

// Folds the entries into one number, in the order given: the same entries in another order hash
// differently. The "i" or "s" tag keeps the integer 1 apart from the text "1", and the zero bytes
// mark where a key and a value end. Their length is passed explicitly because a string_view made
// from "\0" alone would be empty.
uint64_t storedHash(const std::vector<SettingsStore::Entry>& entries) {
  uint64_t h = kFnvOffset;
  for (const auto& e : entries) {
    h = fnv(fnv(h, e.key), std::string_view("\0", 1));
    h = e.type == SettingsStore::Type::Int ? fnv(fnv(h, "i"), std::to_string(e.intValue)) : fnv(fnv(h, "s"), e.textValue);
    h = fnv(h, std::string_view("\0", 1));
  }
  return h;
}

// Gives ten words in both cases, five for the game and five for the aircraft or dashes in their
// place, which is the count parseCheckpoint insists on.
std::string checkpointText(const Checkpoint& c) {
  std::string s = std::to_string(c.second) + " " + std::to_string(c.scene) + " " + hex64(c.stored) + " " +
                  std::to_string(c.cash) + " " + std::to_string(c.lives);
  if (!c.flying) return s + " - - - - -";
  s += " " + std::to_string(c.aircraft);
  for (float v : {c.x, c.y, c.z, c.speed}) s += " " + formatFloat(v);
  return s;
}

// Names the first difference only, or returns "" when there is none. The readable values come
// first and the stored hash last, since a hash can tell that something differs but not what.
// Floats are compared exactly, as a replay should reproduce them bit for bit; `second` is not
// compared.
std::string checkpointDifference(const Checkpoint& now, const Checkpoint& rec) {
  auto both = [](const std::string& a, const std::string& b) { return a + ", recorded " + b; };
  auto at = [](const Checkpoint& c) {
    return "(" + formatFloat(c.x) + ", " + formatFloat(c.y) + ", " + formatFloat(c.z) + ")";
  };
  if (now.scene != rec.scene) return both("the scene is " + std::to_string(now.scene), std::to_string(rec.scene));
  if (now.cash != rec.cash) return both("cash is " + std::to_string(now.cash), std::to_string(rec.cash));
  if (now.lives != rec.lives) return both("lives are " + std::to_string(now.lives), std::to_string(rec.lives));
  if (now.flying != rec.flying)
    return now.flying ? "a player aircraft flies, the recording had none" : "no player aircraft, the recording had one";
  if (now.flying && now.aircraft != rec.aircraft)
    return both("aircraft " + std::to_string(now.aircraft) + " flies", std::to_string(rec.aircraft));
  if (now.flying && (now.x != rec.x || now.y != rec.y || now.z != rec.z))
    return both("the aircraft is at " + at(now), at(rec));
  if (now.flying && now.speed != rec.speed)
    return both("the aircraft's speed is " + formatFloat(now.speed), formatFloat(rec.speed));
  if (now.stored != rec.stored) return "the stored values differ (" + both(hex64(now.stored), hex64(rec.stored)) + ")";
  return "";
}

std::optional<Recording> parseRecording(std::string_view text, const std::string& file, std::string& error) {
  size_t n = 0;  // the line being read, from 1
  auto fail = [&](const std::string& what) -> std::optional<Recording> {
    error = file + ":" + std::to_string(n) + ": " + what;
    return std::nullopt;
  };
  size_t pos = 0;
  std::string_view line;
  // The next line (without its newline); false at the end of the text.
  auto next = [&]() {
    if (pos >= text.size()) return false;
    size_t nl = text.find('\n', pos);
    line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++n;
    return true;
  };
  uint64_t sum = kFnvOffset;
  // Adds the current line and its newline to the checksum, just as InputTape::put does when
  // writing. Every accepted line before the end line must pass through here once, or the sums will
  // not match.
  auto take = [&] { sum = fnv(fnv(sum, line), "\n"); };
  // "KEY VALUE" header lines in their fixed order.
  auto field = [&](const char* key, std::string& value) {
    if (!next()) {
      ++n;  // the line that is missing
      return false;
    }
    std::string_view k(key);
    // A key without a value is accepted as an empty one, for "ads" without options; callers that
    // need a value test for it themselves.
    if (line == k) {
      value.clear();
    } else if (line.size() > k.size() && line.substr(0, k.size()) == k && line[k.size()] == ' ') {
      value = std::string(line.substr(k.size() + 1));
    } else {
      return false;
    }
    take();
    return true;
  };

  n = 1;
  if (text.empty()) return fail("empty: not a glidepath recording");
  next();
  n = 1;
  // Said in words: a raw carriage return in the message would overwrite the line on a terminal.
  if (!line.empty() && line.back() == '\r')
    return fail("CRLF line ends (changed by an editor or a transfer?): a recording's lines end with LF only");
  std::string magic = std::string(kMagic) + " ";
  if (line.substr(0, magic.size()) != magic) return fail("not a glidepath recording");
  int format = 0;
  if (!parseInt(std::string(line.substr(magic.size())), format) || format < kOldestFormat || format > kFormat)
    return fail("a recording of format \"" + clipped(line.substr(magic.size())) + "\"; this game reads formats " +
                std::to_string(kOldestFormat) + " to " + std::to_string(kFormat));
  take();

  Recording r;
  RecordingStart& s = r.start;
  s.format = format;
  std::string v;
  int num = 0;
  if (!field("build", s.build) || s.build.empty()) return fail("expected \"build VERSION\"");
  const int lastScene = MissionTable::get().lastBuildIndex();
  if (!field("scene", v) || !parseInt(v, num) || num < 0 || num > lastScene)
    return fail("expected \"scene N\" (0.." + std::to_string(lastScene) + ")");
  s.scene = num;
  if (!field("aircraft", v) || !parseInt(v, num) || num < 0 || num > 6) return fail("expected \"aircraft N\" (0..6)");
  s.aircraft = num;
  if (!field("clock", v) || !parseInt64(v, s.clockMicros) || s.clockMicros < 0)
    return fail("expected \"clock MICROSECONDS\"");
  // The format test comes first, so for an older recording field() is not called and the line
  // stays unread for the next header key.
  if (format >= 4 && (!field("zone", s.zone) || s.zone.empty()))
    return fail("expected \"zone TZ\"");
  if (format >= 5 && (!field("screen", v) || !parseScreenSize(v, s.screenWidth, s.screenHeight)))
    return fail("expected \"screen WIDTH HEIGHT\" (" + std::to_string(kMinScreen) + ".." + std::to_string(kMaxScreen) +
                " pixels each)");
  if (!field("api-level", v) || !parseInt(v, num) || num < 1 || num > 1000)
    return fail("expected \"api-level N\" (1..1000)");
  s.apiLevel = num;
  if (!field("ads", s.ads)) return fail("expected \"ads [OPTIONS]\"");

  Recording::Frame current;
  bool inFrames = false;
  while (next()) {
    // Handled before take() below, so the end line is not part of the checksum it carries. For
    // "end 120 " and 16 hex digits, rest has 20 characters and sp is 3, which leaves 20 - 3 - 1 =
    // 16.
    if (line.substr(0, 4) == "end ") {
      std::string_view rest = line.substr(4);
      size_t sp = rest.find(' ');
      int64_t frames = -1;
      if (sp == std::string_view::npos || !parseInt64(rest.substr(0, sp), frames) || rest.size() - sp - 1 != 16)
        return fail("expected \"end FRAMES CHECKSUM\"");
      size_t counted = r.frames.size();
      if (frames != int64_t(counted))
        return fail("the end line counts " + std::to_string(frames) + " frames, the recording holds " +
                    std::to_string(counted));
      if (rest.substr(sp + 1) != hex64(sum)) return fail("the checksum does not match: the recording was changed");
      if (pos < text.size()) {
        ++n;
        return fail("text after the end line");
      }
      // Actions with no "f" line after them are not in the end line's count, so they are added
      // after that check. The frame time of -1, which no "f" line can hold, marks this frame as
      // one that is not stepped.
      if (!current.actions.empty()) {  // a last frame that ended the run before stepping
        current.dt = -1;
        r.frames.push_back(std::move(current));
      }
      return r;
    }
    take();
    if (line.substr(0, 8) == "setting ") {
      if (inFrames) return fail("a setting after the first frame");
      SettingsStore::Entry e;
      if (!parseSetting(line.substr(8), e)) return fail("expected setting [\"KEY\", INTEGER or \"TEXT\"]");
      s.settings.push_back(std::move(e));
    } else if (line.substr(0, 2) == "f ") {
      inFrames = true;
      if (!parseFrameTime(std::string(line.substr(2)), current.dt))
        return fail("bad frame time \"" + clipped(line.substr(2)) + "\" (a hexadecimal float from 0 to 10)");
      // An "f" line closes a frame: the "a" lines before it belong to it. `current` is then reset,
      // as it has been moved from.
      r.frames.push_back(std::move(current));
      current = Recording::Frame{};
    } else if (line.substr(0, 2) == "c " && format >= 4) {
      Checkpoint c;
      // At most one checkpoint per frame, and before any action of the next frame, because it
      // describes the state the frame just closed has left.
      if (r.frames.empty() || !current.actions.empty() || r.frames.back().check)
        return fail("a checkpoint goes right after a frame");
      if (!parseCheckpoint(line.substr(2), c)) return fail("bad checkpoint (c SECOND SCENE STORED CASH LIVES AIRCRAFT X Y Z SPEED)");
      r.frames.back().check = c;
    } else if (line.substr(0, 2) == "a ") {
      inFrames = true;
      ScriptAction a;
      // The action keeps its line number in the recording.
      a.line = int(n);
      std::string what;
      if (!parseAction(std::string(line.substr(2)), a, what)) return fail(what);
      if (a.verb == "ad" && format < 3) return fail("an \"ad\" action in a recording of format " + std::to_string(format));
      current.actions.push_back(std::move(a));
    } else {
      return fail("expected \"f DT\", \"a ACTION\" or the end line");
    }
  }
  // Points the message at the line where the end line should have been.
  ++n;
  return fail("the recording stops before its end line (cut short?)");
}

// The end line is written only if all writes so far succeeded; without it parseRecording refuses
// the file, so a broken recording cannot pass for a whole one. The kept actions are left out of
// the frame count, as the parser expects. The file is closed in any case, and an error that shows
// only then is still reported.
InputTape::~InputTape() {
  if (!out_) return;
  // Actions of a last frame that never ran (a quit) are kept, so a replay ends the same way.
  for (auto& a : pending_) put("a " + a);
  if (!writeFailed_ && std::fprintf(out_, "end %zu %s\n", framesWritten_, hex64(checksum_).c_str()) < 0) writeFailed();
  if (!writeFailed_ && std::fflush(out_) != 0) writeFailed();
  if (std::fclose(out_) != 0) writeFailed();
}

// Needs an open file; the callers check out_. After the first failure nothing more is written, and
// a line enters the checksum only once it has been handed to the stream.
void InputTape::put(const std::string& line) {
  if (writeFailed_) return;
  if (std::fputs(line.c_str(), out_) == EOF || std::fputc('\n', out_) == EOF) return writeFailed();
  checksum_ = fnv(fnv(checksum_, line), "\n");
}

// Logs the first failure only. It reads errno, so it must be called straight after the call that
// failed.
void InputTape::writeFailed() {
  if (writeFailed_) return;
  writeFailed_ = true;
  logLine("Recording: cannot write " + outFile_ + " (" + std::strerror(errno) + "): the recording is incomplete");
}

bool InputTape::openForWrite(const std::string& file, const RecordingStart& start, std::string& error) {
  out_ = std::fopen(file.c_str(), "w");
  outFile_ = file;
  if (!out_) {
    error = "cannot write the recording " + file;
    return false;
  }
  checksum_ = kFnvOffset;
  put(std::string(kMagic) + " " + std::to_string(kFormat));
  put("build " + start.build);
  put("scene " + std::to_string(start.scene));
  put("aircraft " + std::to_string(start.aircraft));
  put("clock " + std::to_string(start.clockMicros));
  // The parser refuses an empty zone, so one is always named.
  put("zone " + (start.zone.empty() ? std::string("UTC") : start.zone));
  put("screen " + std::to_string(start.screenWidth) + " " + std::to_string(start.screenHeight));
  put("api-level " + std::to_string(start.apiLevel));
  put(start.ads.empty() ? std::string("ads") : "ads " + start.ads);
  // Settings must come before the first frame; the parser refuses them later.
  for (const auto& e : start.settings) put(settingLine(e));
  return true;
}

// Held back until frame(), so an action that arrives between frame() and checkpoint() does not get
// between their two lines.
void InputTape::action(const ScriptAction& a) {
  if (out_) pending_.push_back(actionText(a));
}

void InputTape::frame(float dt) {
  if (!out_) return;
  for (auto& a : pending_) put("a " + a);
  pending_.clear();
  put("f " + hexFloat(dt));
  ++framesWritten_;
}

void InputTape::checkpoint(const Checkpoint& c) {
  if (out_) put("c " + checkpointText(c));
}

// The tape's recording is replaced only when the whole file parses; on failure the earlier one and
// its position stay.
bool InputTape::load(const std::string& file, std::string& error) {
  auto text = readTextFile(file);
  if (!text) {
    error = file + ": cannot be read";
    return false;
  }
  std::optional<Recording> r = parseRecording(*text, file, error);
  if (!r) return false;
  recording_ = std::move(*r);
  next_ = 0;
  return true;
}

// Moves the actions out, so a frame can be played only once per load. When the tape is done it
// returns 0 and leaves `actions` as it was; 0 is also a valid frame time, so ask done() for the
// end. check_ is set from each frame, which clears it for a frame without a checkpoint.
float InputTape::nextFrame(std::vector<ScriptAction>& actions) {
  if (done()) return 0;
  Recording::Frame& f = recording_.frames[next_++];
  actions = std::move(f.actions);
  check_ = f.check;
  return f.dt;
}

}  // namespace gp
