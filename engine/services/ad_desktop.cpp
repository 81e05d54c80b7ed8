// The desktop house ads: what is on screen, the rewarded countdown, the close and skip hit
// tests and the draw list the renderer paints over the frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/ad_layer.h"

namespace gp {

namespace {
const Color kBannerBg{0.10f, 0.32f, 0.62f, 1};
const Color kRectBg{0.95f, 0.62f, 0.12f, 1};
const Color kShade{0, 0, 0, 0.85f};
const Color kPanel{0.12f, 0.16f, 0.24f, 1};
const Color kButton{0.85f, 0.22f, 0.20f, 1};
const Color kTextColor{1, 1, 1, 1};

AdDrawItem box(Rect r, Color c) { return {AdDrawItem::Kind::Rect, r, c, {}, 0}; }
AdDrawItem label(Rect r, std::string t, int size) {
  return {AdDrawItem::Kind::Text, r, kTextColor, std::move(t), size};
}
}  // namespace

// Seconds left of a rewarded video, and 0 for anything else. A 10 s video shown at clock 20 has
// 6.5 s left at 23.5.
float DesktopAdLayer::countdown() const {
  const Ad* ad = fullScreen();
  if (!ad || ad->format() != AdFormat::Rewarded) return 0;
  return std::max(0.0f, float(options_.videoLength - (clock_ - ad->shownAt_)));
}

// Interstitials never end by themselves here; they wait for the player. A configured result of
// Skipped does not shorten a video either: it still runs to Finished unless it is ended earlier.
std::optional<AdEnd> DesktopAdLayer::dueAt(double clock) const {
  const Ad* ad = showing();
  if (!ad || ad->format() != AdFormat::Rewarded) return std::nullopt;
  // A video that cannot play ends at once; one watched to the end finishes.
  if (options_.rewarded == ShowResult::Failed) return AdEnd::Failed;
  if (clock - ad->shownAt_ >= options_.videoLength) return AdEnd::Finished;
  return std::nullopt;
}

// True means the click was consumed. The close button is not tested here; press() does that.
bool DesktopAdLayer::click(Vec2 p) {
  if (showing()) return true;  // a full-screen ad takes every click

  auto shown = visibleAds();
  // drawList() paints in forward order, so going backwards gives an overlapped click to the ad on
  // top.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (!placeOf(**it).contains(p)) continue;
    Ad& ad = const_cast<Ad&>(**it);
    // The handler is queued and runs from update(), not inside this call.
    post(ad, [](Ad& a) { if (a.onClicked) a.onClicked(); });
    return true;
  }
  return false;
}

std::vector<AdDrawItem> DesktopAdLayer::drawList() const {
  std::vector<AdDrawItem> out;
  const Ad* full = fullScreen();
  for (const Ad* ad : visibleAds()) {
    // The full-screen ad is also among the visible ones; it is held back so that it covers the
    // banners.
    if (ad == full) continue;
    Rect r = placeOf(*ad);
    bool rect = ad->format() == AdFormat::Rectangle;
    out.push_back(box(r, rect ? kRectBg : kBannerBg));
    out.push_back(label(r, rect ? "Glidepath Pro: fly all seven" : "Glidepath house ad", rect ? 20 : 16));
  }
  if (full) {
    Rect screen = placeOf(*full);
    out.push_back(box(screen, kShade));
    Rect panel{screen.w * 0.15f, screen.h * 0.15f, screen.w * 0.7f, screen.h * 0.7f};
    out.push_back(box(panel, kPanel));
    // closeButton() has a value whenever fullScreen() is not null, so no check is needed.
    Rect b = *closeButton();
    if (full->format() == AdFormat::Rewarded) {
      // Rounding up shows 7 for 6.2 s left, and 0 only once the time is up.
      int left = int(std::ceil(countdown()));
      out.push_back(label(panel, "Reward in " + std::to_string(left) + " s", 32));
      out.push_back(box(b, kButton));
      out.push_back(label(b, "Skip", 22));
    } else {
      out.push_back(label(panel, "Glidepath: new aircraft in the store", 32));
      out.push_back(box(b, kButton));
      out.push_back(label(b, "X", 28));
    }
  }
  return out;
}

}  // namespace gp
