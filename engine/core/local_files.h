#pragma once
// Files on the player's machine (settings, scenes), read with limits: a file is never waited on
// (a pipe is refused unread) and never read past what its kind may take, and a JSON document is
// refused before it is parsed when it is nested deeper than its kind allows.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gp {

// The whole file, refusing what is not a plain file and a file larger than `maxBytes` before
// reading it; `error` says why when it returns nullopt ("is a pipe, not a file", "is 104857600
// bytes; at most 1048576 are read").
std::optional<std::string> readLocalFile(const std::string& path, size_t maxBytes, std::string& error);

// What a JSON file of the game may be.
struct JsonFileLimits {
  size_t maxBytes;
  int maxDepth;
};
inline constexpr JsonFileLimits kSceneFileLimits{16u << 20, 64};  // scenes and templates
inline constexpr JsonFileLimits kConfigFileLimits{1u << 20, 16};  // window.json, bindings.json

// The JSON document of a file within `limits`, read as parseJson reads it; nullopt and the reason
// (without the path) otherwise.
std::optional<nlohmann::json> readJsonFile(const std::string& path, const JsonFileLimits& limits, std::string& error);

}  // namespace gp
