// The tone's 30 x 30 icon: drawn fresh for writing, read back from the file
// for the lists.
//
// Document form: a 40-byte bitmap information header (size 40, width 30,
// height 30, 1 plane, 24 bits, all else 0) and 30 rows of 92 bytes (blue,
// green, red, then 2 bytes of padding), bottom row first. The chunked form
// stores the 30 rows alone, top row first.
#include <cstring>
#include <memory>

#include "KxArchiveFile.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKServices.h"
#include "PKTone.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kHeaderBytes = 40;
constexpr uint32_t kIconRowBytes = 92;

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

void PutU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void PKTone::MakeIconData(KxHandle& out) {
  const PKAppHost* app = pkServices().app;
  std::unique_ptr<KxVOffscreen, ImageDeleter> image(KxVOffscreen::CreateOffscreen(24));
  image->Create(kxGetVirtualMemory(), kIconEdge, kIconEdge, app ? app->GetPageResolution() : 600.0);
  if (kind != kGrey) DrawPreview(image.get());

  KxHandle block;
  block.Alloc(kIconBytes);
  uint8_t* bytes = static_cast<uint8_t*>(block.Lock());
  std::memset(bytes, 0, kIconBytes);
  PutU32(bytes, kHeaderBytes);
  PutU32(bytes + 4, kIconEdge);
  PutU32(bytes + 8, kIconEdge);
  bytes[12] = 1;   // planes
  bytes[14] = 24;  // bits per pixel
  {
    KxVOffscreenAutoLock lock(image.get(), 0);
    for (int y = 0; y < kIconEdge; ++y) {
      uint8_t* row = bytes + kHeaderBytes + size_t(kIconEdge - 1 - y) * kIconRowBytes;
      for (int x = 0; x < kIconEdge; ++x) {
        image->MoveCursor(x, y);
        const uint32_t c = image->Get24BitImage();
        row[x * 3 + 0] = static_cast<uint8_t>(c >> 16);
        row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(c);
      }
    }
  }
  block.Unlock();
  out.Free();
  out.Attach(block.Detach(), kIconBytes, 1);
}

void PKTone::ReadIconData(KxHandle& out) {
  KxFilePath path;
  if (!GetDocumentFilePath(path) || iconOffset == 0 || iconSize == 0) kxThrowError(KXERR_FILE_FORMAT);
  KxArchiveFile ar(KxArchive::kLoading | GetEndianMode(1), kFileCache);
  ar.FileOpen(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  if (uint64_t{iconOffset} + iconSize > ar.GetLength()) kxThrowError(KXERR_FILE_FORMAT);
  KxHandle block;
  block.Alloc(iconSize);
  ar.Seek(static_cast<int>(iconOffset), 0);
  ar.Read(block.Lock(), iconSize);
  block.Unlock();
  ar.FileClose();
  out.Free();
  out.Attach(block.Detach(), iconSize, 1);
}

HBITMAP PKTone::CreateIconBitmap() {
  KxHandle icon;
  // A tone that was never saved (a new tone, one being designed) has no
  // stored icon: it is drawn fresh, in the document form.
  KxFilePath path;
  const bool stored = GetDocumentFilePath(path) && iconOffset != 0 && iconSize != 0;
  if (stored)
    ReadIconData(icon);
  else
    MakeIconData(icon);
  const uint32_t pixelBytes = kIconRowBytes * kIconEdge;
  const bool chunked = stored && IsChunkedForm();
  if (icon.GetSize() < (chunked ? pixelBytes : kHeaderBytes + pixelBytes)) kxThrowError(KXERR_FILE_FORMAT);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kIconEdge;
  info.bmiHeader.biHeight = kIconEdge;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!bitmap || !bits) kxThrowError(static_cast<int>(GetLastError()));

  const uint8_t* src = static_cast<const uint8_t*>(icon.Lock());
  uint8_t* dst = static_cast<uint8_t*>(bits);
  if (chunked) {
    for (int y = 0; y < kIconEdge; ++y) {
      std::memcpy(dst + size_t(y) * kIconRowBytes, src + size_t(kIconEdge - 1 - y) * kIconRowBytes, kIconRowBytes);
    }
  } else {
    std::memcpy(dst, src + kHeaderBytes, pixelBytes);
  }
  icon.Unlock();

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, kIconEdge, kIconEdge);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace PKTOOL
