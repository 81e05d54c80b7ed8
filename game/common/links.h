#pragma once
// The game's outside addresses, read once from assets/config/links.json:
//   { "store_host": "https://...", "developer_id": "...", "privacy_url": "https://..." }
// A missing or damaged file logs one line and leaves the built-in addresses in use.
#include <string>

namespace gp::links {

// The app store's details page of the app `id`: HOST/store/apps/details?id=ID.
std::string storeDetails(const std::string& id);
// The publisher's developer page: HOST/store/apps/developer?id=DEVELOPER.
std::string developerPage();
std::string privacyPage();

}  // namespace gp::links

namespace gp {

class Component;

// The share bridge: one text of title, line feed and link, through the app services.
struct SocialNetworks {
  static void ShareURL(const Component& from, const std::string& title, const std::string& url);
};

}  // namespace gp
