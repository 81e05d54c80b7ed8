#pragma once
// Application services: links, quit, identity, analytics, share, the OS API level, screen sleep.
// Every call is traced as {"event":"call","service":"app","operation":...} before it acts.
// The desktop form opens links with xdg-open (the address is passed as one argument, never
// through a shell); the headless form only records.
#include <optional>
#include <string>
#include <vector>

namespace gp {

class AppServices {
 public:
  AppServices() = default;
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;
  virtual ~AppServices();  // reaps link openers that have finished
  virtual void openURL(const std::string& url);
  virtual void quit();
  virtual std::string identifier() const { return identifier_; }
  virtual std::string productName() const { return productName_; }
  virtual void analyticsFlush();
  virtual void share(const std::string& text);
  // The OS API level; nullopt when it cannot be read (logged).
  virtual std::optional<int> apiLevel();
  virtual void preventScreenSleep(bool on);

  bool quitRequested() const { return quit_; }
  void clearQuit() { quit_ = false; }  // a run that goes on after a quit (--monkey)
  void setApiLevel(std::optional<int> level) { apiLevel_ = level; }
  void setIdentity(std::string id, std::string name) {
    identifier_ = std::move(id);
    productName_ = std::move(name);
  }
  void setOpensLinks(bool on) { opensLinks_ = on; }  // false in headless runs
  // Recorded calls, the newest kRecordedCalls: "openURL https://...", "quit", "share <text>", ...
  std::vector<std::string> calls;
  // Addresses openURL accepts: http, https and market (the app store's) schemes.
  static bool isOpenableURL(const std::string& url);

 protected:
  void record(const std::string& op, const std::string& value = {});
  bool quit_ = false;
  bool opensLinks_ = false;
  std::optional<int> apiLevel_ = 30;
  std::string identifier_ = "io.glidepath.game";
  std::string productName_ = "Glidepath";
  // Starts argv[0] (looked up on PATH) with these arguments as they are, no shell; returns the
  // child's process id, or -1 with a log line.
  virtual int launch(const std::vector<std::string>& argv);

 private:
  std::vector<int> launched_;
  void reap();
};

class Component;
class World;
// The application services of a component's own world (a do-nothing instance when it has none).
AppServices& appServices(const World& world);
AppServices& appServices(const Component& caller);

}  // namespace gp
