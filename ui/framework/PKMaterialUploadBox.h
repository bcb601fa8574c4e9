// The material palette's upload box as the other palettes reach it: the one
// file queued for the online material service. The material palette is the
// only box; it registers itself when made and leaves when destroyed, so the
// tone palette can fill it without knowing the material library.
// User-interface thread only.
#pragma once

#include "KxFilePath.h"
#include "win32/base.h"

namespace PKTOOL {

class PKMaterialUploadBox {
public:
  // The new object becomes the program's box.
  PKMaterialUploadBox();
  virtual ~PKMaterialUploadBox();
  PKMaterialUploadBox(const PKMaterialUploadBox&) = delete;
  PKMaterialUploadBox& operator=(const PKMaterialUploadBox&) = delete;

  // 1 while the palette is visible, not rolled up, and shows the upload box.
  virtual int IsUploadBoxShown() const = 0;
  // 1 when the screen point lies in the palette's content (its view).
  virtual int IsInContent(POINT screen) const = 0;
  // The index of an equal path in the box's list, or -1.
  virtual int FindUploadFile(const KxFilePath& path) const = 0;
  // Appends a copy of the path to the list.
  virtual void AddUploadFile(const KxFilePath& path) = 0;
  virtual int GetUploadFileCount() const = 0;
  // Takes the entry at the index off the list (nothing for a bad index).
  virtual void RemoveUploadFile(int index) = 0;
  // The palette lists its sources and the box again.
  virtual void RefreshUploadBox() = 0;
};

// The program's upload box, or null while there is no material palette.
PKMaterialUploadBox* pkGetMaterialUploadBox();

}  // namespace PKTOOL
