// GIF pictures through giflib's record-by-record reader: the records before the
// first picture are walked (a graphic control extension gives its transparent
// colour), the picture's size is checked against its screen and the limit
// before any pixel memory is taken, and its rows are read one at a time
// (interlaced pictures in their four passes). The rest of the file (further
// pictures of an animation) is not read.
#include "PKGifPicture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PkLibraryOnFirstUse.h"

namespace PKTOOL {

namespace {

#define PKGIF_FUNCTIONS(X) \
  X(DGifOpen) X(DGifGetRecordType) X(DGifGetImageDesc) X(DGifGetLine) X(DGifGetExtension) X(DGifGetExtensionNext) \
  X(DGifExtensionToGCB) X(DGifCloseFile)

struct GifLibrary {
  PKGIF_FUNCTIONS(PK_LIBRARY_POINTER)
};

// Loaded on the first GIF and kept for the process; null when the library or
// one of its functions is missing.
const GifLibrary* Library() {
  return PkLibraryOnFirstUse::LoadTable<GifLibrary>(
      PK_GIF_SONAME, "GIF", "GIF pictures of web pages are not shown",
      [](const PkLibraryOnFirstUse& library, GifLibrary& table) { return true PKGIF_FUNCTIONS(PK_LIBRARY_TAKE); });
}

// The bytes the reader has not taken yet.
struct Source {
  const uint8_t* at;
  size_t left;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<Source*>(gif->UserData);
  const size_t n = std::min<size_t>(source->left, wanted > 0 ? static_cast<size_t>(wanted) : 0);
  std::memcpy(out, source->at, n);
  source->at += n;
  source->left -= n;
  return static_cast<int>(n);
}

struct Closer {
  const GifLibrary* lib;
  void operator()(GifFileType* gif) const {
    int error = 0;
    lib->DGifCloseFile(gif, &error);
  }
};

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

}  // namespace

bool IsGifPicture(const void* data, size_t size) {
  return data && size >= 6 &&
         (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

KxVOffscreen* DecodeGifPicture(const void* data, size_t size, int maxSide) {
  if (!IsGifPicture(data, size)) return nullptr;
  const GifLibrary* lib = Library();
  if (!lib) return nullptr;
  Source source{static_cast<const uint8_t*>(data), size};
  int error = 0;
  std::unique_ptr<GifFileType, Closer> gif(lib->DGifOpen(&source, &ReadBytes, &error), Closer{lib});
  if (!gif) return nullptr;
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (lib->DGifGetRecordType(gif.get(), &record) != GIF_OK) return nullptr;
    if (record == TERMINATE_RECORD_TYPE) return nullptr;  // no picture at all
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (lib->DGifGetExtension(gif.get(), &code, &block) != GIF_OK) return nullptr;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control{};
        if (lib->DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
      }
      while (block) {
        if (lib->DGifGetExtensionNext(gif.get(), &block) != GIF_OK) return nullptr;
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return nullptr;
    if (lib->DGifGetImageDesc(gif.get()) != GIF_OK) return nullptr;
    break;
  }

  const GifImageDesc& desc = gif->Image;
  const int width = gif->SWidth, height = gif->SHeight;
  if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return nullptr;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0 || desc.Left + desc.Width > width ||
      desc.Top + desc.Height > height)
    return nullptr;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map || !map->Colors || map->ColorCount <= 0) return nullptr;

  // The picture's rows in the order the file holds them.
  std::vector<GifPixelType> pixels(static_cast<size_t>(desc.Width) * static_cast<size_t>(desc.Height));
  std::vector<int> order;
  order.reserve(static_cast<size_t>(desc.Height));
  if (desc.Interlace) {
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = start[pass]; row < desc.Height; row += step[pass]) order.push_back(row);
  } else {
    for (int row = 0; row < desc.Height; ++row) order.push_back(row);
  }
  for (int row : order)
    if (lib->DGifGetLine(gif.get(), &pixels[static_cast<size_t>(row) * static_cast<size_t>(desc.Width)],
                         desc.Width) != GIF_OK)
      return nullptr;

  // The screen white; the picture over it, its transparent colour left white.
  std::unique_ptr<KxVOffscreen, ImageDeleter> image(KxVOffscreen::CreateOffscreen(24));
  if (!image) return nullptr;
  image->Create(kxGetVirtualMemory(), width, height, 72.0);
  image->RectFill(KxRect(0, 0, width, height), 0, 0xFFFFFFFFu);
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < desc.Height; ++y) {
    const GifPixelType* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(desc.Width)];
    for (int x = 0; x < desc.Width; ++x) {
      const int index = row[x];
      if (index == transparent || index >= map->ColorCount) continue;
      const GifColorType& c = map->Colors[index];
      image->MoveCursor(desc.Left + x, desc.Top + y);
      image->Set24BitColor(uint32_t(c.Red) | (uint32_t(c.Green) << 8) | (uint32_t(c.Blue) << 16));
    }
  }
  return image.release();
}

}  // namespace PKTOOL
