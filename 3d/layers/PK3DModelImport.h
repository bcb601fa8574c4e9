// Model files into a scene by their kind: which reader runs, the progress
// window, the readers' result codes turned into the program's alerts, initial
// transforms and the hierarchy of objects read from files.
#pragma once

#include <vector>

#include "JM3DImport.h"
#include "JM3DScene.h"

class KxProgressBar;

namespace PKTOOL {

// File kinds by extension (without regard to case): 1 ".dxf", 2 ".lwo",
// 3 ".obj", 5 ".wbk", 0 anything else.
int ModelFileKind(const char* path);

// The alert a reader's result code shows (0 for success); the one of a model
// whose reading process stopped names the file (its one insert).
int ImportResultMessage(int kind, int result);

struct PK3DImportProgress {
  KxProgressBar* window = nullptr;
  int position = 0;
};
// The readers' progress callback: advances the window by the step; 1.
int StepImportProgress(int position, void* context);

// Imports into the scene with a progress window (only when showProgress) and
// the reader's alert on failure; kind 0 picks it by the extension. What a
// failing reader left stays.
bool ImportModelFileIntoScene(const char* path, int kind, JM3DScene& scene, int showProgress);
// For paths of at least 2 bytes, with the wait cursor: by the extension.
bool ImportModelFileByExtension(const char* path, JM3DScene& scene, int showProgress);

// Scale, rotation and position become the initial ones; the transform matrix
// is rebuilt unless the object keeps its imported matrix; the base matrix
// takes it. False when anything fails.
bool StoreInitialTransform(JM3DObject& object);
// The object takes its base matrix as local matrix; the world matrices of its
// subtree are recomputed.
void ResetObjectMatrix(JM3DScene& scene, int index);
// Links objects from first on by their parent indices (initial transforms
// stored first); false on a failed transform, a bad parent index or a cycle.
bool BuildHierarchyInList(int first, std::vector<JM3DObject*>& objects);

// Loads an object settings file into the scene (its objects appended): the
// model files it names are imported by their extension (a progress window
// only when showProgress) and linked within the scene; false on any failure
// (what was imported stays).
bool LoadObjectSettingsIntoScene(const char* path, JM3DScene& scene, int showProgress);

}  // namespace PKTOOL
