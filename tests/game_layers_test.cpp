// The game's folders form layers: no folder reaches back, through its #includes, to a folder that
// includes it. What the folders share across that line sits in the leaf state headers of
// game/common (*_state.h), which include no other game code. And game/ keeps no mutable static
// (its state lives in the world): clang-tidy fails on a non-const global or static member, and
// the scan here finds the static locals it does not see.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace gp::test {
namespace {

namespace fs = std::filesystem;

// One folder including another, with the first file that does it.
struct FolderEdge {
  std::string from, to, file, header;
};

// The game/ headers a source includes ("game/store/store_state.h"), in order.
std::vector<std::string> gameIncludes(const fs::path& file) {
  static const std::regex include(R"(^\s*#\s*include\s*"(game/[^"]+)\")");
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, include)) out.push_back(m[1]);
  return out;
}

std::string folderOf(const std::string& gamePath) {  // "game/store/x.h" -> "store"
  const size_t a = gamePath.find('/') + 1, b = gamePath.find('/', a);
  return b == std::string::npos ? std::string() : gamePath.substr(a, b - a);
}

// Every edge between two different folders of game/ under `root`, first file per pair.
std::map<std::pair<std::string, std::string>, FolderEdge> folderEdges(const fs::path& root) {
  std::map<std::pair<std::string, std::string>, FolderEdge> edges;
  for (const auto& e : fs::recursive_directory_iterator(root / "game")) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string rel = fs::relative(e.path(), root).generic_string();
    const std::string from = folderOf(rel);
    for (const std::string& h : gameIncludes(e.path())) {
      const std::string to = folderOf(h);
      if (to.empty() || to == from) continue;
      edges.try_emplace({from, to}, FolderEdge{from, to, rel, h});
    }
  }
  return edges;
}

// A cycle among the folders, as "a -> b -> a (a/x.cpp includes game/b/y.h; ...)"; empty when
// the folders form layers.
std::string findCycle(const std::map<std::pair<std::string, std::string>, FolderEdge>& edges) {
  std::map<std::string, std::vector<const FolderEdge*>> out;
  for (const auto& [k, e] : edges) out[e.from].push_back(&e);
  std::map<std::string, int> mark;  // 0 unseen, 1 on the path, 2 done
  std::vector<const FolderEdge*> path;
  std::string found;
  std::function<bool(const std::string&)> visit = [&](const std::string& f) {
    mark[f] = 1;
    for (const FolderEdge* e : out[f]) {
      path.push_back(e);
      if (mark[e->to] == 1) {
        size_t start = 0;
        while (path[start]->from != e->to) ++start;
        std::string names = path[start]->from, why;
        for (size_t i = start; i < path.size(); ++i) {
          names += " -> " + path[i]->to;
          why += (why.empty() ? "" : "; ") + path[i]->file + " includes " + path[i]->header;
        }
        found = names + " (" + why + ")";
        return true;
      }
      if (mark[e->to] == 0 && visit(e->to)) return true;
      path.pop_back();
    }
    mark[f] = 2;
    return false;
  };
  for (const auto& [f, list] : out)
    if (mark[f] == 0 && visit(f)) break;
  return found;
}

// A small tree of game/ files written to a scratch folder.
class GameTree {
 public:
  explicit GameTree(const std::map<std::string, std::string>& files) {
    root_ = fs::temp_directory_path() / ("gp-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    for (const auto& [name, text] : files) {
      fs::create_directories((root_ / name).parent_path());
      std::ofstream(root_ / name) << text;
    }
  }
  ~GameTree() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

TEST(GameLayers, TheFinderNamesACycleAndItsIncludes) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string cycle;  // empty: none
  };
  const std::vector<Case> cases = {
      {"layers", {{"game/a/a.cpp", "#include \"game/b/b.h\"\n"}, {"game/b/b.h", "#include \"game/c/c.h\"\n"},
                  {"game/c/c.h", "#pragma once\n"}}, ""},
      {"two folders", {{"game/a/a.cpp", "#include \"game/b/b.h\"\n"}, {"game/b/b.cpp", "  #  include \"game/a/a.h\"\n"}},
       "a -> b -> a (game/a/a.cpp includes game/b/b.h; game/b/b.cpp includes game/a/a.h)"},
      {"three folders", {{"game/a/x.cpp", "#include \"game/b/y.h\"\n"}, {"game/b/y.h", "#include \"game/c/z.h\"\n"},
                         {"game/c/z.cpp", "#include <vector>\n#include \"game/a/w.h\"\n"}},
       "a -> b -> c -> a (game/a/x.cpp includes game/b/y.h; game/b/y.h includes game/c/z.h; "
       "game/c/z.cpp includes game/a/w.h)"},
      {"inside one folder, and commented or engine includes",
       {{"game/a/x.cpp", "#include \"game/a/y.h\"\n#include \"engine/core/world.h\"\n// #include \"game/b/b.h\"\n"},
        {"game/b/b.cpp", "#include \"game/a/y.h\"\n"}}, ""},
  };
  for (const Case& c : cases) {
    GameTree tree(c.files);
    EXPECT_EQ(findCycle(folderEdges(tree.root())), c.cycle) << c.what;
  }
}

