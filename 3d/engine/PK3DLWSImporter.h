// The LightWave scene reader (".lws"): the object items of a scene with their
// model files, parents and motion channels, and the import of a whole scene
// through the page that owns the target scene.
#pragma once

#include <string>
#include <vector>

#include "JM3DScene.h"

namespace PKTOOL {

// One object item of a scene. Channels: 0..2 position x, y, z; 3..5 heading,
// pitch, bank (radians); 6..8 scale x, y, z; one value per key.
struct PK3DLWSItem {
  std::string path;        // the model file as the scene names it; empty for a null object
  std::string name;        // a null object's name
  int parent = -1;         // index of the parent item, -1 for none
  std::vector<double> channels[9];
};

class PK3DLWSImporter {
public:
  PK3DLWSImporter() = default;
  virtual ~PK3DLWSImporter() = default;

  // Reads the scene file; false (items emptied) when it is not a scene, is
  // damaged, or its parents name a missing item or loop.
  virtual bool Read(const char* path);
  // The same from text (for the reader's tests and fuzzing).
  bool ReadText(const std::string& text);

  std::vector<PK3DLWSItem> m_items;
  int m_poseCount = 0;  // the most keys of any channel: positions of the pose slider
  std::string m_folder;  // the scene file's folder
};

// What the LightWave scene import needs of the page that owns the scene.
class JM3DSceneImportHost {
public:
  virtual ~JM3DSceneImportHost() = default;
  virtual JM3DScene& ImportScene() = 0;
  // Imports one model file (kind 0: by its extension) into the scene, showing
  // the reader's own messages; false on failure.
  virtual bool ImportModelFileAs(const char* path, int kind) = 0;
  // The object at index takes its base matrix as local matrix; its subtree's
  // world matrices are recomputed.
  virtual void ResetObjectMatrix(int index) = 0;
  // An alert of the program by string number.
  virtual void ShowMessage(int id) = 0;
  // An alert by alert id whose message names `text` (a file's path).
  virtual void ShowMessageAbout(int id, const char* text) = 0;
};

inline constexpr int kLWSMessageNotFound = 7742;
inline constexpr int kLWSMessageNoObject = 7747;
inline constexpr int kLWSMessageInterrupted = 7740;
inline constexpr int kLWSMessageFailed = 7741;
// An object file named outside the scene's folder: the message names it.
inline constexpr int kLWSMessageOutsideFolder = 7748 | (1 << 25);

// Reads the scene, imports each object item's model file, places the objects
// by their first key and links them as the scene's parents say. 1, or 0 after
// its message (none when a model import failed: the import showed its own).
int ImportLightWaveScene(JM3DSceneImportHost& host, const char* path, PK3DLWSImporter& reader);

// The model file of an item, looked for only inside the scene's folder (a
// scene from outside must not make the program read other files): as written
// when that is a relative path staying below the folder, and by its bare name
// in the scene's folder and its "Objects" folder. Empty when none is there;
// `refused`, when given, is then set when the name pointed out of the folder
// (a root, a drive, "..", or a link leading out).
std::string ResolveLightWavePath(const std::string& folder, const std::string& written, bool* refused = nullptr);

}  // namespace PKTOOL
