#pragma once
// End-to-end helpers: run the built game headless with a script, read its trace, read stored
// settings back through `glidepath settings get`, and build a fixture asset folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/resources.h"
#include "tests/app/run_binary.h"

namespace gp::e2e {

using Json = nlohmann::json;
using Trace = std::vector<Json>;

inline Trace readTrace(const std::string& path) {
  Trace out;
  std::istringstream in(test::readFile(path));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(Json::parse(line));
  return out;
}

// One headless run in its own data folder.
struct GameRun {
  test::TempDir dir;
  test::RunResult result;
  Trace trace;
  std::string data() const { return dir.file("data"); }

  void go(const std::string& script, std::vector<std::string> extra = {}, std::vector<std::string> env = {}) {
    test::writeFile(dir.file("script.txt"), script);
    std::vector<std::string> args{"--headless", "--data-dir", data(), "--script", dir.file("script.txt"),
                                  "--trace", dir.file("trace.jsonl")};
    args.insert(args.end(), extra.begin(), extra.end());
    result = test::runGame(args, env);
    trace = readTrace(dir.file("trace.jsonl"));
  }
  // A stored int as the settings command prints it ("" when the key is absent).
  std::string setting(const std::string& key) const {
    auto r = test::runGame({"settings", "get", key, "--data-dir", data()});
    std::string s = r.output;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return r.exitCode == 0 ? s : "";
  }
  int settingInt(const std::string& key) const {
    std::string s = setting(key);
    return s.empty() ? -1 : std::atoi(s.c_str());
  }
};

// The first trace line matching, or nullptr.
inline const Json* find(const Trace& t, const std::function<bool(const Json&)>& pred) {
  for (const Json& j : t)
    if (pred(j)) return &j;
  return nullptr;
}
inline std::function<bool(const Json&)> active(const std::string& object, bool value) {
  return [=](const Json& j) { return j["event"] == "active" && j["object"] == object && j["value"] == value; };
}
inline std::function<bool(const Json&)> sceneLoaded(int index) {
  return [=](const Json& j) { return j["event"] == "scene" && j["index"] == index; };
}
inline std::function<bool(const Json&)> stored(const std::string& key) {
  return [=](const Json& j) { return j["event"] == "store" && j["key"] == key; };
}
inline std::function<bool(const Json&)> called(const std::string& op) {
  return [=](const Json& j) { return j["event"] == "call" && j["operation"] == op; };
}
inline double timeOf(const Json* j) { return j ? (*j)["t"].get<double>() : -1; }

// A copy of the build's assets whose scenes/mission1.json is changed by `edit`.
struct FixtureAssets {
  test::TempDir dir;
  explicit FixtureAssets(const std::function<void(Json&)>& edit) {
    const std::string src = assetDir();  // $GP_ASSET_DIR or the build's assets
    EXPECT_FALSE(src.empty()) << "the build's assets are found";
    if (src.empty()) return;
    std::filesystem::copy(src, dir.path, std::filesystem::copy_options::recursive);
    std::string file = dir.file("scenes/mission1.json");
    Json scene = Json::parse(test::readFile(file));
    edit(scene);
    test::writeFile(file, scene.dump(1));
  }
  std::string env() const { return "GP_ASSET_DIR=" + dir.path; }
};

}  // namespace gp::e2e
