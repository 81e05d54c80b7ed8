// The player's key and gamepad bindings file.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/desktop.h"
#include "tests/app/run_binary.h"

namespace gp {

// Saves the default bindings and loads them back, then loads hand-written files to see an old
// action name translated and a binding of the wrong type refused with the file named.
TEST(Bindings, SavedDefaultsReadBackAndABadFileIsRefused) {
  test::TempDir d;
  Bindings def = Bindings::defaults();
  ASSERT_TRUE(def.save(d.file("cfg/bindings.json")));
  Bindings back;
  std::string err;
  ASSERT_TRUE(Bindings::load(d.file("cfg/bindings.json"), back, err)) << err;
  // Takes the list by value and returns a sorted copy, so the comparison ignores the order in
  // which the file gives the bindings.
  auto sorted = [](auto v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(back.keys), sorted(def.keys));
  EXPECT_EQ(sorted(back.buttons), sorted(def.buttons));

  test::writeFile(d.file("edited.json"), R"({"keys": {"Q": "press:hold"}, "gamepad": {"a": "press:landing_DownGear"}})");
  // `back` still holds the defaults here, so finding one key afterwards shows that load replaces
  // the lists and does not add to them.
  ASSERT_TRUE(Bindings::load(d.file("edited.json"), back, err));
  ASSERT_EQ(back.keys.size(), 1u);
  // A file from an earlier version names the hold button by its old name.
  EXPECT_EQ(back.keys[0], (std::pair<std::string, std::string>{"Q", "press:btnHoldPress"}));
  ASSERT_EQ(back.buttons.size(), 1u);
  EXPECT_EQ(back.buttons[0], (std::pair<std::string, std::string>{"a", "press:landing_DownGear"}));

  test::writeFile(d.file("bad.json"), R"({"keys": {"Q": 3}})");
  EXPECT_FALSE(Bindings::load(d.file("bad.json"), back, err));
  EXPECT_NE(err.find("bad.json"), std::string::npos);
}

}  // namespace gp
