// An archive over a growable memory image (a movable block of the utility
// library), always without a cache. Used for in-memory records of commands and
// filters and for whole preference files.
//
// The image grows in 64 KiB steps (a single write of 64 KiB or more grows it
// by the write's size plus 1 KiB). Bytes between the end of the content and a
// write that starts past it read as zero.
//
// Without a cache the image position is the archive's own position, and the
// image, its end and its capacity are the archive's memory window, so values
// are written into the image and read from it in place; only a value that
// needs the image to grow, or that starts past the content's end, comes
// through WriteSelf, ReadSelf and SeekSelf, which work at that position and
// leave advancing it to the archive.
#pragma once

#include "KxArchive.h"
#include "qzw/qzMemory.h"

class KxArchiveMem : public KxArchive {
public:
  KxArchiveMem();  // loading, big-endian, empty image
  // flags as KxArchive::Init; the cache size is ignored.
  KxArchiveMem(uint32_t flags, uint32_t cacheSize);
  ~KxArchiveMem() override;

  // Takes the block as the owned image holding size bytes of content and
  // resets the archive (loading, big-endian, position 0). A size larger than
  // the block throws 0x20010008.
  void Attach(QZHANDLE image, uint32_t size);
  // Hands the image to the caller (no longer owned) and empties the archive.
  QZHANDLE Dettach();
  void* Lock();
  void Unlock();
  // Stores the mode bits as given and rewinds to the start; the content stays.
  void SetMode(uint32_t mode);
  // Frees the image and resets the archive.
  void MemFree();

  uint32_t GetImageEnd() const { return m_windowEnd; }
  uint32_t GetImageCapacity() const { return m_windowSize; }

protected:
  uint32_t WriteSelf(const void* data, uint32_t count) override;
  uint32_t ReadSelf(void* data, uint32_t count) override;
  uint32_t SeekSelf(int offset, uint32_t origin) override;

private:
  // Grows the image until it holds `needed` bytes, in steps of `step` bytes.
  void Expand(uint64_t needed, uint32_t step);
  void FreeImage();
  // Takes the block as the image with its end and capacity (the window).
  void SetImage(QZHANDLE image, uint32_t end, uint32_t capacity);

  QZHANDLE m_image = nullptr;  // owned; a handle is also the block's address
};
