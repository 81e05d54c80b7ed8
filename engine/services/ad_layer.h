#pragma once
// The game's own ad layer: three house networks behind one small interface.
//
//   primary    banner, rectangle, interstitial, rewarded (one shared rewarded object)
//   secondary  banner, interstitial
//   video      interstitial (placement "video") and rewarded (placement "rewardedVideo"),
//              cached by the layer after initializeVideo() and asked for by placement
//
// An Ad is one object of a network: load() it, wait for onLoaded, show() it, hide() it,
// destroy() it. Events never run inside the call that caused them: they are queued and
// delivered from update(realDt), which the app calls once per frame on real (unscaled) time,
// so ads load and close while the game is paused. Rules every backend keeps:
//   - a destroyed Ad delivers nothing more (late events are dropped);
//   - destroy() is safe from inside the Ad's own callback: the object is marked at once and
//     released after the delivery that is running;
//   - each event slot holds one handler (assigning again replaces it, never adds a second).
//
// A full-screen ad on show is the topmost receiver of player input: its button and the back key
// end it (press(), backEnd()), nothing else reaches the game under it. How it ends is an AdEnd,
// which the game loop records as a player action and hands to end(); with self-ending off (the
// game loop's setting) nothing else ends it, so a replay ends an ad exactly where its recording
// did. endDue() says when the backend would end it by itself: HeadlessAdLayer after `delay`
// seconds (rewarded videos as --ads says), DesktopAdLayer at the end of a rewarded video's
// countdown (a failed one at once; an interstitial waits for its close button). DesktopAdLayer
// draws house ads (see drawList). Both trace {"event":"ad","network","format","action","result"?}
// and read the same --ads options.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/services/push_service.h"
#include "engine/ui/ui.h"

namespace gp {

enum class AdNetwork { Primary, Secondary, Video };
enum class AdFormat { Banner, Rectangle, Interstitial, Rewarded };
enum class ShowResult { Failed, Skipped, Finished };
// How a full-screen ad ends: closed (an interstitial's X, the back key), skipped (a rewarded
// video's skip, the back key), watched to the end, or failed to play.
enum class AdEnd { Close, Skip, Finished, Failed };
// Where a banner sits: top left corner, bottom right corner, centred strip at the top edge,
// top or bottom edge (full width), or a full-width strip at `customY` pixels from the top.
enum class AdPosition { TopLeft, BottomRight, TopCentre, Top, Bottom, Custom };

const char* toString(AdNetwork n);
const char* toString(AdFormat f);
const char* toString(ShowResult r);
const char* toString(AdEnd e);  // "close", "skip", "finished", "failed"
std::optional<AdEnd> parseAdEnd(const std::string& word);

// --ads fill=always|never,rewarded=finished|skipped|failed,delay=SECONDS
struct AdOptions {
  bool fill = true;                            // loads succeed
  ShowResult rewarded = ShowResult::Finished;  // how a rewarded video ends (headless)
  float delay = 0.5f;                          // seconds a load (and a headless show) takes
  float videoLength = 5.0f;                    // desktop rewarded countdown
  bool videos = true;  // false (a build without ads): no reward that needs a video is offered
};
// Parses the option text (empty text: defaults). On a bad item returns the defaults and sets
// *error to a message naming the item and the accepted values.
AdOptions parseAdOptions(const std::string& text, std::string* error);

class AdLayer;

class Ad : public std::enable_shared_from_this<Ad> {
 public:
  AdNetwork network() const { return network_; }
  AdFormat format() const { return format_; }
  const std::string& unit() const { return unit_; }  // unit, placement or placement id

  void load();            // onLoaded or onFailedToLoad after the load delay
  void load(const std::string& unit);  // for that unit (the shared rewarded object's loads)
  bool isLoaded() const;  // loaded and not yet shown (banners stay loaded while shown)
  // Banners: make visible (only once loaded; shown at once when the load lands later).
  // Full-screen ads: open if loaded; returns false (and does nothing) when not loaded.
  bool show();
  void hide();            // banners: invisible; full-screen: closes it (onClosed)
  void destroy();         // disposes; safe inside its own callbacks; idempotent
  bool destroyed() const { return destroyed_; }
  bool visible() const { return visible_; }
  void setPosition(AdPosition p, float customY = 0) { position_ = p, customY_ = customY; }
  AdPosition position() const { return position_; }
  float customY() const { return customY_; }