TEST(GameLayers, TheGameFoldersFormLayers) {
  const fs::path root = GP_SOURCE_DIR;
  const auto edges = folderEdges(root);
  ASSERT_FALSE(edges.empty()) << "no includes between game folders read under " << root;
  const std::string cycle = findCycle(edges);
  EXPECT_TRUE(cycle.empty()) << "the game's folders include each other in a cycle: " << cycle;
}

TEST(GameLayers, StateHeadersAreLeavesAndNoLinkShimsAreLeft) {
  const fs::path root = GP_SOURCE_DIR;
  int stateHeaders = 0;
  for (const auto& e : fs::recursive_directory_iterator(root / "game")) {
    const std::string name = e.path().filename().string();
    const std::string rel = fs::relative(e.path(), root).generic_string();
    EXPECT_EQ(name.find("_link."), std::string::npos) << rel << ": a module that only breaks an include cycle";
    if (name.size() > 8 && name.compare(name.size() - 8, 8, "_state.h") == 0) {
      ++stateHeaders;
      EXPECT_EQ(gameIncludes(e.path()), std::vector<std::string>{}) << rel << " includes other game code";
    }
  }
  EXPECT_GT(stateHeaders, 0) << "the shared state headers were not found under " << root / "game";
}

// Declarations of a static (or thread_local) variable that is neither const nor constexpr, as
// "file:line: text": a static local, a static member, or a file-level one.
std::vector<std::string> mutableStatics(const fs::path& file, const std::string& name) {
  static const std::regex decl(
      R"(^\s*(static\s+(?!const\b|constexpr\b|inline\s+const\b|inline\s+constexpr\b)[\w:<>,*&\s]*?\b\w+\s*(\[[^\]]*\])?\s*(=|;|\{)|(static\s+)?thread_local\b))");
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (std::regex_search(line, decl)) out.push_back(name + ":" + std::to_string(n) + ": " + line);
  return out;
}

TEST(GameLayers, TheStaticScanFindsMutableStaticsOnly) {
  struct Case {
    const char* line;
    bool found;
  };
  const std::vector<Case> cases = {
      {"  static Links l = load();", true},
      {"  static std::optional<AdConfig> c;", true},
      {"static int frames[4] = {};", true},
      {"  static std::mt19937 rng{42};", true},
      {"  static inline SettingsStore* current_ = nullptr;", true},
      {"  thread_local int depth = 0;", true},
      {"  static const MissionTable table = [] {", false},
      {"  static constexpr std::string_view kNames[] = {", false},
      {"  static const char* const words[] = {\"Hard\"};", false},
      {"  static bool& isPause(World& w) { return shared(w).isPause; }", false},
      {"  static std::vector<GameObject*>& waypoints(World& w) { return w.state<S>().w; }", false},
      {"  static int32_t priceOf(int buildIndex);", false},
      {"  return static_cast<Game_Manager*>(shared(w).instance);", false},
      {"// static int counter = 0;", false},
  };
  for (const Case& c : cases) {
    GameTree tree({{"game/a/x.cpp", std::string("#include <x>\n") + c.line + "\n"}});
    const auto found = mutableStatics(tree.root() / "game/a/x.cpp", "x.cpp");
    EXPECT_EQ(found.size(), c.found ? 1u : 0u) << c.line;
  }
}

TEST(GameLayers, GameKeepsNoMutableStatic) {
  const fs::path root = GP_SOURCE_DIR;
  std::vector<std::string> found;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root / "game")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    ++files;
    for (auto& f : mutableStatics(e.path(), fs::relative(e.path(), root).generic_string())) found.push_back(f);
  }
  ASSERT_GT(files, 0) << "no game sources under " << root / "game";
  for (const std::string& f : found) ADD_FAILURE() << f << "\n  a mutable static: keep it in the world (World::state<T>())";
}

}  // namespace
}  // namespace gp::test
