// An undo backup: a copy of a tiled image with one state word per block.
//
// State 0 means the block has no backup, and setting it frees the block's
// memory; other values are stored and returned as given. The backup owns its
// image and deletes it with itself.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "win32/base.h"

#include "KxGeometryFwd.h"
class KxVOffscreen;
class KxVirtualMemory;

class KxVOffscreenBackup {
 public:
  typedef uint32_t BACKUP_STATE;

  // Takes ownership of the (uncreated) image; normally made by
  // KxVOffscreen::CreateOffscreenBackup.
  explicit KxVOffscreenBackup(KxVOffscreen* image = nullptr);
  virtual ~KxVOffscreenBackup();
  KxVOffscreenBackup(const KxVOffscreenBackup&) = delete;
  KxVOffscreenBackup& operator=(const KxVOffscreenBackup&) = delete;

  // Creates the image and one state per block, all 0. If the image cannot be
  // created it is deleted, the backup keeps no image and the exception passes.
  virtual void Create(KxVirtualMemory* pool, int width, int height, double resolution);
  // Empties the states and destroys the image's content; Create may follow.
  virtual void Destroy();

  KxVOffscreen* GetThisOffscreen() const { return m_image; }
  // Replaces the held image (now owned; a different old image is deleted) and
  // sizes the states to its blocks, all 0.
  void SetThisOffscreen(KxVOffscreen* image);

  // The state of the block under (x, y); 0 outside the image.
  BACKUP_STATE GetState(int x, int y) const;
  // Stores the state for the block under each rectangle's top-left corner.
  void SetState(const KxTArray<RECT, 0>& rects, BACKUP_STATE state);
  // Stores it for every block the rectangle touches; null means every block.
  void SetState(const KxRect* rect, BACKUP_STATE state);

 private:
  void SetStateAt(int index, BACKUP_STATE state);

  KxVOffscreen* m_image;
  KxTArray<BACKUP_STATE, 0> m_states;
};
