// Backend-independent parts of the renderer: checks, view order, images, asset folder.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/log.h"
#include "engine/render/quality.h"

namespace gp::render {

// Returns an empty string for a usable mesh, otherwise the first problem found. Normals, colours
// and uvs are optional: an empty array passes, but one that is present must hold exactly one entry
// per position.
std::string validateMesh(const MeshData& m) {
  size_t n = m.positions.size();
  if (n == 0) return "mesh has no positions";
  if (n > 0xFFFFFFFFu) return "mesh has too many vertices";
  if (!m.normals.empty() && m.normals.size() != n)
    return "mesh has " + std::to_string(m.normals.size()) + " normals for " + std::to_string(n) + " positions";
  if (!m.colors.empty() && m.colors.size() != n)
    return "mesh has " + std::to_string(m.colors.size()) + " colours for " + std::to_string(n) + " positions";
  if (!m.uvs.empty() && m.uvs.size() != n)
    return "mesh has " + std::to_string(m.uvs.size()) + " uvs for " + std::to_string(n) + " positions";
  if (m.indices.empty() || m.indices.size() % 3 != 0)
    return "mesh index count " + std::to_string(m.indices.size()) + " is not a positive multiple of 3";
  // Indices count from 0, so with 3 vertices 2 passes and 3 is refused.
  for (size_t i = 0; i < m.indices.size(); ++i)
    if (m.indices[i] >= n)
      return "mesh index " + std::to_string(m.indices[i]) + " at " + std::to_string(i) + " is out of range (" +
             std::to_string(n) + " vertices)";
  // A NaN or infinite coordinate would spread into anything computed from the positions, such as
  // bounds.
  for (const glm::vec3& p : m.positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return "mesh has a non-finite position";
  return "";
}

// Gives indices into `views`, not copies, with disabled views left out. The sort is stable, so
// views of equal depth keep the order the caller listed them in.
std::vector<std::size_t> viewOrder(const std::vector<View>& views) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < views.size(); ++i)
    if (views[i].enabled) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return views[a].depth < views[b].depth; });
  return order;
}

void Renderer::fail(std::string message) {
  error_ = std::move(message);
  logLine("render: " + error_);
}

void Renderer::setQuality(int level) { quality_ = clampQuality(level); }

void Renderer::drawViews(const std::vector<View>& views) {
  std::vector<std::size_t> order = viewOrder(views);
  // A view that clears the sky over the whole frame hides every view drawn before it.
  std::size_t first = 0;
  // The scan runs to the end, so the last covering view wins. With three views where only the
  // second covers the frame, first = 1 and the view before it is skipped; with no covering view
  // first stays 0 and all are drawn.
  for (std::size_t k = 0; k < order.size(); ++k) {
    const View& v = views[order[k]];
    const Rect& vp = v.camera.viewport;
    // The viewport is in fractions of the frame: x = 0, w = 1 covers the full width, while a split
    // screen half with w = 0.5 fails the test and hides nothing.
    if (v.enabled && v.camera.clearSky && vp.x <= 0 && vp.y <= 0 && vp.x + vp.w >= 1 && vp.y + vp.h >= 1) first = k;
  }
  for (std::size_t k = first; k < order.size(); ++k) drawView(views[order[k]]);
}

TextureId Renderer::loadTexture(const std::string& path, const TextureOptions& options) {
  Image img;
  std::string err;
  if (!loadImageFile(path, img, err)) {
    fail(err);
    return 0;
  }
  return uploadTexture(img, options);
}

bool Renderer::saveScreenshot(const std::string& path) {
  Image img;
  if (!readPixels(img)) return false;
  std::string err;
  if (!writePng(path, img, err)) {
    fail(err);
    return false;
  }
  return true;
}

// On failure `out` is left untouched. The requested 4 channels make stb_image expand grey or RGB
// files to RGBA, whatever `comp` reports for the file itself.
bool loadImageFile(const std::string& path, Image& out, std::string& error) {
  int w = 0, h = 0, comp = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &comp, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = "cannot load image " + path + ": " + (why ? why : "unknown error");
    return false;
  }
  out.width = w;
  out.height = h;
  // stb_image owns its buffer, so the pixels are copied before it is freed.
  out.rgba.assign(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool writePng(const std::string& path, const Image& img, std::string& error) {
  // The PNG writer gets only a pointer and dimensions, so a buffer shorter than width * height * 4
  // would be read past its end.
  if (img.width <= 0 || img.height <= 0 || img.rgba.size() != size_t(img.width) * img.height * 4) {
    error = "cannot write " + path + ": empty or inconsistent image";
    return false;
  }
  if (!stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    error = "cannot write " + path + " (is the folder there and writable?)";
    return false;
  }
  return true;
}

// Needs an image of at least 1x1. An odd last column or row is dropped: 5 wide becomes 2, built
// from columns 0 to 3.
Image halfSize(const Image& img) {
  Image out;
  out.width = std::max(1, img.width / 2);
  out.height = std::max(1, img.height / 2);
  out.rgba.resize(size_t(out.width) * out.height * 4);
  // The clamp matters when a side is 1: the block then asks for texel 1 and gets texel 0 again.
  auto at = [&](int x, int y, int c) {
    return unsigned(img.rgba[(size_t(std::min(y, img.height - 1)) * img.width + std::min(x, img.width - 1)) * 4 + c]);
  };
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 4; ++c) {
        // Adding 2 rounds to nearest: 10, 10, 11, 11 sum to 42 and give 11. The largest case,
        // (1020 + 2) / 4, is 255 and still fits a byte.
        unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
        out.rgba[(size_t(y) * out.width + x) * 4 + c] = std::uint8_t((sum + 2) / 4);
      }
  return out;
}

std::string findAssetDir() {
  namespace fs = std::filesystem;
  // The error_code overload makes a failed lookup count as "not a directory" instead of throwing.
  std::error_code ec;
  if (const char* env = std::getenv("GP_ASSET_DIR"); env && *env && fs::is_directory(env, ec)) return env;
#ifdef GP_BUILD_ASSET_DIR
  if (fs::is_directory(GP_BUILD_ASSET_DIR, ec)) return GP_BUILD_ASSET_DIR;
#endif
#ifdef GP_INSTALL_ASSET_DIR
  if (fs::is_directory(GP_INSTALL_ASSET_DIR, ec)) return GP_INSTALL_ASSET_DIR;
#endif
  // The last resort is not checked for existence and is relative to the working directory.
  return "assets";
}

}  // namespace gp::render
