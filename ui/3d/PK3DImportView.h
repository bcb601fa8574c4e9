// What the 3D file dialog asks of the 3D layer property page it imports into:
// the page's scene and its imports, the initial transforms and motion keys of
// what it previews, and the viewport's file-dialog state.
#pragma once

#include "PK3DLWSImporter.h"
#include "win32/base.h"

namespace PKTOOL {

class PK3DImportView : public JM3DSceneImportHost {
public:
  // Imports by extension with the reader's own messages; 1 or 0.
  virtual int ImportModelFile(const char* path) = 0;
  // Reads an object settings file into the scene; 1 or 0.
  virtual int LoadObjectSettings(const char* path) = 0;
  // Records the object's transform as its initial transform; 1 or 0.
  virtual int StoreInitialTransform(int objectIndex) = 0;
  // Applies motion key `key` to the objects a scene import placed from
  // firstNew on; the object at firstNew + rootOffset is then re-placed. 1 or 0.
  virtual int ApplyMotionKeys(PK3DLWSImporter& import, int firstNew, int key, int rootOffset) = 0;
  // 1 while a render left the viewport image changed.
  virtual int IsRenderDirty() = 0;
  // While open, the viewport draws only the objects below oldObjectCount.
  virtual void SetFileDialogOpen(int open, int oldObjectCount) = 0;
  // The font of the property page's window.
  virtual HFONT PageFont() = 0;
};

}  // namespace PKTOOL
