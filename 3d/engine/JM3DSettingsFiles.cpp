/*
 * Saves and loads the settings files of a scene or of one root object. Saving rewrites the model
 * paths in the scene's file table relative to the settings file, turns the scene or object into a
 * memory block and writes that through a temporary file. Loading runs the other way: the block
 * becomes a list of items, the model files are imported through the host, imported objects are
 * paired with items, and each item's values and parent are applied to its object. A load that
 * fails midway does not take out objects already imported.
 */
#include "JM3DSettingsFiles.h"
#include "JM3DKernelPath.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "JM3DStream.h"
#include "KxException.h"
#include "KxFile.h"
#include "KxFilePath.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/kernel.h"

namespace PKTOOL {

namespace {

constexpr int kTruncateExisting = 5;

// The relative path rule for the object's model file.
bool SetRelativePath(JM3DScene& scene, const JM3DObject& object, const char* path) {
  if (object.m_fileIndex < 0) return true;  // an object of no model file
  const JM3DFileEntry* entry = scene.File(object.m_fileIndex);
  if (!entry) return false;
  char relative[260];
  if (!MakeRelativePath(path, *entry, relative)) return false;
  return scene.SetFileRelativePath(object.m_fileIndex, relative);
}

bool SetRelativePathsBelow(JM3DScene& scene, const JM3DObject& object, const char* path, int depth) {
  if (depth > 100000) return false;
  for (const JM3DObject* child : object.m_children) {
    if (!child) continue;
    if (!SetRelativePathsBelow(scene, *child, path, depth + 1)) return false;
    if (!SetRelativePath(scene, *child, path)) return false;
  }
  return true;
}

void WriteBlock(const char* path, HGLOBAL block, uint32_t size) {
  // Takes the block over: its bytes are copied and it is freed before the write, so an error
  // thrown by the write leaves no block behind.
  const std::vector<uint8_t> bytes = JM3DBlockBytes(block, size);
  JM3DFreeBlock(block);
  JM3DWriteFileReplacing(path, bytes.data(), bytes.size());
}

std::string FolderOf(const char* path) {
  const std::string p = path ? path : "";
  const size_t cut = p.find_last_of("/\\");
  // The separator stays on, so a stored path can be appended directly. A bare file name gives an
  // empty folder, and stored paths then stay relative.
  return cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
}

// Owns a block read from a file.
struct Block {
  HGLOBAL handle = nullptr;
  uint32_t size = 0;
  ~Block() { JM3DFreeBlock(handle); }
};

// Applies one stored item to the object it was paired with.
void ApplyItem(const JM3DSceneItem& item, JM3DObject& o) {
  o.SetName(item.name);
  o.SetSecondName(item.displayName);
  o.m_hidden = item.hidden;
  o.m_backFaceStart = item.backFaceStart;
  // The stored value only tells whether there are back faces. RebuildFaceData sets the start from
  // the mesh just imported: 12 faces become 24 with start 12, whatever number was stored.
  if (item.backFaceStart >= 0) {
    o.RebuildFaceData();
    o.m_singleSided = 0;
  }
  // SetTransform would rebuild the matrix from scale, rotation and position, so a fixed matrix is
  // copied as stored and the three are kept beside it.
  if (o.m_fixedMatrix) {
    o.m_transform = item.base;
    o.m_scale = item.scale;
    o.m_rotation = item.rotation;
    o.m_position = item.position;
  } else {
    o.SetTransform(item.scale, item.rotation, item.position);
  }
  o.m_currentFrame = item.currentKey;
  // AddKey refuses a key once the object has five, so further ones are dropped here.
  for (const JM3DKey& key : item.keys) o.AddKey(key);
  // Links from the import go; the hierarchy is built anew from the parent indices.
  o.m_parent = nullptr;
  o.m_children.clear();
}

}  // namespace

void JM3DWriteFileReplacing(const char* path, const void* bytes, size_t size) {
  if (!path || !*path) kxThrowError(2);
  if (size > UINT32_MAX) kxThrowError(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE, path);
  kxSaveFile(KxFilePath(path), "kxd", [&](const KxFilePath& temp) {
    KxFile file;
    file.Open(temp, KxFile::kWrite, 0, kTruncateExisting, 0x80);
    if (size) file.Write(bytes, static_cast<uint32_t>(size));
    file.Close();
  });
}

int SaveSceneSettingsFile(const char* path, JM3DScene& scene, const tagRENDERSETTINGS& settings) {
  // The paths come first because the stream is then made from the scene that holds them. Errors
  // thrown while writing pass to the caller; only the steps before it have failure codes.
  for (int i = 0; i < scene.ObjectCount(); ++i)
    if (!SetRelativePath(scene, *scene.Object(i), path)) return kJM3DSettingsRelativePathFailed;
  uint32_t size = 0;
  HGLOBAL block = WriteSceneSettingsStream(scene, settings, size);
  if (!block) return kJM3DSettingsSceneStreamFailed;
  WriteBlock(path, block, size);
  return kJM3DSettingsSaved;
}

int SaveObjectSettingsFile(const char* path, JM3DScene& scene, JM3DObject& object) {
  if (object.m_parent) return kJM3DSettingsChildObject;
  if (!SetRelativePath(scene, object, path) || !SetRelativePathsBelow(scene, object, path, 0))
    return kJM3DSettingsRelativePathFailed;
  uint32_t size = 0;
  HGLOBAL block = WriteObjectSettingsStream(scene, object, size);
  if (!block) return kJM3DSettingsObjectStreamFailed;
  WriteBlock(path, block, size);
  return kJM3DSettingsSaved;
}

std::string JM3DResolveModelPath(const char* folder, const char* stored) {
  std::string path = stored ? stored : "";
  const bool absolute = (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
                        (path.size() >= 2 && path[1] == ':');
  if (!absolute) path = std::string(folder ? folder : "") + path;
  // Folder by folder, "." dropped and ".." taking the folder before it away.
  const char separator = path.find('/') != std::string::npos || path.find('\\') == std::string::npos ? '/' : '\\';
  std::vector<std::string> parts;
  std::string lead;
  size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') lead = path.substr(0, 2), start = 2;
  if (start < path.size() && (path[start] == '/' || path[start] == '\\')) lead += separator, ++start;
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (size_t i = start; i < path.size(); ++i) {
    if (path[i] == '/' || path[i] == '\\')
      flush();
    else
      part += path[i];
  }
  flush();
  std::string out = lead;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(1, separator) : std::string()) + parts[i];
  // A stray ':' (not a drive's) ends the path.
  size_t cut = std::string::npos;
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] == ':' && (i + 1 >= out.size() || out[i + 1] != '\\')) cut = i;
  if (cut != std::string::npos) out.resize(cut);
  return out;
}

