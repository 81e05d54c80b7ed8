/*
 * Turns the line-based mesh text into parts and shells, and joins a part's shells into one mesh on
 * request. parseMeshFile hands one Reader to parse, which handles the header and part lines and
 * passes each shell line to readShell; that takes its vertex and triangle lines from the same
 * Reader, so position and line number carry straight on. The first error stops the reading:
 * Reader::fail writes the message and its false travels back up to parseMeshFile, which empties
 * the result.
 */
#include "engine/render/mesh_file.h"

#include <charconv>
#include <cmath>

#include "engine/core/resources.h"

namespace gp::render {
namespace {

constexpr std::size_t kMaxCount = 1u << 22;  // vertices or triangles in one shell

// Splits a line into whitespace-separated words.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word has to be used up, so "1.5x" fails, and so does a leading plus sign, which
// from_chars does not take. It does read "inf" and "nan", hence the isfinite test.
bool number(std::string_view w, float& v) {
  auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(v);
}
// The target is unsigned, so from_chars refuses "-1" instead of wrapping it, and a value too big
// for size_t comes back as an error.
bool count(std::string_view w, std::size_t& v) {
  auto r = std::from_chars(w.data(), w.data() + w.size(), v);
  return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

// Holds a view of the text and a reference to the source name, so both must outlive it. The words
// it hands out are views into that text as well.
class Reader {
 public:
  Reader(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  // The next line that is neither empty nor a comment, split into words; false at the end.
  bool next(std::vector<std::string_view>& out) {
    while (pos_ < text_.size()) {
      std::size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(pos_, end - pos_);
      pos_ = end + 1;
      // Skipped lines count too, so the number in an error matches what a text editor shows.
      ++line_;
      out = words(line);
      if (!out.empty() && out[0][0] != '#') return true;
    }
    return false;
  }
  bool fail(std::string& error, const std::string& what) const {
    error = source_ + ":" + std::to_string(line_) + ": " + what;
    return false;
  }

 private:
  std::string_view text_;
  const std::string& source_;
  std::size_t pos_ = 0;
  int line_ = 0;
};

bool readShell(Reader& r, const std::vector<std::string_view>& head, MeshShell& s, std::string& error) {
  std::size_t nv = 0, nt = 0;
  if (head.size() != 5 || (head[2] != "closed" && head[2] != "open") || !count(head[3], nv) || !count(head[4], nt))
    return r.fail(error, "expected \"shell NAME closed|open VERTICES TRIANGLES\"");
  // Tested before the reserve calls, so a huge count in the header cannot ask for that much
  // memory. The limit also keeps each index well inside 32 bits for the casts below.
  if (nv < 3 || nt < 1 || nv > kMaxCount || nt > kMaxCount)
    return r.fail(error, "shell \"" + std::string(head[1]) + "\" needs 3 to " + std::to_string(kMaxCount) +
                             " vertices and 1 to " + std::to_string(kMaxCount) + " triangles");
  s.name = std::string(head[1]);
  s.closed = head[2] == "closed";
  MeshData& m = s.mesh;
  m.positions.reserve(nv);
  m.normals.reserve(nv);
  m.colors.reserve(nv);
  std::vector<std::string_view> w;
  for (std::size_t i = 0; i < nv; ++i) {
    if (!r.next(w)) return r.fail(error, "shell \"" + s.name + "\" ends after " + std::to_string(i) + " of its " +
                                             std::to_string(nv) + " vertices");
    float v[9];
    bool ok = w.size() == 9;
    for (std::size_t k = 0; ok && k < 9; ++k) ok = number(w[k], v[k]);
    if (!ok) return r.fail(error, "expected a vertex: nine finite numbers \"x y z nx ny nz r g b\"");
    glm::vec3 n(v[3], v[4], v[5]);
    float len = glm::length(n);
    // Keeps the division below away from zero; longer normals are accepted and scaled to length 1.
    if (len < 1e-6f) return r.fail(error, "vertex normal has no length");
    for (int k = 6; k < 9; ++k)
      if (v[k] < 0.f || v[k] > 1.f) return r.fail(error, "vertex colour outside 0..1");
    m.positions.emplace_back(v[0], v[1], v[2]);
    m.normals.push_back(n / len);
    m.colors.emplace_back(v[6], v[7], v[8], 1.f);
  }
  // The format has no texture coordinates; zeros keep this array as long as the other vertex
  // arrays.
  m.uvs.assign(nv, glm::vec2(0.f));
  m.indices.reserve(nt * 3);
  for (std::size_t i = 0; i < nt; ++i) {
    if (!r.next(w)) return r.fail(error, "shell \"" + s.name + "\" ends after " + std::to_string(i) + " of its " +
                                             std::to_string(nt) + " triangles");
    std::size_t a = 0, b = 0, c = 0;
    if (w.size() != 3 || !count(w[0], a) || !count(w[1], b) || !count(w[2], c))
      return r.fail(error, "expected a triangle: three vertex indices");
    if (a >= nv || b >= nv || c >= nv)
      return r.fail(error, "triangle index out of range (shell \"" + s.name + "\" has " + std::to_string(nv) +
                               " vertices)");
    m.indices.insert(m.indices.end(), {std::uint32_t(a), std::uint32_t(b), std::uint32_t(c)});
  }
  return true;
}

bool parse(Reader& r, MeshFile& out, std::string& error) {
  std::vector<std::string_view> w;
  if (!r.next(w) || w.size() != 2 || w[0] != "glidepath-mesh") return r.fail(error, "not a glidepath mesh file");
  if (w[1] != "1") return r.fail(error, "mesh file version " + std::string(w[1]) + " is not supported (1 is)");
  while (r.next(w)) {
    if (w[0] == "part") {
      float p[3];
      if (w.size() != 5 || !number(w[2], p[0]) || !number(w[3], p[1]) || !number(w[4], p[2]))
        return r.fail(error, "expected \"part NAME PX PY PZ\"");
      // part() returns the first match, so a second part of the same name could not be reached
      // through it.
      if (out.part(w[1])) return r.fail(error, "part \"" + std::string(w[1]) + "\" appears twice");
      out.parts.push_back({std::string(w[1]), glm::vec3(p[0], p[1], p[2]), {}});
    } else if (w[0] == "shell") {
      if (out.parts.empty()) return r.fail(error, "shell before any part");
      MeshShell s;
      if (!readShell(r, w, s, error)) return false;
      out.parts.back().shells.push_back(std::move(s));
    } else {
      return r.fail(error, "unknown line \"" + std::string(w[0]) + "\" (expected part or shell)");
    }
  }
  // This is only known once the whole text is read, so the error names the last line read, not the
  // line of the part.
  for (const MeshPart& p : out.parts)
    if (p.shells.empty()) return r.fail(error, "part \"" + p.name + "\" has no shells");
  if (out.parts.empty()) return r.fail(error, "no parts");
  return true;
}

}  // namespace

const MeshPart* MeshFile::part(std::string_view name) const {
  for (const MeshPart& p : parts)
    if (p.name == name) return &p;
  return nullptr;
}

bool parseMeshFile(std::string_view text, const std::string& source, MeshFile& out, std::string& error) {
  // parse looks for repeated names in `out`, so leftovers from an earlier load would clash with
  // the new parts.
  out = {};
  Reader r(text, source);
  if (parse(r, out, error)) return true;
  out = {};
  return false;
}

bool loadMeshFile(const std::string& path, MeshFile& out, std::string& error) {
  auto text = readTextFile(path);
  if (!text) {
    out = {};
    error = path + ": cannot be read";
    return false;
  }
  return parseMeshFile(*text, path, out, error);
}

// The pivot is not applied here; a caller who wants it includes it in the offset.
MeshData partMesh(const MeshPart& part, const glm::vec3& offset) {
  MeshData m;
  for (const MeshShell& s : part.shells) {
    // Taken before this shell's vertices go in: after a shell of 8 vertices, index 2 of the next
    // one becomes 10.
    auto base = std::uint32_t(m.positions.size());
    for (const glm::vec3& p : s.mesh.positions) m.positions.push_back(p + offset);
    m.normals.insert(m.normals.end(), s.mesh.normals.begin(), s.mesh.normals.end());
    m.colors.insert(m.colors.end(), s.mesh.colors.begin(), s.mesh.colors.end());
    m.uvs.insert(m.uvs.end(), s.mesh.uvs.begin(), s.mesh.uvs.end());
    for (std::uint32_t i : s.mesh.indices) m.indices.push_back(base + i);
  }
  return m;
}

}  // namespace gp::render
