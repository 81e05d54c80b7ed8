// Outside addresses from assets/config/links.json.
#include "game/common/links.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/services/app_services.h"
#include "engine/core/resources.h"

namespace gp::links {
namespace {
struct Links {
  std::string host = "https://play.glidepath.example";
  std::string developer = "Glidepath+Studio";
  std::string privacy = "https://glidepath.example/privacy";
};

Links load() {
  Links l;
  if (assetPath("config/links.json").empty()) {
    logLine("Links: assets/config/links.json not found; built-in addresses in use");
    return l;
  }
  try {
    auto j = loadJsonAsset("config/links.json");
    // Each value defaults to the built-in one, so a missing key changes nothing. A value of the
    // wrong type throws, which keeps the built-in text for it and those after it, while values
    // already read stay.
    l.host = j.value("store_host", l.host);
    l.developer = j.value("developer_id", l.developer);
    l.privacy = j.value("privacy_url", l.privacy);
  } catch (const std::exception& e) {
    logLine(std::string("Links: ") + e.what() + "; built-in addresses in use");
  }
  return l;
}

// Read once, on first use.
const Links& current() {
  // The static is shared by every world in the process, so an edit to the file takes effect only
  // at the next run.
  static const Links l = load();
  return l;
}
}  // namespace

std::string storeDetails(const std::string& id) { return current().host + "/store/apps/details?id=" + id; }
// The developer id goes into the query unescaped, so the config must hold it already encoded, as
// the built-in one does with "+" for a space.
std::string developerPage() { return current().host + "/store/apps/developer?id=" + current().developer; }
std::string privacyPage() { return current().privacy; }

}  // namespace gp::links

namespace gp {

void SocialNetworks::ShareURL(const Component& from, const std::string& title, const std::string& url) {
  appServices(from).share(title + "\n" + url);
}

}  // namespace gp
