// The ad layer on its own: options, the load/show cycle, disposal rules, desktop house ads.
#include <gtest/gtest.h>

#include "engine/services/ad_layer.h"

namespace gp {
namespace {

// One option text with the result expected of parseAdOptions. The three values are checked for
// refused texts too, so those rows also pin the fallback: fill on, Finished and a delay of 0.5 s.
struct AdOptionCase {
  const char* text;
  bool ok;
  bool fill;
  ShowResult rewarded;
  float delay;
};

TEST(AdOptions, ParsesEachItemAndRefusesBadOnes) {
  const AdOptionCase cases[] = {
      {"", true, true, ShowResult::Finished, 0.5f},
      {"fill=never", true, false, ShowResult::Finished, 0.5f},
      {"fill=always,rewarded=skipped,delay=2", true, true, ShowResult::Skipped, 2.0f},
      {"rewarded=failed,delay=0", true, true, ShowResult::Failed, 0.0f},
      {"fill=sometimes", false, true, ShowResult::Finished, 0.5f},
      {"delay=-1", false, true, ShowResult::Finished, 0.5f},
      {"delay=1s", false, true, ShowResult::Finished, 0.5f},
      {"colour=red", false, true, ShowResult::Finished, 0.5f},
      {"fill", false, true, ShowResult::Finished, 0.5f},
  };
  for (const auto& c : cases) {
    std::string error;
    AdOptions o = parseAdOptions(c.text, &error);
    EXPECT_EQ(error.empty(), c.ok) << c.text << ": " << error;
    EXPECT_EQ(o.fill, c.fill) << c.text;
    EXPECT_EQ(o.rewarded, c.rewarded) << c.text;
    EXPECT_FLOAT_EQ(o.delay, c.delay) << c.text;
  }
}

TEST(AdLayer, LoadsAfterTheDelayAndFailsWithoutFill) {
  for (bool fill : {true, false}) {
    HeadlessAdLayer layer({fill, ShowResult::Finished, 0.5f});
    auto ad = layer.create(AdNetwork::Primary, AdFormat::Interstitial, "unit");
    int loaded = 0, failed = 0;
    ad->onLoaded = [&] { ++loaded; };
    ad->onFailedToLoad = [&](const std::string&) { ++failed; };
    ad->load();
    // 0.4 s is short of the 0.5 s delay, so neither callback may have run; the next 0.2 s brings
    // the total to 0.6 s, and exactly one of them does.
    layer.update(0.4f);
    EXPECT_EQ(loaded + failed, 0);
    layer.update(0.2f);
    EXPECT_EQ(loaded, fill ? 1 : 0);
    EXPECT_EQ(failed, fill ? 0 : 1);
    EXPECT_EQ(ad->isLoaded(), fill);
    EXPECT_EQ(ad->show(), fill);
  }
}

TEST(AdLayer, DisposedAdsStaySilentAndMayBeDisposedFromTheirOwnCallback) {
  HeadlessAdLayer layer({true, ShowResult::Finished, 0});
  auto late = layer.create(AdNetwork::Secondary, AdFormat::Interstitial, "p");
  int lateEvents = 0;
  late->onLoaded = [&] { ++lateEvents; };
  late->load();
  // Destroyed between load() and the first update, so the pending load event must be dropped
  // rather than delivered.
  late->destroy();
  layer.update(0.1f);
  EXPECT_EQ(lateEvents, 0);

  // Closing callback disposes its own object and drops the last reference to it.
  auto ad = layer.create(AdNetwork::Secondary, AdFormat::Interstitial, "p");
  // The callback reaches the ad through this pointer to the local variable. It has to call
  // destroy() before reset(), since reset() leaves nothing to call it on.
  std::shared_ptr<Ad>* holder = &ad;
  int closed = 0, destroyedScreen = 0;
  ad->onClosed = [&] {
    ++closed;
    (*holder)->destroy();
    holder->reset();
  };
  ad->onScreenDestroyed = [&] { ++destroyedScreen; };
  ad->load();
  layer.update(0.1f);
  ASSERT_TRUE(ad->show());
  for (int i = 0; i < 4; ++i) layer.update(0.1f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(destroyedScreen, 0);  // queued after the close: dropped with the disposed ad
  EXPECT_EQ(ad, nullptr);
}

TEST(AdLayer, HeadlessRewardedVideoEndsAsConfigured) {
  for (ShowResult want : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
    HeadlessAdLayer layer({true, want, 0.5f});
    layer.initializeVideo("game", false);
    layer.update(0.6f);
    ASSERT_TRUE(layer.isReady("rewardedVideo"));
    std::vector<ShowResult> got;
    ASSERT_TRUE(layer.showVideo("rewardedVideo", [&](ShowResult r) { got.push_back(r); }));
    EXPECT_FALSE(layer.isReady("rewardedVideo"));
    for (int i = 0; i < 5; ++i) layer.update(0.2f);
    // Comparing the whole list also catches a result reported twice, which a single variable would
    // hide.
    EXPECT_EQ(got, std::vector<ShowResult>{want});
    // Showing used the placement up; 0.6 s again exceeds the 0.5 s load delay, so it is ready once
    // more.
    layer.update(0.6f);
    EXPECT_TRUE(layer.isReady("rewardedVideo")) << "the network caches the placement again";
  }
}

// The game loop's layer: an ad ends only by end(), an action; endDue() says when the backend
// would have ended it, and with what.
TEST(AdLayer, WithoutSelfEndingAnAdEndsOnlyWhenTold) {
  // In each row the result told to end() differs from the configured option. With option Finished
  // and AdEnd::Skip, for example, the callback must get Skipped, which proves that the result
  // comes from end(). Close on a rewarded video also counts as Skipped.
  const struct {
    ShowResult option;
    AdEnd due;
    ShowResult told;
    AdEnd how;
  } cases[] = {{ShowResult::Finished, AdEnd::Finished, ShowResult::Skipped, AdEnd::Skip},
               {ShowResult::Skipped, AdEnd::Skip, ShowResult::Finished, AdEnd::Finished},
               {ShowResult::Failed, AdEnd::Failed, ShowResult::Skipped, AdEnd::Close}};
  for (const auto& c : cases) {
    SCOPED_TRACE(toString(c.option));
    HeadlessAdLayer layer({true, c.option, 0.5f});
    layer.setSelfEnding(false);
    layer.initializeVideo("game", false);
    layer.update(0.6f);
    std::vector<ShowResult> got;
    ASSERT_TRUE(layer.showVideo("rewardedVideo", [&](ShowResult r) { got.push_back(r); }));
    // endDue() is asked about a step ahead without taking it: 0.4 s from the start nothing is due,
    // 0.5 s from the start the configured end is.
    EXPECT_FALSE(layer.endDue(0.4f));
    EXPECT_EQ(layer.endDue(0.5f), c.due);
    for (int i = 0; i < 50; ++i) layer.update(0.2f);
    EXPECT_TRUE(got.empty()) << "ten seconds on, the video still plays";
    EXPECT_TRUE(layer.fullScreen());
    EXPECT_EQ(layer.backEnd(), AdEnd::Skip);
    ASSERT_TRUE(layer.end(c.how));
    layer.update(0.01f);
    EXPECT_EQ(got, std::vector<ShowResult>{c.told});
    std::string why;
    EXPECT_FALSE(layer.end(AdEnd::Close, &why));
    EXPECT_NE(why.find("no full-screen ad"), std::string::npos) << why;
  }
  // An interstitial is closed or skipped; it has no result of its own.
  HeadlessAdLayer layer({true, ShowResult::Finished, 0});
  layer.setSelfEnding(false);
  auto inter = layer.create(AdNetwork::Primary, AdFormat::Interstitial, "i");
  inter->load();
  layer.update(0.01f);
  ASSERT_TRUE(inter->show());
  EXPECT_EQ(layer.endDue(0.01f), AdEnd::Close);
  EXPECT_EQ(layer.backEnd(), AdEnd::Close);
  std::string why;
  // A refused end must leave the ad on screen, so that the skip that follows still has something
  // to end.
  EXPECT_FALSE(layer.end(AdEnd::Finished, &why));
  EXPECT_TRUE(layer.fullScreen()) << why;
  EXPECT_TRUE(layer.end(AdEnd::Skip));
  EXPECT_FALSE(layer.fullScreen());
}

TEST(DesktopAdLayer, PlacesHouseAdsAndAnswersCloseAndSkip) {
  DesktopAdLayer layer({true, ShowResult::Finished, 0});
  layer.setScreenSize(1280, 720);
  auto banner = layer.create(AdNetwork::Secondary, AdFormat::Banner, "b");
  auto rect = layer.create(AdNetwork::Primary, AdFormat::Rectangle, "r");
  banner->load(), rect->load();
  banner->show(), rect->show();
  layer.update(0.01f);
  // y grows upwards here. The banner starts 140 left of the middle, 1280 / 2 = 640, so at x = 500,
  // and its y plus height reaches the screen height of 720.
  Rect b = layer.placeOf(*banner), r = layer.placeOf(*rect);
  EXPECT_FLOAT_EQ(b.x, 640 - 140);
  EXPECT_FLOAT_EQ(b.y + b.h, 720);  // top edge
  EXPECT_FLOAT_EQ(r.x + r.w, 1280);
  EXPECT_FLOAT_EQ(r.y, 0);  // bottom right
  EXPECT_EQ(layer.drawList().size(), 4u);

  // Interstitial: only the close button closes it.
  auto inter = layer.create(AdNetwork::Primary, AdFormat::Interstitial, "i");
  int closed = 0;
  inter->onClosed = [&] { ++closed; };
  inter->load();
  layer.update(0.01f);
  ASSERT_TRUE(inter->show());
  EXPECT_TRUE(layer.click({10, 10})) << "a full-screen ad takes every click";
  EXPECT_FALSE(layer.press({10, 10}));
  layer.update(60.0f);
  EXPECT_EQ(closed, 0) << "an interstitial waits for its close button";
  Rect close = *layer.closeButton();
  // press() only names the end that the button stands for; the ad stays up until that value is
  // passed to end().
  ASSERT_EQ(layer.press(close.center()), AdEnd::Close);
  EXPECT_TRUE(layer.end(AdEnd::Close));
  layer.update(0.01f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(layer.fullScreen(), nullptr);

  // Rewarded: the countdown runs down; skip ends it as skipped, waiting it out finishes.
  layer.initializeVideo("g", false);
  layer.update(0.01f);
  for (ShowResult want : {ShowResult::Skipped, ShowResult::Finished}) {
    ASSERT_TRUE(layer.isReady("rewardedVideo"));
    // Starts as Failed, which neither round expects, so a callback that never runs makes the check
    // fail.
    ShowResult got = ShowResult::Failed;
    layer.showVideo("rewardedVideo", [&](ShowResult res) { got = res; });
    layer.update(2.0f);
    EXPECT_NEAR(layer.countdown(), 3.0f, 1e-3);
    if (want == ShowResult::Skipped) {
      ASSERT_EQ(layer.press(layer.closeButton()->center()), AdEnd::Skip);
      layer.end(AdEnd::Skip);
    } else {
      // 2 s have played of 5 s, so a further 3 s is exactly when the end falls due. This layer
      // still ends ads itself, so the update alone finishes the video.
      EXPECT_EQ(layer.endDue(3.0f), AdEnd::Finished);
      layer.update(3.0f);
    }
    layer.update(0.01f);
    EXPECT_EQ(got, want);
    // The second round uses the same layer: with a delay of 0 this step makes the placement ready
    // for its isReady() check.
    layer.update(0.01f);
  }
}

}  // namespace
}  // namespace gp
