#include "PK3DRXPreview.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>

#include "JM3DImport.h"
#include "JM3DRaster.h"
#include "JM3DScene.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PK3DModelImport.h"
#include "PK3DPreviewPicture.h"

namespace PKTOOL {

namespace {

// The side of the drawn picture, as the 3D file dialog's pane draws it.
constexpr int kPictureSide = 400;

// Releases the rasteriser's image on every way out.
struct RasterImage {
  ~RasterImage() { RasterRelease(); }
};

}  // namespace

KxVOffscreen* PK3DRXPreview::Render(const char* path, int width, int height) {
  if (!path || width <= 0 || height <= 0) return nullptr;
  JM3DScene scene;
  const int kind = ModelFileKind(path);
  int result = -1;
  const char* dot = std::strrchr(path, '.');
  if (dot && strcasecmp(dot, ".qso") == 0) {
    // An object settings file shows the objects it places.
    result = LoadObjectSettingsIntoScene(path, scene, 0) ? kJM3DImportOK : -1;
  } else switch (kind) {
    case 1: result = ImportDXFFile(scene, path, nullptr, nullptr); break;
    case 2: result = ImportLWOFile(scene, path, nullptr, nullptr); break;
    case 3: result = ImportOBJFile(scene, path, nullptr, nullptr); break;
    case 5: result = ImportBlockTextFile(scene, path, nullptr, nullptr); break;
    default: return nullptr;
  }
  const int count = scene.ObjectCount();
  if (result != kJM3DImportOK || count == 0) return nullptr;
  SetNewSceneCamera(scene);
  FitObjectsToView(scene, 0, count);
  RasterImage raster;
  if (!DrawPreviewFaces(scene, 0, count, kPictureSide)) return nullptr;
  const BITMAPINFOHEADER* header = nullptr;
  const uint8_t* rows = nullptr;
  if (!RasterGetImage(&header, &rows) || header->biBitCount != 8) return nullptr;
  const int stride = ((kPictureSide * 8 + 31) / 32) * 4;
  // Grey of a picture pixel, rows counted from the bottom.
  auto grey = [&](int x, int row) { return rows[static_cast<size_t>(kPictureSide - 1 - row) * stride + x]; };
  int crop[4];
  if (!SquareAroundDrawn(kPictureSide, [&](int x, int row) { return grey(x, row) != 255; }, crop)) return nullptr;

  std::unique_ptr<KxVOffscreen> image(KxVOffscreen::CreateOffscreen(32));
  if (!image) return nullptr;
  image->Create(kxGetVirtualMemory(), width, height, 72.0);
  image->SetClearColor(0xFFFFFFFFu);
  // The drawn square stretched over the largest square of the image, each pixel the
  // average of the picture pixels it covers.
  const int side = std::min(width, height), left = (width - side) / 2, top = (height - side) / 2;
  const int spanX = crop[2] - crop[0] + 1, spanY = crop[3] - crop[1] + 1;
  KxVOffscreenAutoLock lock(image.get(), 1);
  for (int y = 0; y < side; ++y) {
    // Picture rows from the top of the square down.
    const int r0 = spanY * y / side, r1 = std::max(r0 + 1, spanY * (y + 1) / side);
    for (int x = 0; x < side; ++x) {
      const int c0 = spanX * x / side, c1 = std::max(c0 + 1, spanX * (x + 1) / side);
      unsigned sum = 0, n = 0;
      for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c, ++n) sum += grey(crop[0] + c, crop[3] - r);
      const uint32_t g = (sum + n / 2) / n;
      image->MoveCursor(left + x, top + y);
      image->Set32BitColor(0xFF000000u | g * 0x010101u);
    }
  }
  return image.release();
}

}  // namespace PKTOOL