  // Events (one handler each).
  std::function<void()> onLoaded;
  std::function<void(const std::string& message)> onFailedToLoad;
  std::function<void()> onOpened;      // full-screen ad on screen
  std::function<void()> onStarted;     // rewarded video playing
  std::function<void(int amount, const std::string& type)> onRewarded;  // watched to the end
  std::function<void()> onClosed;      // full-screen ad gone
  std::function<void()> onImpression;  // shown to the player
  std::function<void()> onClicked;
  std::function<void()> onLeftApplication;
  std::function<void()> onScreenDestroyed;  // its full-screen view went away (after onClosed)
  std::function<void(ShowResult)> onResult;  // how a rewarded video ended

 private:
  friend class AdLayer;
  friend class HeadlessAdLayer;
  friend class DesktopAdLayer;
  Ad(AdLayer& layer, std::weak_ptr<int> alive, AdNetwork n, AdFormat f, std::string unit)
      : layer_(&layer), layerAlive_(std::move(alive)), network_(n), format_(f), unit_(std::move(unit)) {}
  AdLayer* layer() const { return layerAlive_.expired() ? nullptr : layer_; }
  enum class State { Idle, Loading, Loaded, Showing, Failed };
  AdLayer* layer_;
  std::weak_ptr<int> layerAlive_;
  AdNetwork network_;
  AdFormat format_;
  std::string unit_;
  State state_ = State::Idle;
  bool visible_ = false;
  bool showWhenLoaded_ = false;
  bool destroyed_ = false;
  AdPosition position_ = AdPosition::TopLeft;
  float customY_ = 0;
  double shownAt_ = 0;
  uint64_t loads_ = 0;  // a newer load voids an older pending one
};

// One thing the desktop renderer draws, in screen pixels with the origin at the lower left.
struct AdDrawItem {
  enum class Kind { Rect, Text } kind = Kind::Rect;
  Rect rect;
  Color color{1};
  std::string text;  // Text items: drawn centred in rect
  int fontSize = 16;
};

class AdLayer {
 public:
  explicit AdLayer(AdOptions options = {});
  virtual ~AdLayer();
  AdLayer(const AdLayer&) = delete;
  AdLayer& operator=(const AdLayer&) = delete;

  const AdOptions& options() const { return options_; }
  void setOptions(const AdOptions& o) { options_ = o; }

  // Networks' start-up (recorded; the house networks need nothing more).
  void initializePrimary(const std::string& appId);
  void initializeVideo(const std::string& gameId, bool testMode);
  bool primaryInitialized() const { return !primaryApp_.empty(); }
  bool videoInitialized() const { return videoReady_; }

  // A new ad object. The caller owns it; dropping the last reference without destroy() also
  // disposes it.
  std::shared_ptr<Ad> create(AdNetwork network, AdFormat format, const std::string& unit);
  // The primary network's one rewarded-video object (the same object every time).
  Ad& primaryRewarded();

  // Video network by placement ("video" or "rewardedVideo"; "" means "video").
  bool isReady(const std::string& placement) const;
  // Shows a ready placement; `result` gets the rewarded video's end (interstitials report
  // Finished when closed). Returns false when not ready: nothing happens.
  bool showVideo(const std::string& placement, std::function<void(ShowResult)> result);

  // Delivers due events; the app calls it once per frame with the real frame time.
  void update(float realDt);
  double clock() const { return clock_; }

  // Screen size for placing ads (pixels).
  void setScreenSize(float w, float h) { screenW_ = w, screenH_ = h; }
  float screenWidth() const { return screenW_; }
  float screenHeight() const { return screenH_; }
  // Where a visible ad is on the screen (origin lower left).
  Rect placeOf(const Ad& ad) const;
  // Every ad on screen, in creation order.
  std::vector<const Ad*> visibleAds() const;
  // The full-screen ad on show, or nullptr.
  const Ad* fullScreen() const;

