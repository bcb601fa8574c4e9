// A display cache: a tiled image that holds a rendered picture block by block,
// with one flag word per block saying whether that block's rendering is current.
//
// The image is created with breaking allowed, so the pool may drop its blocks
// whenever memory is short (unless the caller protects an area); a dropped or
// freed block reads as absent, and the flag words let the renderer redo only
// the blocks it lost. The cache owns its image and deletes it with itself.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "KxVBlockWordImage.h"
#include "win32/base.h"

#include "KxGeometryFwd.h"
class KxVOffscreen;
class KxVirtualMemory;

class KxVOffscreenCache : public KxVBlockWordImage {
 public:
  // Flag bits of a block's word. Bits 4-6 are the callers' own.
  enum : uint32_t {
    kCached = 0x1,           // the block holds a current rendering
    kDrawn = 0x2,            // the block has been drawn (the callers' meaning)
    kPart = 0x4,             // kCached clear: the block holds a current rendering of a part
    kAllFlags = 0x73,        // what ClearAllFlag clears
    kKeepBlock = 0x80000000  // in a mask: clear kCached without freeing the block
  };

  // Takes ownership of the (uncreated) image; normally made by
  // KxVOffscreen::CreateOffscreenCache. Create, Destroy and the image's
  // replacement keep one flag word per block, all cleared after each of them.
  explicit KxVOffscreenCache(KxVOffscreen* image = nullptr) : KxVBlockWordImage(image) {}

  int IsFlag(int x, int y, uint32_t mask) const;
  int IsFlag(int index, uint32_t mask) const;
  int IsCached(int x, int y) const { return IsFlag(x, y, kCached); }
  int IsDrawn(int x, int y) const { return IsFlag(x, y, kDrawn); }
  int IsDrawn(int index) const { return IsFlag(index, kDrawn); }

  // Sets (on) or clears the mask's bits of a block's word. Clearing kCached
  // frees the block's memory unless the mask also holds kKeepBlock.
  void SetFlag(int index, uint32_t mask, int on);
  // The same on the block under each rectangle's top-left corner.
  void SetFlag(const KxTArray<RECT, 0>& rects, uint32_t mask, int on);
  // The same on every block the rectangle touches; null means every block.
  void SetFlag(const KxRect* rect, uint32_t mask, int on);

  // The part of a block (image coordinates) that holds a current rendering while the block
  // is not cached. Any change of the block's kCached bit forgets it, and so does Create,
  // Destroy or a new image (the words are cleared). GetPart answers 0 when there is none.
  int GetPart(int index, RECT* part) const;
  void SetPart(int index, const RECT& part);

  void SetCached(int index, int on) { SetFlag(index, kCached, on); }
  void SetCached(const KxTArray<RECT, 0>& rects, int on) { SetFlag(rects, kCached, on); }
  void SetCached(const KxRect* rect, int on) { SetFlag(rect, kCached, on); }
  void SetDrawn(const KxTArray<RECT, 0>& rects, int on) { SetFlag(rects, kDrawn, on); }
  void SetDrawn(const KxRect* rect, int on) { SetFlag(rect, kDrawn, on); }
  void ClearAllFlag(const KxTArray<RECT, 0>& rects) { SetFlag(rects, kAllFlags, 0); }
  void ClearAllFlag(const KxRect* rect) { SetFlag(rect, kAllFlags, 0); }

  // Lays an 8 x 8 checkerboard of colour1 and (a lighter form of) colour2
  // behind the partly transparent pixels of the 16- and 32-bit blocks that the
  // area touches, making them opaque. Blocks that do not exist are left alone
  // unless allBlocks is non-zero, which creates and fills them.
  void RenderBackground(const KxRect& area, uint32_t colour1, uint32_t colour2, int allBlocks);

 private:
  KxTArray<RECT, 0> m_parts;  // per block, read only while its word has kPart
};
