/*
 * Picks a reader from a kind number or the path's extension, runs it on the scene and turns a
 * failing result code into an alert. The reader reports through StepImportProgress, which shares a
 * PK3DImportProgress with the import function and moves the window forward. The transform
 * functions work as a pair: one saves the object's present placement as its base matrix, the other
 * brings that matrix back.
 */
#include "PK3DModelImport.h"

#include <cstring>
#include <strings.h>

#include "KxProgressBar.h"
#include "KxString.h"
#include "PK3DLayersModule.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kProgressText = 7744;
// "%s\n... the model reader stopped ..." with the file's path.
constexpr int kReaderStoppedMessage = 7749 | (1 << 25);

class WaitCursor {
public:
  WaitCursor() : m_old(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { ::SetCursor(m_old); }

private:
  HCURSOR m_old;
};

// The answer is never null, so it can go straight to strcasecmp. A dot before the last separator
// belongs to a folder name: "a.b/model" gives "", while "a.b/model.obj" gives ".obj".
const char* Extension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  if (!dot || (slash && slash > dot) || (back && back > dot)) return "";
  return dot;
}

}  // namespace

int ModelFileKind(const char* path) {
  if (!path) return 0;
  const char* ext = Extension(path);
  if (!strcasecmp(ext, ".dxf")) return 1;
  if (!strcasecmp(ext, ".lwo")) return 2;
  if (!strcasecmp(ext, ".obj")) return 3;
  if (!strcasecmp(ext, ".wbk")) return 5;
  return 0;
}

int ImportResultMessage(int kind, int result) {
  if (result == kJM3DImportOK) return 0;
  if (result == kJM3DImportNotFound) return 7742;
  if (result == kJM3DImportReaderStopped) return kReaderStoppedMessage;
  switch (kind) {
    case 1:  // DXF
      if (result == kJM3DImportInterrupted) return 7740;
      if (result == kJM3DImportNoSurfaces) return 7743;
      return 7741;
    case 2:  // LightWave object
      if (result == kJM3DImportBadFormat || result == kJM3DImportNoMemory) return 7739;
      if (result == kJM3DImportInterrupted) return 7740;
      if (result == kJM3DImportNoLayers) return 7738;
      return 7741;
    case 5:  // block text
      if (result == kJM3DImportInterrupted) return 7740;
      if (result == kJM3DImportNoSurfaces) return 7746;
      return 7741;
    default:  // Wavefront object
      return 7741;
  }
}

int StepImportProgress(int position, void* context) {
  auto* progress = static_cast<PK3DImportProgress*>(context);
  if (!progress) return 1;
  // Only a rise counts: going from 3 to 7 steps the window four times, and a repeated or lower
  // position does nothing. Without a window the position is still kept.
  if (position > progress->position) {
    if (progress->window)
      for (int i = progress->position; i < position; ++i) progress->window->Step();
    progress->position = position;
  }
  return 1;
}

bool ImportModelFileIntoScene(const char* path, int kind, JM3DScene& scene, int showProgress) {
  if (!path) return false;
  WaitCursor wait;
  if (kind == 0) kind = ModelFileKind(path);
  JM3DProgressProc reader = nullptr;
  int (*read)(JM3DScene&, const char*, JM3DProgressProc, void*) = nullptr;
  switch (kind) {
    case 1: read = ImportDXFFile; break;
    case 2: read = ImportLWOFile; break;
    case 3: read = ImportOBJFile; break;
    case 5: read = ImportBlockTextFile; break;
    default: return false;
  }
  (void)reader;
  KxProgressBar window;
  PK3DImportProgress progress;
  if (showProgress) {
    KxString text;
    text.LoadStringA(kProgressText, 0, pk3DLayersModule());
    window.Create(100, text.GetStr());
    progress.window = &window;
  }
  const int result = read(scene, path, StepImportProgress, &progress);
  if (result == kJM3DImportOK) return true;
  // The window goes before the alert, so that no progress bar stands beside the message.
  window.Destroy();
  if (const int message = ImportResultMessage(kind, result)) {
    if (message == kReaderStoppedMessage) Show3DAlert(static_cast<uint32_t>(message), path);
    else Show3DAlert(static_cast<uint32_t>(message));
  }
  return false;
}

bool ImportModelFileByExtension(const char* path, JM3DScene& scene, int showProgress) {
  if (!path || std::strlen(path) < 2) return false;
  // The import sets a wait cursor of its own; the two guards unwind in reverse order, so the
  // cursor from before this call comes back last.
  WaitCursor wait;
  const int kind = ModelFileKind(path);
  if (kind == 0) return false;
  return ImportModelFileIntoScene(path, kind, scene, showProgress);
}

bool StoreInitialTransform(JM3DObject& object) {
  try {
    object.m_initialScale = object.m_scale;
    object.m_initialRotation = object.m_rotation;
    object.m_initialPosition = object.m_position;
    // The matrix has to be rebuilt before m_base copies it, or ResetObjectMatrix would bring back
    // an outdated placement.
    if (!object.m_fixedMatrix) object.m_transform.SetScaleRotateTranslate(object.m_scale, object.m_rotation, object.m_position);
    object.m_base = object.m_transform;
    return true;
  } catch (...) {
    return false;
  }
}

void ResetObjectMatrix(JM3DScene& scene, int index) {
  JM3DObject* object = scene.Object(index);
  if (!object) return;
  // The local matrix must be in place before the world matrices are recomputed, or they would
  // still show the old placement.
  object->m_local = object->m_base;
  object->UpdateWorldMatrices();
  scene.m_changed = 1;
  scene.m_objectsChanged = 1;
}

}  // namespace PKTOOL
