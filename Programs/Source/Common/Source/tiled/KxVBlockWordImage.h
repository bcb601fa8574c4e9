// A tiled image owned together with one 32-bit word per block: the common
// ground of the undo backup (a state per block) and the display cache (flags
// per block). The words follow the image's block layout: they are sized to its
// blocks, all 0, whenever the image is created or replaced.
#pragma once

#include <cstdint>

#include "KxTArray.h"

class KxVOffscreen;
class KxVirtualMemory;

class KxVBlockWordImage {
 public:
  // Takes ownership of the (uncreated) image.
  explicit KxVBlockWordImage(KxVOffscreen* image);
  virtual ~KxVBlockWordImage();
  KxVBlockWordImage(const KxVBlockWordImage&) = delete;
  KxVBlockWordImage& operator=(const KxVBlockWordImage&) = delete;

  // Creates the image and one word per block, all 0. If the image cannot be
  // created it is deleted, no image is kept and the exception passes.
  virtual void Create(KxVirtualMemory* pool, int width, int height, double resolution);
  // Empties the words and destroys the image's content; Create may follow.
  virtual void Destroy();

  KxVOffscreen* GetThisOffscreen() const { return m_image; }
  // Replaces the held image (now owned; a different old image is deleted) and
  // sizes the words to its blocks, all 0.
  void SetThisOffscreen(KxVOffscreen* image);

 protected:
  KxVOffscreen* m_image;
  KxTArray<uint32_t, 0> m_words;

 private:
  void ResetWords();
};