  // The full-screen ad as the topmost receiver of input.
  // Its close (interstitial) or skip (rewarded video) button, if one is on show.
  std::optional<Rect> closeButton() const;
  // What the back key or that button does to it: Close an interstitial, Skip a video.
  std::optional<AdEnd> backEnd() const;
  // What a finger landing at `p` does to it (nullopt: nothing, or no ad on show).
  std::optional<AdEnd> press(Vec2 p) const;
  // Ends the ad on show as `how` says. False, with what is wrong in *why, when no full-screen ad
  // is on show or `how` does not fit it (an interstitial is only closed or skipped).
  bool end(AdEnd how, std::string* why = nullptr);
  // How the backend would end the ad on show by itself in the next update(realDt), if it would.
  std::optional<AdEnd> endDue(float realDt) const { return dueAt(clock_ + std::max(0.0f, realDt)); }
  // On (the default): update() ends an ad when it is due. Off: only end() does.
  void setSelfEnding(bool on) { selfEnding_ = on; }

  // The push service that rides along with the ad layer.
  PushService& push() { return push_; }

 protected:
  friend class Ad;
  // Backend hooks.
  virtual void opened(Ad& ad) {}  // a full-screen ad has just opened
  // How the ad on show ends by itself once the layer's clock reads `clock`, if it does.
  virtual std::optional<AdEnd> dueAt(double clock) const { return std::nullopt; }

  void requestLoad(Ad& ad);
  bool requestShow(Ad& ad);
  void requestHide(Ad& ad);
  void requestDestroy(Ad& ad);
  // Ends the full-screen ad on show with a rewarded-video result (ignored for others).
  void finishFullScreen(ShowResult result);
  // Queues one event of `ad`, due `after` seconds from now; it is delivered in update() unless
  // the ad is destroyed first.
  void post(Ad& ad, std::function<void(Ad&)> fire, double after = 0);
  void traceAd(const Ad& ad, const char* action, const char* result = nullptr) const;
  Ad* showing() const;  // the full-screen ad on show

  AdOptions options_;
  double clock_ = 0;
  float screenW_ = 1280, screenH_ = 720;
  bool selfEnding_ = true;

 private:
  struct Event {
    std::weak_ptr<Ad> ad;
    double due;
    std::function<void(Ad&)> fire;
  };
  struct VideoPlacement {
    std::shared_ptr<Ad> ad;
    std::function<void(ShowResult)> result;
  };
  VideoPlacement* videoPlacement(const std::string& placement);
  const VideoPlacement* videoPlacement(const std::string& placement) const;
  void prune();

  std::vector<std::weak_ptr<Ad>> ads_;  // every live ad, creation order
  std::vector<Event> events_;
  std::vector<std::shared_ptr<Ad>> retired_;  // destroyed while delivering; released after
  bool delivering_ = false;
  std::shared_ptr<Ad> rewarded_;
  VideoPlacement video_, rewardedVideo_;
  bool videoReady_ = false;
  std::string primaryApp_;
  PushService push_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // Ads see whether the layer is gone
};

// Ends each shown full-screen ad `delay` seconds after it opened: interstitials close, rewarded
// videos end with options().rewarded.
class HeadlessAdLayer : public AdLayer {
 public:
  using AdLayer::AdLayer;

 protected:
  std::optional<AdEnd> dueAt(double clock) const override;
};

// House ads drawn by the game: a banner strip at the top, a rectangle at the bottom right, a
// full-screen interstitial with a close button, a rewarded video with a countdown and a skip
// button. The loop feeds clicks on banners; the renderer draws drawList().
class DesktopAdLayer : public AdLayer {
 public:
  using AdLayer::AdLayer;
  // A click at a screen point (origin lower left); true when an ad took it: a banner's click, or
  // any click while a full-screen ad is on show (its button is the game loop's, see press()).
  bool click(Vec2 screenPos);
  std::vector<AdDrawItem> drawList() const;
  // Seconds left in the rewarded video on show (0 when none).
  float countdown() const;

 protected:
  std::optional<AdEnd> dueAt(double clock) const override;
};

}  // namespace gp
