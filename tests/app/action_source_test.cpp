// The run loop's one way of taking player actions from its sources: in the sources' order, each
// source's actions run before the next source plans, and a quit, a source with no more or a
// refusal its source will not let pass ends the frame's actions there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/action_source.h"
#include "engine/settings/settings.h"
#include "game/progress/keys.h"
#include "tests/support/fixture.h"

namespace gp::test {
namespace {

// Yields its lines (script words after "at T") once; notes the cash it saw when asked.
class LineSource : public ActionSource {
 public:
  explicit LineSource(std::vector<std::string> lines, int refusal = 2, bool more = true)
      : lines_(std::move(lines)), refusal_(refusal), more_(more) {}
  bool next(RunFrame&, std::vector<ScriptAction>& out) override {
    ++asked;
    cashSeen = Settings::GetInt(keys::p_Cash);
    for (const std::string& l : lines_) {
      ScriptAction a;
      std::string error;
      EXPECT_TRUE(parseAction(l, a, error)) << l << ": " << error;
      out.push_back(a);
    }
    lines_.clear();
    return more_;
  }
  int refused(const ScriptAction& a, const std::string&, World&) override {
    refusals.push_back(actionText(a));
    return refusal_;
  }
  int asked = 0, cashSeen = -1;
  std::vector<std::string> refusals;

 private:
  std::vector<std::string> lines_;
  int refusal_;
  bool more_;
};

TEST(TakeActions, EachSourcePlansOnWhatTheSourcesBeforeItDid) {
  Fixture f;
  LineSource first({"set p_Cash 700", "set p_Cash 750"}), second({"set p_Cash 800"});
  std::vector<std::string> seen;
  RunFrame frame{*f.world, f.input};
  ActionSource* sources[] = {&first, &second};
  const FrameActions taken = takeActions(sources, frame, [&](const ScriptAction& a, const ActionSource& from) {
    seen.push_back((&from == &first ? "first: " : "second: ") + actionText(a));
  });
  EXPECT_TRUE(taken.goOn());
  EXPECT_EQ(second.cashSeen, 750) << "the first source's actions ran before the second was asked";
  EXPECT_EQ(Settings::GetInt(keys::p_Cash), 800);
  EXPECT_EQ(seen, (std::vector<std::string>{"first: set p_Cash 700", "first: set p_Cash 750", "second: set p_Cash 800"}));
}

// A refused action ends the frame's actions with the status its source gives; 0 lets it pass.
TEST(TakeActions, ARefusalEndsTheFrameWhenItsSourceSaysSo) {
  struct Case {
    int refusal;
    int cashAfter, secondAsked;
  };
  for (const Case c : {Case{0, 5, 1}, Case{3, 0, 0}}) {
    SCOPED_TRACE("refusal status " + std::to_string(c.refusal));
    Fixture f;
    LineSource first({"click Nowhere", "set p_Cash 5"}, c.refusal), second({});
    RunFrame frame{*f.world, f.input};
    ActionSource* sources[] = {&first, &second};
    const FrameActions taken = takeActions(sources, frame);
    EXPECT_EQ(taken.exitCode, c.refusal);
    EXPECT_EQ(taken.goOn(), c.refusal == 0);
    EXPECT_EQ(first.refusals, std::vector<std::string>{"click Nowhere"});
    EXPECT_EQ(Settings::GetInt(keys::p_Cash), c.cashAfter) << "the refused source's later action";
    EXPECT_EQ(second.asked, c.secondAsked);
  }
}

TEST(TakeActions, AQuitOrASourceWithNoMoreEndsTheFrameThere) {
  {
    Fixture f;
    LineSource first({"quit", "set p_Cash 9"}), second({});
    RunFrame frame{*f.world, f.input};
    ActionSource* sources[] = {&first, &second};
    const FrameActions taken = takeActions(sources, frame);
    EXPECT_TRUE(taken.quit);
    EXPECT_FALSE(taken.goOn());
    EXPECT_EQ(Settings::GetInt(keys::p_Cash), 0) << "nothing runs after the quit";
    EXPECT_EQ(second.asked, 0);
  }
  {
    Fixture f;
    LineSource done({"set p_Cash 9"}, 2, false), second({});
    RunFrame frame{*f.world, f.input};
    ActionSource* sources[] = {&done, &second};
    const FrameActions taken = takeActions(sources, frame);
    EXPECT_TRUE(taken.ended);
    EXPECT_FALSE(taken.goOn());
    EXPECT_EQ(Settings::GetInt(keys::p_Cash), 0) << "a source that has ended yields nothing more";
    EXPECT_EQ(second.asked, 0);
  }
}

}  // namespace
}  // namespace gp::test
