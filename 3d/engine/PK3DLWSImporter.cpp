/*
 * Reads a LightWave scene text into a flat list of items, then builds the matching objects in the
 * host's scene. ReadText goes through the text once, keeps parent references as written and
 * resolves them at the end, when the item count is known. ImportLightWaveScene then runs in two
 * passes: the first finds, imports and places each model file, the second links the objects
 * through firstOf, which maps an item index to a scene index. World matrices are recomputed last,
 * from the roots down, because they depend on finished links.
 */
#include "PK3DLWSImporter.h"
#include "JM3DFolderFiles.h"
#include "JM3DKernelPath.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "JM3DImport.h"

namespace PKTOOL {

namespace {

constexpr size_t kMaxKeys = 100000;
constexpr size_t kMaxItems = 100000;

// The whole token must be a number. strtod also accepts "inf" and "nan", so the finite test is
// needed besides the range error.
bool Number(const std::string& token, double& out) {
  if (token.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(token.c_str(), &end);
  return end != nullptr && *end == '\0' && errno == 0 && std::isfinite(out);
}

// Accepts 0 up to and including limit. A number too long for strtol comes back as the largest or
// smallest long, so it fails the limit or the sign test. On false, out keeps its value.
bool Count(const std::string& token, size_t limit, size_t& out) {
  char* end = nullptr;
  const long v = std::strtol(token.c_str(), &end, 10);
  if (token.empty() || *end != '\0' || v < 0 || static_cast<size_t>(v) > limit) return false;
  out = static_cast<size_t>(v);
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The text after the first `skip` words of the line.
std::string Rest(const std::string& line, int skip) {
  // Cuts the tail from the original line instead of joining words again, so runs of spaces inside
  // a path or name survive.
  size_t at = 0;
  for (int i = 0; i < skip; ++i) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos) return "";
    at = line.find_first_of(" \t", at);
    if (at == std::string::npos) return "";
  }
  at = line.find_first_not_of(" \t", at);
  return at == std::string::npos ? "" : line.substr(at);
}

bool IsItemId(const std::string& w) {
  if (w.size() != 8) return false;
  for (char c : w)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The lines that hold at least one word (blank ones, whatever their white
// space, are passed over).
class Lines {
public:
  explicit Lines(const std::string& text) : m_in(text) {}
  bool Next(std::string& line) {
    while (std::getline(m_in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Callers rely on this: a line from Next has at least one word, so w[0] and front() are
      // valid without a check of their own.
      if (!Words(line).empty()) return true;
    }
    return false;
  }

private:
  std::istringstream m_in;
};

}  // namespace

bool PK3DLWSImporter::Read(const char* path) {
  m_items.clear();
  m_poseCount = 0;
  if (path == nullptr) return false;
  std::ifstream in(JM3DKernelPath(path), std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The folder keeps the form of the given path; ResolveLightWavePath applies JM3DKernelPath
  // itself when it looks at the disk.
  m_folder = std::filesystem::path(path).parent_path().string();
  return ReadText(text);
}

bool PK3DLWSImporter::ReadText(const std::string& text) {
  m_items.clear();
  m_poseCount = 0;
  Lines lines(text);
  std::string line;
  if (!lines.Next(line) || Words(line) != std::vector<std::string>{"LWSC"}) return false;
  if (!lines.Next(line)) return false;
  // The version picks the motion layout further down: below 2 the channels share each key, at 2
  // each channel lists its own keys, and from 3 on each channel is wrapped in a named envelope.
  size_t version = 0;
  const auto head = Words(line);
  if (head.size() != 1 || !Count(head[0], 1000, version)) return false;

  std::vector<std::pair<int, std::string>> parents;  // item, parent as written
  bool inObject = false;
  // Later errors leave through here, so a half-read scene never leaves items behind.
  auto fail = [&] {
    m_items.clear();
    m_poseCount = 0;
    return false;
  };
  // Unknown keywords match no branch and are passed over line by line. Only ObjectMotion consumes
  // lines beyond its own.
  while (lines.Next(line)) {
    const auto w = Words(line);
    const std::string& key = w[0];
    if (key == "LoadObjectLayer" || key == "LoadObject" || key == "AddNullObject") {
      if (m_items.size() >= kMaxItems) return fail();
      PK3DLWSItem item;
      // "LoadObjectLayer layer [item id] path", "LoadObject path", "AddNullObject [item id] name".
      int skip = key == "LoadObjectLayer" ? 2 : 1;
      // An id counts as one only if another word follows it. For "AddNullObject 10000002 Left
      // Arm", skip grows from 1 to 2 and the name is "Left Arm"; for "AddNullObject 10000002" the
      // digits themselves are the name.
      if (static_cast<int>(w.size()) > skip + 1 && IsItemId(w[skip])) ++skip;
      const std::string rest = Rest(line, skip);
      if (rest.empty()) return fail();
      (key == "AddNullObject" ? item.name : item.path) = rest;
      m_items.push_back(std::move(item));
      inObject = true;
    } else if (key == "AddLight" || key == "AddCamera" || key == "AddBone") {
      // Parent and motion lines after a light, camera or bone belong to that item, so they must
      // not reach the last object read.
      inObject = false;
    } else if (key == "ParentItem" || key == "ParentObject") {
      if (!inObject || w.size() != 2) continue;
      // The "#" marks a 1-based object number. It is not a hex digit, so it can't be confused with
      // an item id.
      parents.push_back({static_cast<int>(m_items.size()) - 1, key == "ParentObject" ? "#" + w[1] : w[1]});
    } else if (key == "ObjectMotion" && inObject) {
      PK3DLWSItem& item = m_items.back();
      if (!lines.Next(line)) return fail();
      const auto count = Words(line);
      size_t channels = 0;
      // The count stands either after "NumChannels" or alone on its line. The second branch is
      // empty because Count has already stored the value in its condition.
      if (count.size() == 2 && count[0] == "NumChannels") {
        if (!Count(count[1], 9, channels)) return fail();
      } else if (count.size() == 1 && Count(count[0], 9, channels)) {
      } else {
        return fail();
      }
      if (version < 2) {
        // Keys of all channels together: the values line, then the frame line.
        if (!lines.Next(line)) return fail();
        size_t keys = 0;
        const auto k = Words(line);
        if (k.size() != 1 || !Count(k[0], kMaxKeys, keys)) return fail();
        for (size_t i = 0; i < keys; ++i) {
          if (!lines.Next(line)) return fail();
          const auto values = Words(line);
          // Extra values on the line are ignored, but each announced channel needs one, which
          // keeps the channels equally long.
          if (values.size() < channels) return fail();
          for (size_t c = 0; c < channels; ++c) {
            double v;
            if (!Number(values[c], v)) return fail();
            item.channels[c].push_back(v);
          }
          if (!lines.Next(line)) return fail();  // frame and spline values
        }
        continue;
      }
      for (size_t c = 0; c < channels; ++c) {
        // Without a "Channel" line the position gives the channel; from version 3 on the number in
        // the file does, so channels may come in another order. The limit of 8 keeps it inside the
        // nine vectors.
        size_t index = c;
        if (version >= 3) {
          // "Channel n", "{ Envelope", count, "Key value time ..." lines, "Behaviors", "}".
          if (!lines.Next(line)) return fail();
          const auto ch = Words(line);
          if (ch.size() != 2 || ch[0] != "Channel" || !Count(ch[1], 8, index)) return fail();
          if (!lines.Next(line) || Words(line).front() != "{") return fail();
        }
        if (!lines.Next(line)) return fail();
        size_t keys = 0;
        const auto k = Words(line);
        if (k.size() != 1 || !Count(k[0], kMaxKeys, keys)) return fail();
        // A channel given again replaces its earlier keys.
        std::vector<double>& values = item.channels[index];
        values.clear();
        for (size_t i = 0; i < keys; ++i) {
          if (!lines.Next(line)) return fail();
          auto v = Words(line);
          if (version >= 3) {
            if (v.empty() || v[0] != "Key") return fail();
            // Drops the word "Key", so the value comes first in both layouts; times and spline
            // data after it are not kept.
            v.erase(v.begin());
          }
          double value;
          if (v.empty() || !Number(v[0], value)) return fail();
          values.push_back(value);
        }
        if (version >= 3) {
          // Up to the envelope's closing brace.
          while (true) {
            if (!lines.Next(line)) return fail();
            if (Words(line).front() == "}") break;
          }
        }
      }
    }
  }
  // Parents: "ParentItem" names an object item id (1 then the index in hex),
  // "ParentObject" the 1-based object number.
  for (const auto& [child, written] : parents) {
    long index = -1;
    if (written[0] == '#') {
      char* end = nullptr;
      index = std::strtol(written.c_str() + 1, &end, 10) - 1;
      if (*end != '\0') return fail();
    } else {
      if (!IsItemId(written) || written[0] != '1') return fail();
      index = std::strtol(written.c_str() + 1, nullptr, 16);
    }
    if (index < 0 || index >= static_cast<long>(m_items.size()) || index == child) return fail();
    m_items[child].parent = static_cast<int>(index);
  }
  // A chain without a loop visits each item at most once, so more steps than there are items
  // proves a loop. The import climbs these chains without a counter and depends on this test.
  for (size_t i = 0; i < m_items.size(); ++i) {
    int at = static_cast<int>(i);
    for (size_t steps = 0; at >= 0; ++steps) {
      if (steps > m_items.size()) return fail();
      at = m_items[at].parent;
    }
  }
  for (const PK3DLWSItem& item : m_items)
    for (const auto& c : item.channels) m_poseCount = std::max(m_poseCount, static_cast<int>(c.size()));
  return true;
}

// Fails before changing the object unless all nine channels hold the key, so an item without
// motion fails even for key 0.
bool JM3DObject::ApplyMotionKey(JM3DObject& o, const PK3DLWSItem& item, int key) {
  if (key < 0) return false;
  for (const auto& c : item.channels)
    if (static_cast<size_t>(key) >= c.size()) return false;
  const auto& ch = item.channels;
  // Negating z mirrors the space, which reverses turns about x and y but not about z. So position
  // (1, 2, 3) becomes (1, 2, -3), heading and pitch change sign, and bank keeps its own.
  const JM3DVector position{ch[0][key], ch[1][key], -ch[2][key]};
  const JM3DVector rotation{-ch[3][key] * kJM3DRadToDeg, -ch[4][key] * kJM3DRadToDeg, ch[5][key] * kJM3DRadToDeg};
  const JM3DVector scale{ch[6][key], ch[7][key], ch[8][key]};
  o.m_initialPosition = position;
  o.m_initialRotation = rotation;
  o.m_initialScale = scale;
  o.m_transform.SetScaleRotateTranslate(scale, rotation, position);
  o.m_base = o.m_transform;
  o.m_position = position;
  o.m_rotation = rotation;
  o.m_scale = scale;
  return true;
}

// Tries the candidate places in order and returns the first regular file that lies inside the
// folder.
std::string ResolveLightWavePath(const std::string& folder, const std::string& written, bool* refused) {
  if (refused) *refused = false;
  bool outside = false;
  // A scene named without its folder lies in the working folder.
  const std::string inFolder = folder.empty() ? std::string(".") : folder;
  const std::filesystem::path base(inFolder);
  std::vector<std::filesystem::path> tries = JM3DPlacesInFolder(base, written, &outside);
  std::string name = written;
  // Scene files may use backslashes, which are not separators on each platform; without this,
  // filename() could return the whole string.
  for (char& c : name)
    if (c == '\\') c = '/';
  const std::filesystem::path given(name);
  if (given.has_filename()) tries.push_back(base / "Objects" / given.filename());
  const std::filesystem::path kernelFolder(JM3DKernelPath(inFolder));
  std::error_code ec;
  bool ledOut = false;
  for (const auto& t : tries) {
    const std::filesystem::path kernel(JM3DKernelPath(t.string()));
    // With the error code, a place that can't be examined is skipped instead of throwing.
    if (!std::filesystem::is_regular_file(kernel, ec)) continue;
    if (JM3DInsideFolder(kernel, kernelFolder)) return t.string();
    // The file exists but its real place is outside the folder. The search goes on, so refused is
    // set only if no other place has it.
    ledOut = true;
  }
  if (refused) *refused = outside || ledOut;
  return "";
}

int ImportLightWaveScene(JM3DSceneImportHost& host, const char* path, PK3DLWSImporter& reader) {
  std::error_code ec;
  // Tested apart from Read so that a missing file and a damaged one get different messages.
  if (path == nullptr || !std::filesystem::is_regular_file(JM3DKernelPath(path), ec)) {
    host.ShowMessage(kLWSMessageNotFound);
    return 0;
  }
  if (!reader.Read(path)) {
    host.ShowMessage(kLWSMessageFailed);
    return 0;
  }
  std::vector<size_t> objects;
  // Null objects bring no model, so their firstOf entry stays -1.
  for (size_t i = 0; i < reader.m_items.size(); ++i)
    if (!reader.m_items[i].path.empty()) objects.push_back(i);
  if (objects.empty()) {
    host.ShowMessage(kLWSMessageNoObject);
    return 0;
  }
  JM3DScene& scene = host.ImportScene();
  // The first object each item brought in, to link the children to.
  std::vector<int> firstOf(reader.m_items.size(), -1);
  std::vector<int> roots;
  for (size_t i : objects) {
    const PK3DLWSItem& item = reader.m_items[i];
    bool refused = false;
    const std::string file = ResolveLightWavePath(reader.m_folder, item.path, &refused);
    if (file.empty()) {
      if (refused) host.ShowMessageAbout(kLWSMessageOutsideFolder, item.path.c_str());
      else host.ShowMessage(kLWSMessageNotFound);
      return 0;
    }
    // New objects are appended, so the old count is the index of the first one.
    const int before = scene.ObjectCount();
    scene.m_addedObjectCount = 1;
    if (!host.ImportModelFileAs(file.c_str(), 0)) return 0;
    const int added = scene.ObjectCount() - before;
    if (added <= 0) {
      host.ShowMessage(kLWSMessageFailed);
      return 0;
    }
    firstOf[i] = before;
    JM3DObject* placed = scene.Object(before);
    if (!JM3DObject::ApplyMotionKey(*placed, item, 0)) {
      host.ShowMessage(kLWSMessageFailed);
      return 0;
    }
    // The local matrix must follow the base just set from key 0.
    placed->m_local = placed->m_base;
    // Further layers of the same file hang under its first one.
    for (int k = before + 1; k < scene.ObjectCount(); ++k) {
      JM3DObject* layer = scene.Object(k);
      // Layers the model import has already given a parent keep it.
      if (layer->m_parent == nullptr) {
        layer->m_parent = placed;
        layer->m_parentIndex = before;
        placed->AddChild(layer);
      }
    }
  }
  for (size_t i : objects) {
    JM3DObject* o = scene.Object(firstOf[i]);
    int parent = reader.m_items[i].parent;
    // A null object in between hands its child to the next object item above.
    while (parent >= 0 && firstOf[parent] < 0) parent = reader.m_items[parent].parent;
    if (parent >= 0) {
      JM3DObject* p = scene.Object(firstOf[parent]);
      o->m_parent = p;
      o->m_parentIndex = firstOf[parent];
      p->AddChild(o);
    } else {
      roots.push_back(firstOf[i]);
    }
  }
  // Resetting a root recomputes its whole subtree, so the children need no call, but the links
  // must all be in place first.
  for (int r : roots) host.ResetObjectMatrix(r);
  scene.m_objectsChanged = 1;
  scene.m_drawingChanged = 1;
  return 1;
}

}  // namespace PKTOOL
