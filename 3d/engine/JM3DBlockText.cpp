// The block-text reader (".wbk"): plain text blocks of corners and surfaces
// or boxes, one object per block. The format is in docs/3D-BLOCK-TEXT.md.
#include <algorithm>
#include "JM3DKernelPath.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "JM3DImport.h"

namespace PKTOOL {

namespace {

constexpr size_t kMaxLine = 4096;

// Surface numbers count from 1 within their own block and are checked only in MakeObject, so an
// "f" line may come before the "v" lines it refers to.
struct Block {
  std::string name;
  std::vector<JM3DVector> corners;
  std::vector<std::vector<long>> surfaces;  // 1-based corners, as written
};

bool Number(const std::string& token, double& out) {
  if (token.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on overflow but never clears it, so an old error would otherwise refuse a
  // good number. "1.5x" fails because end stops at the x, "1e999" by errno, and "inf" or "nan" by
  // isfinite.
  errno = 0;
  out = std::strtod(token.c_str(), &end);
  return end != nullptr && *end == '\0' && errno == 0 && std::isfinite(out);
}

void AddBox(Block& b, const JM3DVector& p, const JM3DVector& q) {
  // Corners already in the block shift the box's numbers: after 4 earlier corners the side {1, 3,
  // 4, 2} is stored as 5, 7, 8, 6.
  const long base = static_cast<long>(b.corners.size());
  for (int i = 0; i < 8; ++i)
    b.corners.push_back({(i & 1) ? q.x : p.x, (i & 2) ? q.y : p.y, (i & 4) ? q.z : p.z});
  // Corners 1..8 of the box: bit 0 x, bit 1 y, bit 2 z; each side wound
  // counter-clockwise seen from outside when q lies above p on every axis.
  const int sides[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  for (const auto& s : sides) b.surfaces.push_back({base + s[0], base + s[1], base + s[2], base + s[3]});
}

// The object of a block; null when it has no surface.
std::unique_ptr<JM3DObject> MakeObject(const Block& b, bool& bad) {
  auto o = std::make_unique<JM3DObject>();
  o->SetName(b.name.c_str());
  o->m_vertices = b.corners;
  const long n = static_cast<long>(b.corners.size());
  for (const auto& s : b.surfaces) {
    // A number too large for strtol arrives here as the limit of long and is refused as out of
    // range. The bad flag tells this case from a block that merely has no surface, since both
    // return null.
    for (long c : s)
      if (c < 1 || c > n) {
        bad = true;
        return nullptr;
      }
    // Each surface becomes a fan of triangles around its first corner, two fewer than it has
    // corners: 1, 3, 4, 2 gives the 0-based triangles (0, 2, 3) and (0, 3, 1).
    for (size_t k = 1; k + 1 < s.size(); ++k) {
      JM3DFace f;
      f.vertex[0] = static_cast<int32_t>(s[0] - 1);
      f.vertex[1] = static_cast<int32_t>(s[k] - 1);
      f.vertex[2] = static_cast<int32_t>(s[k + 1] - 1);
      o->AddFace(f);
    }
  }
  if (o->m_faces.empty()) return nullptr;
  o->ComputeNormals();
  o->ComputeBounds();
  return o;
}

}  // namespace

int ImportBlockTextFile(JM3DScene& scene, const char* path, JM3DProgressProc progress, void* context) {
  std::error_code ec;
  if (path == nullptr) return kJM3DImportNotFound;
  const std::string file = JM3DKernelPath(path);
  if (!std::filesystem::is_regular_file(file, ec)) return kJM3DImportNotFound;
  std::ifstream in(file, std::ios::binary);
  if (!in) return kJM3DImportNotFound;
  const auto size = std::filesystem::file_size(file, ec);
  int last = -1;
  // Positions that do not rise are not reported again. A callback that returns 0 interrupts the
  // import; without a callback it cannot be interrupted.
  auto step = [&](int position) {
    if (progress == nullptr || position <= last) return true;
    last = position;
    return progress(position, context) != 0;
  };
  if (!step(0)) return kJM3DImportInterrupted;
  const int first = scene.ObjectCount();
  const int filesBefore = scene.FileCount();
  // Objects are removed from the end, so those that were in the scene before keep their indices.
  auto undo = [&] {
    while (scene.ObjectCount() > first) scene.RemoveObject(scene.ObjectCount() - 1);
    if (scene.FileCount() > filesBefore) scene.m_files.resize(filesBefore);
  };
  try {
    // The whole text is read into blocks before the scene is touched, so the returns inside the
    // reading loop need no undo.
    std::vector<Block> blocks;
    std::string line;
    bool sawMagic = false;
    bool open = false;
    uint64_t readBytes = 0;
    while (std::getline(in, line)) {
      readBytes += line.size() + 1;
      // The length is tested before the carriage return is dropped, so that byte counts towards
      // the limit.
      if (line.size() > kMaxLine) return kJM3DImportNoLayers;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!sawMagic) {
        // The first line: "WBK 1" (a UTF-8 byte order mark before it is allowed).
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::istringstream head(line);
        std::string magic, version;
        head >> magic >> version;
        if (magic != "WBK" || version != "1") return kJM3DImportBadFormat;
        sawMagic = true;
        continue;
      }
      std::istringstream words(line);
      std::string key;
      if (!(words >> key) || key[0] == '#') continue;
      std::vector<std::string> args;
      for (std::string w; words >> w;) args.push_back(w);
      if (key == "block") {
        blocks.emplace_back();
        // The name is the rest of the line after the keyword.
        const size_t at = line.find("block") + 5;
        const size_t start = line.find_first_not_of(" \t", at);
        blocks.back().name = start == std::string::npos ? "" : line.substr(start);
        open = true;
      } else if (key == "end") {
        if (!open) return kJM3DImportNoLayers;
        open = false;
      } else if (key == "v" || key == "box") {
        if (!open) return kJM3DImportNoLayers;
        const size_t want = key == "v" ? 3 : 6;
        if (args.size() != want) return kJM3DImportNoLayers;
        double d[6];
        for (size_t i = 0; i < want; ++i)
          if (!Number(args[i], d[i])) return kJM3DImportNoLayers;
        if (key == "v")
          blocks.back().corners.push_back({d[0], d[1], d[2]});
        else
          AddBox(blocks.back(), {d[0], d[1], d[2]}, {d[3], d[4], d[5]});
      } else if (key == "f") {
        if (!open || args.size() < 3) return kJM3DImportNoLayers;
        std::vector<long> s;
        for (const std::string& a : args) {
          char* end = nullptr;
          const long c = std::strtol(a.c_str(), &end, 10);
          if (end == a.c_str() || *end != '\0') return kJM3DImportNoLayers;
          s.push_back(c);
        }
        blocks.back().surfaces.push_back(std::move(s));
      } else {
        return kJM3DImportNoLayers;  // an unknown keyword
      }
      // Reading takes the first 90 of the 100 positions: 500 of 1000 bytes report 45. The minimum
      // is needed because a last line without a line feed is still counted with one.
      if (size > 0 && !step(static_cast<int>(90 * std::min<uint64_t>(readBytes, size) / size)))
        return kJM3DImportInterrupted;
    }
    if (!sawMagic) return kJM3DImportBadFormat;
    std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) absolute = path;
    int part = 0;
    for (const Block& b : blocks) {
      bool bad = false;
      auto o = MakeObject(b, bad);
      if (bad) {
        // Objects of earlier blocks may already be in the scene, so they must be taken out again.
        undo();
        return kJM3DImportNoLayers;
      }
      if (o == nullptr) continue;
      // Blocks without surfaces were skipped above, so part numbers run without gaps.
      o->m_partId = part++;
      o->m_fileIndex = scene.AddFileName(absolute.c_str());
      o->UpdateWorldMatrices();
      scene.AppendObject(std::move(o));
    }
    if (scene.ObjectCount() == first) return kJM3DImportNoSurfaces;
    if (!step(100)) {
      undo();
      return kJM3DImportInterrupted;
    }
    // The count and the change flags are set only after the last chance to interrupt, so a failed
    // import leaves them alone.
    scene.m_addedObjectCount = scene.ObjectCount() - first;
    scene.m_objectsChanged = 1;
    scene.m_drawingChanged = 1;
    return kJM3DImportOK;
  } catch (const std::bad_alloc&) {
    undo();
    return kJM3DImportNoMemory;
  }
}

}  // namespace PKTOOL
