// The game's JSON reader against nlohmann's parser: the same values (with the same number types)
// for every data file the game ships and for the edges of the grammar, and the same error
// where nlohmann refuses the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/json_text.h"
#include "engine/core/local_files.h"
#include "engine/core/resources.h"
#include "tests/app/run_binary.h"

namespace gp {
namespace {
using json = nlohmann::json;
using test::TempDir;

// The reader's result and nlohmann's, as text that tells 1 from 1.0 and 1u from 1; or the error.
std::string outcome(const std::string& text, bool ours) {
  try {
    json j = ours ? parseJson(text) : json::parse(text);
    return "value " + j.dump();
  } catch (const json::exception& e) {
    return std::string("error ") + e.what();
  }
}

TEST(JsonText, EveryShippedDataFileReadsAsNlohmannReadsIt) {
  const std::string dir = assetDir();
  ASSERT_FALSE(dir.empty());
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    auto text = readTextFile(entry.path().string());
    ASSERT_TRUE(text);
    json ours = parseJson(*text), theirs = json::parse(*text);
    EXPECT_EQ(ours.dump(), theirs.dump());
    ++files;
  }
  EXPECT_GT(files, 8) << "scenes and templates at least";
}

TEST(JsonText, GrammarEdgesGiveNlohmannsValuesAndErrors) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const std::string deeper = std::string(1100, '[') + std::string(1100, ']');  // past simdjson's 1024
  const std::string cases[] = {
      // numbers: the integer kinds, their limits, exponents, and what overflows or underflows
      "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
      "-9223372036854775809", "2.9", "-0.0", "1e2", "1E+2", "2.5e-3", "0.1e-310", "1e400", "123456789012345678901234",
      "01", "-", "1.", ".5", "1e", "+1", "0x10", "NaN", "Infinity", "9223372036854775807", "9223372036854775808",
      "-0e5", "[1, -0.0e0]", "1e-400", "4.9e-324",
      // strings: escapes, \u escapes and UTF-8 (nlohmann's own), control bytes and bad UTF-8 (refused)
      R"("plain")", R"("q\"b\\s\/n\nr\rt\tb\bf\f")", R"("\u00e9\ud83d\ude00")", "\"caf\xc3\xa9\"", "\"bad\x01\"",
      "\"bad\xff\"", R"("\x")", R"("open)", "\"\x7f\"", R"("\ud800")", R"("\udc00x")", R"("a\u0000b")",
      "\"\xc0\x80\"", "\"\xed\xa0\x80\"",
      // structure
      " { \"a\" : [ true , false , null ] , \"b\" : { } , \"c\" : [ ] } ", R"({"a":1,"a":2})", R"({"a":{"b":1},"a":[2]})", "[1,2,]", "[1 2]",
      R"({"a" 1})", R"({"a":1,})", "{1:2}", "[1] x", "", "   ", "tru", "nul", deep, deeper, "\xef\xbb\xbf{\"bom\":1}",
      std::string("[1,\0]", 5)};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size() > 40 ? text.substr(0, 40) + "..." : text);
    EXPECT_EQ(outcome(text, true), outcome(text, false));
  }
  // A refusal says where: the line and column of the fault (a scene's message adds its file).
  const std::string bad = outcome("{\n  \"a\": [1,\n    2,,3]\n}", true);
  EXPECT_NE(bad.find("parse error at line 3, column 7"), std::string::npos) << bad;
}

// Scene files are refused before parsing when they are nested too deep to copy safely (a scene
// nested 100,000 deep crashed the loader) or too large; brackets inside strings do not count.
TEST(JsonText, SceneFilesWithinTheirLimitsOnly) {
  EXPECT_EQ(jsonNestingProblem(R"({"a": [[{"b": "[[[[[[[[[[[[[[[[[[[["}]]})", 4), "");
  EXPECT_EQ(jsonNestingProblem(R"({"a": "\"[[[["})", 1), "");
  EXPECT_EQ(jsonNestingProblem("[[[[[]]]]]", 4), "nested deeper than 4 levels");
  TempDir d;
  const std::string deep = d.file("deep.json"), wide = d.file("wide.json");
  test::writeFile(deep, "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  test::writeFile(wide, "{\"objects\": [], \"pad\": \"" + std::string(kSceneFileLimits.maxBytes, ' ') + "\"}");
  std::string error;
  EXPECT_FALSE(readJsonFile(deep, kSceneFileLimits, error));
  EXPECT_EQ(error, "nested deeper than 64 levels");
  EXPECT_FALSE(readJsonFile(wide, kSceneFileLimits, error));
  EXPECT_NE(error.find("bytes; at most 16777216"), std::string::npos) << error;
  test::writeFile(deep, R"({"objects": []})");
  EXPECT_TRUE(readJsonFile(deep, kSceneFileLimits, error)) << error;
}

}  // namespace
}  // namespace gp
