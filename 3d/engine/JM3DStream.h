// The "JM3D" streams: a 3D layer's data, object and scene settings files and
// one object's full record.
//
// Framing: four bytes "JM3D", int32 version 769, then records of uint32 tag,
// uint32 payload length and payload (nested records use the same framing),
// ended by tag 0 with length 0. All numbers are little-endian. Readers skip
// unknown tags and stop silently where the stream ends early, keeping what
// they read; a record whose value does not fit its payload, a count that does
// not fit what remains, a parent index out of range or a parent cycle, more
// than five motion keys, more than 32 depth points, a view angle outside
// 0..180 or a number that is not finite throw KxException (KXERR_FILE_FORMAT).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "JM3DMath.h"
#include "JM3DObject.h"
#include "JM3DRenderSettings.h"
#include "JM3DScene.h"
#include "win32/base.h"


namespace PKTOOL {

inline constexpr int32_t kJM3DStreamVersion = 769;

// One stored object of a settings file, as the settings loaders pair it with
// a reloaded object.
struct JM3DSceneItem {
  char name[64] = {};
  char displayName[64] = {};
  char path[260] = {};
  int32_t fileIndex = -1;
  int32_t partId = 0;
  int32_t savedIndex = -1;
  int32_t parentIndex = -1;
  JM3DVector scale{1, 1, 1};
  JM3DVector rotation;
  JM3DVector position;
  JM3DMatrix base;
  int32_t backFaceStart = -1;
  int32_t currentKey = 0;
  int32_t hidden = 0;
  std::vector<JM3DKey> keys;
};

struct JM3DSceneItemList {
  std::vector<JM3DSceneItem> items;
  int Count() const { return static_cast<int>(items.size()); }
  // Null out of range.
  JM3DSceneItem* Item(int index);
};
void DestroySceneItemList(JM3DSceneItemList& list);

// The layer's 3D stream in a new zero-filled movable shared block, or null
// with size 0 when it cannot be made.
HGLOBAL WriteLayer3DStream(const JM3DScene& scene, const tagRENDERSETTINGS& settings, uint32_t& size);
// 0 when read (objects are appended to the scene), non-zero when the magic
// differs (nothing changed). A version other than 769 sets the scene's
// older-version marker. Damaged streams throw.
int ReadLayer3DStream(JM3DScene& scene, tagRENDERSETTINGS& settings, const void* block, size_t size);

// Scene settings file: settings, camera and every object's settings record.
HGLOBAL WriteSceneSettingsStream(const JM3DScene& scene, const tagRENDERSETTINGS& settings, uint32_t& size);
// Fills the settings, the camera and the items; 0 read, non-zero other magic.
int ReadSceneSettingsStream(JM3DScene& scene, tagRENDERSETTINGS& settings, const void* block, size_t size,
                            JM3DSceneItemList& items);

// Object settings file: the object, then its descendants (each child's own
// descendants before that child).
HGLOBAL WriteObjectSettingsStream(const JM3DScene& scene, const JM3DObject& object, uint32_t& size);
int ReadObjectSettingsStream(JM3DScene& scene, const void* block, size_t size, JM3DSceneItemList& items);

// The bytes of a block made by the writers above (the block stays the caller's).
std::vector<uint8_t> JM3DBlockBytes(HGLOBAL block, uint32_t size);
void JM3DFreeBlock(HGLOBAL block);

// Parent indices of the objects from first on must name an object of the
// scene (or be negative) and form no cycle.
bool JM3DCheckParentIndices(const JM3DScene& scene, int first);

// The whole file in a new zero-filled movable block; throws KxException when
// it cannot be opened (code 2 when missing), sized or read.
HGLOBAL ReadFileToBlock(const char* path, uint32_t& size);

// The relative path rule of settings files: the model file's path relative to
// the settings file's folder ("..\" per folder up, with the settings path's
// separator), unchanged on another drive. 1, or 0 when the settings path has
// no folder to split.
int MakeRelativePath(const char* settingsPath, const JM3DFileEntry& entry, char (&out)[260]);

}  // namespace PKTOOL

