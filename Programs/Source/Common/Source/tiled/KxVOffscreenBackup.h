// An undo backup: a copy of a tiled image with one state word per block.
//
// State 0 means the block has no backup, and setting it frees the block's
// memory; other values are stored and returned as given. The backup owns its
// image and deletes it with itself.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "KxVBlockWordImage.h"
#include "win32/base.h"

#include "KxGeometryFwd.h"
class KxVOffscreen;
class KxVirtualMemory;

class KxVOffscreenBackup : public KxVBlockWordImage {
 public:
  typedef uint32_t BACKUP_STATE;

  // Takes ownership of the (uncreated) image; normally made by
  // KxVOffscreen::CreateOffscreenBackup. Create, Destroy and the image's
  // replacement keep one state per block, all 0 after each of them.
  explicit KxVOffscreenBackup(KxVOffscreen* image = nullptr) : KxVBlockWordImage(image) {}

  // The state of the block under (x, y); 0 outside the image.
  BACKUP_STATE GetState(int x, int y) const;
  // Stores the state for the block under each rectangle's top-left corner.
  void SetState(const KxTArray<RECT, 0>& rects, BACKUP_STATE state);
  // Stores it for every block the rectangle touches; null means every block.
  void SetState(const KxRect* rect, BACKUP_STATE state);

 private:
  void SetStateAt(int index, BACKUP_STATE state);
};