int LoadSettingsFile(const char* path, JM3DSettingsKind kind, JM3DScene& scene, tagRENDERSETTINGS* settings,
                     JM3DSettingsLoadHost& host) {
  const bool sceneFile = kind == JM3DSettingsKind::kScene;
  auto fail = [&] {
    // A failed object load puts the version mark back to 0; a failed scene load leaves it as the
    // reader set it.
    if (!sceneFile) scene.m_olderVersion = 0;
    return 0;
  };
  try {
    JM3DSceneItemList items;
    {
      // This scope frees the block before the models are imported, so the items must hold copies
      // and no pointers into it.
      Block file;
      file.handle = ReadFileToBlock(path, file.size);
      const void* bytes = GlobalLock(file.handle);
      int read = 1;
      try {
        if (sceneFile) {
          tagRENDERSETTINGS scratch;
          read = ReadSceneSettingsStream(scene, settings ? *settings : scratch, bytes, file.size, items);
        } else {
          read = ReadObjectSettingsStream(scene, bytes, file.size, items);
        }
      } catch (...) {
        GlobalUnlock(file.handle);
        throw;
      }
      GlobalUnlock(file.handle);
      if (read != 0) items.items.clear();  // another magic: no items
    }

    const int first = scene.ObjectCount();
    // The object each item's values go to (none until one is found).
    std::vector<JM3DObject*> paired(items.items.size(), nullptr);
    const std::string settingsFolder = FolderOf(path);
    // Stored paths are relative to the settings file, so they are expanded
    // against its folder whichever loader reads it.
    const std::string& current = settingsFolder;

    // Relies on the host appending to the scene: objects from the former count on are the new
    // ones. They are kept as pointers because removals shift the indices.
    auto import = [&](const std::string& model, std::vector<JM3DObject*>& added) {
      const int before = scene.ObjectCount();
      scene.m_addedObjectCount = 1;
      if (!host.ImportModelFile(scene, model.c_str())) {
        host.ReportMissingModel(model.c_str());
        return false;
      }
      for (int i = before; i < scene.ObjectCount(); ++i) added.push_back(scene.Object(i));
      return true;
    };
    auto remove = [&](JM3DObject* object) { scene.RemoveObject(scene.IndexOfObject(object)); };

    if (scene.m_olderVersion == 0) {
      // One import per model file, its objects paired with the items by part id.
      std::vector<int> seen;
      for (size_t i = 0; i < items.items.size(); ++i) {
        const JM3DSceneItem& entry = items.items[i];
        if (!entry.path[0]) continue;
        bool done = false;
        for (int f : seen) done = done || f == entry.fileIndex;
        // Items sharing a file index need one import: indices 0, 0, 1 lead to two.
        if (done) continue;
        seen.push_back(entry.fileIndex);
        std::vector<size_t> collected;
        for (size_t j = 0; j < items.items.size(); ++j)
          if (items.items[j].fileIndex == entry.fileIndex && std::strcmp(items.items[j].path, entry.path) == 0)
            collected.push_back(j);
        std::vector<JM3DObject*> added;
        if (!import(JM3DResolveModelPath(current.c_str(), entry.path), added)) return fail();
        // Say the items have part ids 1 and 2 and the file gives 1, 1, 3: the first object takes
        // item 1, the second repeats the id and is removed, the third finds no item and is
        // removed, and item 2 stays without an object. Only kept objects become previous, so it
        // never points to a deleted one.
        const JM3DObject* previous = nullptr;
        for (JM3DObject* object : added) {
          bool claimed = false;
          // A second object of the same part id in a row takes no item.
          if (!(previous && previous->m_partId == object->m_partId)) {
            for (size_t j : collected)
              if (!paired[j] && items.items[j].partId == object->m_partId) {
                paired[j] = object;
                claimed = true;
                break;
              }
          }
          if (claimed)
            previous = object;
          else
            remove(object);
        }
      }
    } else {
      // Older files: every item loads its file by itself, objects paired by name.
      const std::string& older = settingsFolder;
      for (size_t i = 0; i < items.items.size(); ++i) {
        const JM3DSceneItem& entry = items.items[i];
        if (!entry.path[0] || paired[i]) continue;
        std::vector<JM3DObject*> added;
        if (!import(JM3DResolveModelPath(older.c_str(), entry.path), added)) return fail();
        // A lone object is taken whatever its name, and for this item alone; the next item of the
        // same path imports the file again.
        if (added.size() == 1) {
          paired[i] = added[0];
          continue;
        }
        std::vector<size_t> group;
        for (size_t j = i; j < items.items.size() && std::strcmp(items.items[j].path, entry.path) == 0; ++j)
          group.push_back(j);
        const size_t spare = added.size() > group.size() ? added.size() - group.size() : 0;
        size_t removed = 0;
        for (JM3DObject* object : added) {
          if (removed > spare) break;
          bool claimed = false;
          // The names still come from the import here, as ApplyItem overwrites them later.
          for (size_t j : group)
            if (std::strncmp(items.items[j].name, object->m_name, sizeof object->m_name) == 0) {
              paired[j] = object;
              claimed = true;
              break;
            }
          if (!claimed) {
            remove(object);
            ++removed;
          }
        }
        // Skips the whole group, which this one import has served.
        i = group.back();
      }
      scene.m_olderVersion = 0;
    }

    // The stored values, and the parents by their saved indices. Items that
    // found no object are left out.
    for (size_t i = 0; i < items.items.size(); ++i)
      if (paired[i]) ApplyItem(items.items[i], *paired[i]);
    // A saved index is only a key among the items: if the item saved as 4 now has its object at
    // scene index 2, an item with parent 4 gets 2. This needs the final object list, since
    // removals shift indices. A parent that is not found gives -1.
    for (size_t i = 0; i < items.items.size(); ++i) {
      if (!paired[i]) continue;
      int parent = -1;
      if (items.items[i].parentIndex >= 0)
        for (size_t j = 0; j < items.items.size(); ++j)
          if (paired[j] && items.items[j].savedIndex == items.items[i].parentIndex) {
            parent = scene.IndexOfObject(paired[j]);
            break;
          }
      paired[i]->m_parentIndex = parent;
    }
    if (!JM3DCheckParentIndices(scene, first)) return fail();
    if (!host.BuildHierarchy(scene, first)) return fail();
    if (sceneFile) scene.m_drawingChanged = 1;
    return 1;
  } catch (const KxException&) {
    // Exceptions of types not caught here pass through to the caller.
    return fail();
  } catch (const std::bad_alloc&) {
    return fail();
  }
}

}  // namespace PKTOOL
