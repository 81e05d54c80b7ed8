// The ad layer's shared logic: ad objects, the load and show cycle, queued event delivery on
// real time, the video network's cached placements, tracing and screen placement.
#include "engine/services/ad_layer.h"

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace gp {

const char* toString(AdNetwork n) {
  switch (n) {
    case AdNetwork::Primary: return "primary";
    case AdNetwork::Secondary: return "secondary";
    case AdNetwork::Video: return "video";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // about an enumerator left out.
  return "?";
}

const char* toString(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Rectangle: return "rectangle";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
  }
  return "?";
}

const char* toString(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "?";
}

const char* toString(AdEnd e) {
  switch (e) {
    case AdEnd::Close: return "close";
    case AdEnd::Skip: return "skip";
    case AdEnd::Finished: return "finished";
    case AdEnd::Failed: return "failed";
  }
  return "?";
}

std::optional<AdEnd> parseAdEnd(const std::string& word) {
  // Matching through toString() keeps the words read and written the same. A new AdEnd value must
  // be added to this list to be parsed.
  for (AdEnd e : {AdEnd::Close, AdEnd::Skip, AdEnd::Finished, AdEnd::Failed})
    if (word == toString(e)) return e;
  return std::nullopt;
}

// ---- Ad -------------------------------------------------------------------------------------

void Ad::load() {
  // With no layer to ask, the call does nothing.
  if (AdLayer* l = layer()) l->requestLoad(*this);
}
void Ad::load(const std::string& unit) {
  // The unit is stored, so later calls of load() without an argument use it again.
  unit_ = unit;
  load();
}
bool Ad::isLoaded() const { return !destroyed_ && state_ == State::Loaded; }
bool Ad::show() {
  AdLayer* l = layer();
  return l && l->requestShow(*this);
}
void Ad::hide() {
  if (AdLayer* l = layer()) l->requestHide(*this);
}
void Ad::destroy() {
  if (AdLayer* l = layer()) {
    l->requestDestroy(*this);
  } else {
    // Without a layer there is nobody to trace or retire the ad, so only its own flags change.
    destroyed_ = true;
    visible_ = false;
  }
}

// ---- AdLayer --------------------------------------------------------------------------------

AdLayer::AdLayer(AdOptions options) : options_(options) {}

AdLayer::~AdLayer() = default;

void AdLayer::initializePrimary(const std::string& appId) {
  if (appId.empty()) {
    logLine("Ad layer: the primary network needs an app identifier (assets/config/ads.json)");
    return;
  }
  primaryApp_ = appId;
}

void AdLayer::initializeVideo(const std::string& gameId, bool testMode) {
  if (gameId.empty()) {
    logLine("Ad layer: the video network needs a game identifier (assets/config/ads.json)");
    return;
  }
  // Set-up happens once, so a later call keeps the existing placements. The flag is set only after
  // the identifier check, so a call with an empty identifier can be repeated with a proper one.
  if (videoReady_) return;
  videoReady_ = true;
  auto setUp = [this](VideoPlacement& vp, AdFormat format, const char* placement) {
    vp.ad = create(AdNetwork::Video, format, placement);
    // The handlers keep the address of the layer's own member, which outlives this lambda; they
    // must not refer to its parameter.
    VideoPlacement* p = &vp;
    vp.ad->onResult = [p](ShowResult r) {
      // The callback is taken out and cleared before it runs, so it fires once and may itself
      // change p->result without being overwritten afterwards.
      auto cb = std::move(p->result);
      p->result = nullptr;
      if (cb) cb(r);
    };
    // The network caches its placements again by itself after every show.
    vp.ad->onClosed = [p] { p->ad->load(); };
    vp.ad->load();
  };
  setUp(video_, AdFormat::Interstitial, "video");
  setUp(rewardedVideo_, AdFormat::Rewarded, "rewardedVideo");
}

std::shared_ptr<Ad> AdLayer::create(AdNetwork network, AdFormat format, const std::string& unit) {
  std::shared_ptr<Ad> ad(new Ad(*this, alive_, network, format, unit));
  switch (format) {
    case AdFormat::Banner:
      ad->position_ = network == AdNetwork::Secondary ? AdPosition::TopCentre : AdPosition::TopLeft;
      break;
    case AdFormat::Rectangle: ad->position_ = AdPosition::BottomRight; break;
    default: break;
  }
  // The layer's list holds weak pointers: the caller owns the ad, and dropping the last reference
  // takes it off the screen.
  ads_.push_back(ad);
  return ad;
}

// Made on first use and then kept by the layer, so every caller shares one ad and its handlers.
Ad& AdLayer::primaryRewarded() {
  if (!rewarded_) rewarded_ = create(AdNetwork::Primary, AdFormat::Rewarded, "");
  return *rewarded_;
}

// An empty name means the interstitial placement. An unknown name, or a call before
// initializeVideo(), gives null, which isReady() and showVideo() turn into false.
AdLayer::VideoPlacement* AdLayer::videoPlacement(const std::string& placement) {
  if (!videoReady_) return nullptr;
  if (placement.empty() || placement == "video") return &video_;
  if (placement == "rewardedVideo") return &rewardedVideo_;
  return nullptr;
}
const AdLayer::VideoPlacement* AdLayer::videoPlacement(const std::string& placement) const {
  // Forwards to the other overload so the names are matched in one place; the result becomes const
  // again on return.
  return const_cast<AdLayer*>(this)->videoPlacement(placement);
}

bool AdLayer::isReady(const std::string& placement) const {
  const VideoPlacement* vp = videoPlacement(placement);
  return vp && vp->ad && vp->ad->isLoaded();
}

bool AdLayer::showVideo(const std::string& placement, std::function<void(ShowResult)> result) {
  VideoPlacement* vp = videoPlacement(placement);
  if (!vp || !vp->ad || !vp->ad->isLoaded()) return false;
  vp->result = std::move(result);
  // A loaded ad is still refused while another full-screen ad is up. The stored callback is then
  // dropped, so a caller told false never hears a result.
  if (!vp->ad->show()) {
    vp->result = nullptr;
    return false;
  }
  return true;
}

void AdLayer::traceAd(const Ad& ad, const char* action, const char* result) const {
  // Checked first so that no JSON is built when tracing is off.
  if (!trace::enabled()) return;
  nlohmann::json f = {{"network", toString(ad.network_)}, {"format", toString(ad.format_)}, {"action", action}};
  if (result) f["result"] = result;
  trace::emit("ad", std::move(f));
}

void AdLayer::post(Ad& ad, std::function<void(Ad&)> fire, double after) {
  // The queue holds the ad weakly, so a pending event does not keep it alive. The handler runs in
  // the first update() whose clock reaches the due time.
  events_.push_back({ad.weak_from_this(), clock_ + after, std::move(fire)});
}

// At most one ad is in this state, because requestShow() refuses a second. The returned pointer
// does not own the ad and is good only while its owner keeps it.
Ad* AdLayer::showing() const {
  for (auto& w : ads_)
    if (auto a = w.lock(); a && !a->destroyed_ && a->state_ == Ad::State::Showing) return a.get();
  return nullptr;
}

const Ad* AdLayer::fullScreen() const { return showing(); }

// The origin is the bottom left with y upwards, so this is the top right corner. On a 1280x720
// screen the close button is at 1192, 632 and is 64 square; the wider skip button of a rewarded ad
// starts at 1096, 632.
std::optional<Rect> AdLayer::closeButton() const {
  const Ad* ad = fullScreen();
  if (!ad) return std::nullopt;
  const float size = 64, margin = 24;
  if (ad->format() == AdFormat::Rewarded) return Rect{screenW_ - 160 - margin, screenH_ - size - margin, 160, size};
  return Rect{screenW_ - size - margin, screenH_ - size - margin, size, size};
}

// What leaving the ad early amounts to: a rewarded video is skipped, an interstitial is closed.
std::optional<AdEnd> AdLayer::backEnd() const {
  const Ad* ad = fullScreen();
  if (!ad) return std::nullopt;
  return ad->format() == AdFormat::Rewarded ? AdEnd::Skip : AdEnd::Close;
}

// Only decides what a press would do; nothing ends until the caller passes the answer to end(). A
// miss, or no ad on show, gives nothing.
std::optional<AdEnd> AdLayer::press(Vec2 p) const {
  auto b = closeButton();
  return b && b->contains(p) ? backEnd() : std::nullopt;
}

bool AdLayer::end(AdEnd how, std::string* why) {
  const Ad* ad = showing();
  auto fail = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  if (!ad) return fail(std::string("ad ") + toString(how) + ": no full-screen ad is on show");
  if (ad->format() != AdFormat::Rewarded) {
    // Close and skip mean the same for an interstitial; the other two ends belong to videos and
    // are refused.
    if (how != AdEnd::Close && how != AdEnd::Skip)
      return fail(std::string("ad ") + toString(how) + ": the ad on show is an interstitial (close or skip)");
    finishFullScreen(ShowResult::Finished);
    return true;
  }
  // Close falls into the last case along with skip, so closing a video early earns no reward.
  finishFullScreen(how == AdEnd::Finished ? ShowResult::Finished
                   : how == AdEnd::Failed ? ShowResult::Failed
                                          : ShowResult::Skipped);
  return true;
}

void AdLayer::requestLoad(Ad& ad) {
  // An ad on show keeps its state until it ends, so a load in the meantime is ignored.
  if (ad.destroyed_ || ad.state_ == Ad::State::Showing) return;
  ad.state_ = Ad::State::Loading;
  // Each load gets a number so that only the newest completes. After two quick calls loads_ is 2;
  // the first event still carries 1 and returns, and the second one sets the state.
  uint64_t serial = ++ad.loads_;
  traceAd(ad, "load");
  post(ad, [this, serial](Ad& a) {
    if (a.loads_ != serial || a.state_ != Ad::State::Loading) return;  // a newer load took over
    if (!options_.fill) {
      a.state_ = Ad::State::Failed;
      if (a.onFailedToLoad) a.onFailedToLoad("No fill");
      return;
    }
    a.state_ = Ad::State::Loaded;
    traceAd(a, "loaded");
    if (a.onLoaded) a.onLoaded();
    // A banner shown before it was loaded appears now. The flags are read after onLoaded because
    // that handler may have hidden or destroyed the ad.
    if (a.showWhenLoaded_ && !a.destroyed_) requestShow(a);
  }, options_.delay);
}

bool AdLayer::requestShow(Ad& ad) {
  if (ad.destroyed_) return false;
  bool banner = ad.format_ == AdFormat::Banner || ad.format_ == AdFormat::Rectangle;
  if (banner) {
    // The wish is remembered, so a banner that is not loaded yet returns false here and appears
    // when its load completes. hide() withdraws the wish.
    ad.showWhenLoaded_ = true;
    // A visible banner that is loaded again stays on screen; this returns true without a second
    // impression.
    if (ad.state_ != Ad::State::Loaded || ad.visible_) return ad.visible_;
    ad.visible_ = true;
    traceAd(ad, "show");
    post(ad, [](Ad& a) { if (a.onImpression) a.onImpression(); });
    return true;
  }
  // Full-screen ads do not wait: one that is not loaded, or that meets another on show, is refused
  // and must be asked for again.
  if (ad.state_ != Ad::State::Loaded || showing()) return false;
  ad.state_ = Ad::State::Showing;
  ad.visible_ = true;
  // The start time from which the dueAt() functions and the countdown measure.
  ad.shownAt_ = clock_;
  traceAd(ad, "show");
  post(ad, [](Ad& a) { if (a.onOpened) a.onOpened(); });
  post(ad, [](Ad& a) { if (a.onImpression) a.onImpression(); });
  if (ad.format_ == AdFormat::Rewarded) post(ad, [](Ad& a) { if (a.onStarted) a.onStarted(); });
  // Called last, so the hook finds the state and start time already set.
  opened(ad);
  return true;
}

void AdLayer::requestHide(Ad& ad) {
  if (ad.destroyed_) return;
  if (ad.format_ == AdFormat::Banner || ad.format_ == AdFormat::Rectangle) {
    // The banner stays loaded, so the next show() brings it back without a load.
    ad.showWhenLoaded_ = false;
    if (!ad.visible_) return;
    ad.visible_ = false;
    traceAd(ad, "hide");
    return;
  }
  // Counts as a skip for a rewarded video; finishFullScreen() turns it into a plain close for an
  // interstitial.
  if (ad.state_ == Ad::State::Showing) finishFullScreen(ShowResult::Skipped);
}

// Handlers are only queued here, in the order reward, result, closed, screen destroyed. When they
// run the ad is already Idle, so onClosed can load it again, as the video placements do.
void AdLayer::finishFullScreen(ShowResult result) {
  Ad* ad = showing();
  if (!ad) return;
  bool rewarded = ad->format_ == AdFormat::Rewarded;
  if (!rewarded) result = ShowResult::Finished;  // an interstitial simply closes
  if (rewarded) {
    traceAd(*ad, "result", toString(result));
    if (result == ShowResult::Finished)
      post(*ad, [](Ad& a) { if (a.onRewarded) a.onRewarded(10, "coins"); });
  }
  post(*ad, [result](Ad& a) { if (a.onResult) a.onResult(result); });
  ad->state_ = Ad::State::Idle;  // shown once: a new load is needed
  ad->visible_ = false;
  traceAd(*ad, "hide");
  post(*ad, [](Ad& a) { if (a.onClosed) a.onClosed(); });
  post(*ad, [](Ad& a) { if (a.onScreenDestroyed) a.onScreenDestroyed(); });
}

// Destroying an ad on show ends it without a result or closed event, and its queued events are
// discarded by update(). Destroying it twice does nothing.
void AdLayer::requestDestroy(Ad& ad) {
  if (ad.destroyed_) return;
  ad.destroyed_ = true;
  ad.visible_ = false;
  ad.showWhenLoaded_ = false;
  ad.state_ = Ad::State::Idle;
  traceAd(ad, "destroy");
  // Its handlers may be running right now: release them after the delivery.
  retired_.push_back(ad.shared_from_this());
}

void AdLayer::update(float realDt) {
  // A negative step counts as 0, so the clock never runs backwards and due times stay valid.
  clock_ += std::max(0.0f, realDt);
  // Ending comes before the collection below, so whatever it posts that is already due goes out in
  // this same update.
  if (selfEnding_)
    if (auto how = dueAt(clock_)) end(*how);
  // Deliver what is due now; events posted meanwhile wait for the next update.
  std::vector<Event> due;
  // Moves the due events to the back, with both halves keeping the order of posting. At clock 5,
  // events due at 4, 7 and 5 become 7 | 4, 5. Delivery thus follows posting order, not due time.
  auto split = std::stable_partition(events_.begin(), events_.end(),
                                     [this](const Event& e) { return e.due > clock_; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(events_.end()));
  // Removed before any handler runs, so handlers can post new events without disturbing the loop
  // over due.
  events_.erase(split, events_.end());
  delivering_ = true;
  for (Event& e : due) {
    std::shared_ptr<Ad> ad = e.ad.lock();  // held for the call, even if the owner lets go
    if (!ad || ad->destroyed_) continue;   // late event of a disposed ad
    e.fire(*ad);
  }
  delivering_ = false;
  // Comes after the loop, when none of the delivered handlers is running any more.
  prune();
}

// Clearing the handlers matters even when the owner still holds the ad: a handler that captured a
// shared pointer to its own ad would otherwise keep it alive for good.
void AdLayer::prune() {
  for (auto& ad : retired_) {
    ad->onLoaded = nullptr, ad->onFailedToLoad = nullptr, ad->onOpened = nullptr;
    ad->onStarted = nullptr, ad->onRewarded = nullptr, ad->onClosed = nullptr;
    ad->onImpression = nullptr, ad->onClicked = nullptr, ad->onLeftApplication = nullptr;
    ad->onScreenDestroyed = nullptr, ad->onResult = nullptr;
  }
  retired_.clear();
  std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
}

// Ads come in order of creation, which serves as their painting order. The pointers do not own, so
// use them at once and do not store them.
std::vector<const Ad*> AdLayer::visibleAds() const {
  std::vector<const Ad*> out;
  for (auto& w : ads_)
    if (auto a = w.lock(); a && a->visible_ && !a->destroyed_) out.push_back(a.get());
  return out;
}

Rect AdLayer::placeOf(const Ad& ad) const {
  const float W = screenW_, H = screenH_;
  if (ad.format_ == AdFormat::Interstitial || ad.format_ == AdFormat::Rewarded) return {0, 0, W, H};
  // A rectangle sits in the bottom right corner whatever its position_ says.
  if (ad.format_ == AdFormat::Rectangle) return {W - 300, 0, 300, 250};
  const float h = 50;
  switch (ad.position_) {
    case AdPosition::TopLeft: return {0, H - h, 320, h};
    case AdPosition::BottomRight: return {W - 320, 0, 320, h};
    case AdPosition::TopCentre: return {W * 0.5f - 140, H - h, 280, h};
    case AdPosition::Top: return {0, H - h, W, h};
    case AdPosition::Bottom: return {0, 0, W, h};
    // customY_ is measured down from the top edge: on a screen 720 high, 100 puts the strip at y
    // 570.
    case AdPosition::Custom: return {0, H - ad.customY_ - h, W, h};
  }
  return {0, H - h, 320, h};
}

// ---- options --------------------------------------------------------------------------------

AdOptions parseAdOptions(const std::string& text, std::string* error) {
  // Options start from the defaults, and a repeated key takes its last value. Any error returns a
  // fresh set of defaults, dropping the items already accepted.
  AdOptions o;
  auto fail = [&](const std::string& msg) {
    if (error) *error = "--ads: " + msg;
    return AdOptions{};
  };
  if (error) error->clear();
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    // Skips doubled or trailing commas.
    if (item.empty()) continue;
    // Splits at the first equals sign, so a further one belongs to the value.
    auto eq = item.find('=');
    if (eq == std::string::npos) return fail("\"" + clipped(item) + "\" is not KEY=VALUE (fill, rewarded, delay, videos)");
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    if (key == "fill") {
      if (value == "always") o.fill = true;
      else if (value == "never") o.fill = false;
      else return fail("fill=" + clipped(value) + ": use always or never");
    } else if (key == "rewarded") {
      if (value == "finished") o.rewarded = ShowResult::Finished;
      else if (value == "skipped") o.rewarded = ShowResult::Skipped;
      else if (value == "failed") o.rewarded = ShowResult::Failed;
      else return fail("rewarded=" + clipped(value) + ": use finished, skipped or failed");
    } else if (key == "delay") {
      size_t used = 0;
      double d = 0;
      // stod throws on text that is no number and on one out of range. It also stops quietly at
      // trailing text, so used is compared with the length: "2s" uses 1 of 2 characters and is
      // refused.
      try {
        d = std::stod(value, &used);
      } catch (...) {
        used = 0;
      }
      // Written as a negated range so that "nan", which stod accepts, fails as well.
      if (used == 0 || used != value.size() || !(d >= 0 && d <= 3600))
        return fail("delay=" + clipped(value) + ": use a number of seconds from 0 to 3600");
      o.delay = float(d);
    } else if (key == "videos") {
      if (value == "offered") o.videos = true;
      else if (value == "hidden") o.videos = false;
      else return fail("videos=" + clipped(value) + ": use offered or hidden");
    } else {
      return fail("unknown option \"" + clipped(key) + "\" (fill, rewarded, delay, videos)");
    }
  }
  return o;
}

// ---- headless -------------------------------------------------------------------------------

std::optional<AdEnd> HeadlessAdLayer::dueAt(double clock) const {
  const Ad* ad = showing();
  // Ends an ad once the configured delay has passed, the same delay that loading takes. With 0.5,
  // an ad shown at clock 2 is due from 2.5; with 0 it is due at once. A rewarded ad then ends with
  // the configured result.
  if (!ad || clock - ad->shownAt_ < options_.delay) return std::nullopt;
  if (ad->format() != AdFormat::Rewarded) return AdEnd::Close;
  switch (options_.rewarded) {
    case ShowResult::Finished: return AdEnd::Finished;
    case ShowResult::Skipped: return AdEnd::Skip;
    case ShowResult::Failed: return AdEnd::Failed;
  }
  return AdEnd::Finished;
}

}  // namespace gp
