// Object and scene settings files: a scene's camera, render settings and the
// placement of every object (with the model files they come from, kept
// relative to the settings file) saved to a file, and read back by importing
// the model files again and giving each imported object its stored values.
#pragma once

#include <cstddef>
#include <string>

#include "JM3DRenderSettings.h"
#include "JM3DScene.h"

namespace PKTOOL {

// What saving answers; the non-zero values are the ids of the messages the
// page shows.
enum : int {
  kJM3DSettingsSaved = 0,
  kJM3DSettingsRelativePathFailed = 7704,  // "相对路径名设置失败。"
  kJM3DSettingsObjectStreamFailed = 7705,  // "对象设置保存失败。"
  kJM3DSettingsChildObject = 7707,         // "没能保存子对象设置。"
  kJM3DSettingsSceneStreamFailed = 7708,   // "场影保存失败。"
};

// Writes the bytes to a new file beside path and renames it over path, so a
// failed write leaves an older file as it was. Throws KxException (the file
// layer's codes) when the file cannot be written.
void JM3DWriteFileReplacing(const char* path, const void* bytes, size_t size);

// The model files of the objects get their paths relative to the settings
// file; then the scene settings stream is written to path. File failures throw.
int SaveSceneSettingsFile(const char* path, JM3DScene& scene, const tagRENDERSETTINGS& settings);
// The object and its descendants, each child's descendants before the child.
// An object with a parent is refused (kJM3DSettingsChildObject).
int SaveObjectSettingsFile(const char* path, JM3DScene& scene, JM3DObject& object);

// What a loader asks of the page it loads for.
class JM3DSettingsLoadHost {
public:
  virtual ~JM3DSettingsLoadHost() = default;
  // Imports the model file into the scene (its objects appended); false when
  // it failed (the import has shown its own message).
  virtual bool ImportModelFile(JM3DScene& scene, const char* path) = 0;
  // Links the objects from first on into their hierarchy from their parent
  // indices; false on a failure.
  virtual bool BuildHierarchy(JM3DScene& scene, int first) = 0;
  // A model file named by the settings could not be imported.
  virtual void ReportMissingModel(const char* /*path*/) {}
};

enum class JM3DSettingsKind { kScene, kObjectIntoPage, kObjectIntoScene };

// Reads a settings file of the kind into the scene (scene files also fill
// the settings and the camera). 1 when read; 0 on any failure (objects
// already imported stay in the scene). A damaged file fails without changing
// what the stream checks guard (parent indices, cycles, key and depth point
// counts, view angle).
int LoadSettingsFile(const char* path, JM3DSettingsKind kind, JM3DScene& scene, tagRENDERSETTINGS* settings,
                     JM3DSettingsLoadHost& host);

// The absolute path of a stored model path: relative paths (either
// separator) are taken from folder; "." and ".." are resolved; a ':' that is
// not followed by '\' cuts the text at the last such ':'.
std::string JM3DResolveModelPath(const char* folder, const char* stored);

}  // namespace PKTOOL
