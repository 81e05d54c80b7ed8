#pragma once
// Where assets live and loading them by name.
// Search order: $GP_ASSET_DIR, the build tree's assets, the installed data folder, ./assets.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gp {

// The asset folder in use (the first that holds scenes/); empty when none is found.
const std::string& assetDir();
void setAssetDir(std::string dir);
// Full path of an asset ("scenes/menu.json"); empty when absent.
std::string assetPath(const std::string& relative);
// The whole file; nullopt when it is missing, unreadable or not a plain file (a folder, or a
// pipe, which is never opened for reading: that would wait for a writer).
std::optional<std::string> readTextFile(const std::string& path);
// Puts `text` in the file at `path` unless it already holds exactly that: written to a new file
// beside it and renamed over it, so a link at `path` is replaced, never written through, and a
// crash leaves the old file or the new one. False with a one-line `error` when it cannot.
bool replaceTextFile(const std::string& path, const std::string& text, std::string& error);
// A JSON asset by relative path, within kSceneFileLimits (local_files.h); throws
// std::runtime_error naming the file and the fault.
nlohmann::json loadJsonAsset(const std::string& relative);

}  // namespace gp
