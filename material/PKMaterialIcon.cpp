// Material and folder icons: the 58 x 58 "icon.jpg" pictures, the layer
// pictures they are made from and the bitmaps the lists and dialogs show.
#include <cstring>
#include <memory>

#include "KxHandle.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKGroupLayer.h"
#include "PKJpegImage.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerIcons.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "qzw/qzNumber.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/shlobj.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

using ImagePtr = std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>;

constexpr int kEdge = kMaterialIconEdge;
// The lists draw a raised edge two pixels wide over the icon's border: a
// layer's picture keeps a pixel more clear of it on every side, so that an
// outline reaching the picture's sides (a box balloon's) is not covered.
constexpr int kPictureInset = 3;
constexpr uint32_t kOpaqueWhite32 = 0xFFFFFFFFu;
constexpr double kIconResolution = 600.0;
constexpr int kQuality = 100;
constexpr uint32_t kWhite24 = 0x00FFFFFFu;
// Pictures of the layer folder and the text folder.
constexpr uint32_t kPictureLayerFolder = 1006;
constexpr uint32_t kPictureTextFolder = 1005;

ImagePtr NewImage(int depth, int width, int height, double resolution) {
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth), &KxVOffscreen::DeleteOffscreen);
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER);
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError());
  image->Create(pool, width, height, resolution);
  return image;
}

// A white 58 x 58 picture with the image fitted (or, with scaleAlways false
// and the image no larger than 57 pixels, copied unscaled) at its centre.
ImagePtr FitOnWhite(KxVOffscreen* image, bool scaleAlways) {
  ImagePtr icon = NewImage(24, kEdge, kEdge, kIconResolution);
  icon->RectFill(KxRect(0, 0, kEdge, kEdge), 0, kWhite24);
  const int w = image->GetWidth(), h = image->GetHeight();
  if (w <= 0 || h <= 0) return icon;
  int tw = kEdge, th = kEdge;
  if (scaleAlways || w > kEdge - 1 || h > kEdge - 1) {
    qzCalcThumbSize(w, h, &tw, &th);
    icon->ChangeResolution((kEdge - tw) / 2, (kEdge - th) / 2, tw, th, image, 0, 0, w, h,
                           KxVOffscreen::CHANGE_RESOLUTION_HIGH, 0);
  } else {
    icon->Copy((kEdge - w) / 2, (kEdge - h) / 2, w, h, image, 0, 0, 0);
  }
  return icon;
}

// The 58 x 58 24-bit DIB section and its bits (rows bottom-up, 4-byte aligned).
HBITMAP NewIconDib(uint8_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kEdge;
  info.bmiHeader.biHeight = kEdge;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!dib || !pixels) {
    if (dib) DeleteObject(dib);
    kxThrowError(GetLastError() ? int(GetLastError()) : KXERR_OUT_OF_MEMORY);
  }
  *bits = static_cast<uint8_t*>(pixels);
  return dib;
}

constexpr int kDibStride = (kEdge * 3 + 3) & ~3;

// Copies up to 58 x 58 pixels of the image into the DIB's bits.
void CopyImageIntoDib(KxVOffscreen* image, uint8_t* bits) {
  KxHandle packed;
  OffscreenToPackedDib(packed, image);
  const uint8_t* data = static_cast<const uint8_t*>(packed.Lock());
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
  const int w = header->biWidth, h = header->biHeight > 0 ? header->biHeight : -header->biHeight;
  const int stride = (w * 3 + 3) & ~3;
  const uint8_t* pixels = data + header->biSize;
  for (int y = 0; y < kEdge && y < h; ++y) {
    // Both are bottom-up: the picture's top row is the DIB's last.
    const uint8_t* from = pixels + size_t(h - 1 - y) * stride;
    uint8_t* to = bits + size_t(kEdge - 1 - y) * kDibStride;
    std::memcpy(to, from, size_t(std::min(w, kEdge)) * 3);
  }
  packed.Unlock();
}

void DrawRaisedEdge(HDC dc) {
  RECT r{0, 0, kEdge, kEdge};
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
}

}  // namespace

const PKTonePreviews& pkGetTonePreviews() {
  static const PKTonePreviews none;
  const PKTonePreviews* wired = pkServices().tonePreviews;
  return wired ? *wired : none;
}

HICON GetShellIcon(const KxFilePath& file, int small) {
  SHFILEINFOA info{};
  const DWORD_PTR list =
      SHGetFileInfoA(file, 0, &info, sizeof info, SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON));
  if (!list) return nullptr;
  return ImageList_GetIcon(reinterpret_cast<HIMAGELIST>(list), info.iIcon, ILD_NORMAL);
}

KxVOffscreen* RenderMaterialPreview(const KxFilePath& mainFile) {
  if (KxVOffscreen* picture = MakeThumbnailFromImageFile(mainFile)) return picture;
  HBITMAP bitmap = MakeIconBitmap(nullptr, &mainFile);
  if (!bitmap) return nullptr;
  KxVOffscreen* preview = HBitmapToOffscreen(bitmap);
  DeleteObject(bitmap);
  return preview;
}

bool CanImportImageFile(const KxFilePath& file) {
  PKAppHost* app = pkGetAppHost();
  PKFPIManager* formats = app ? app->GetFileFormatPlugIns() : nullptr;
  return formats && formats->FindModuleForFile(file, kPKFPICanImport) != nullptr;
}

// ---- Icons written to disk ----

void PKMaterial::WriteIcon(KxVOffscreen* image) {
  if (!image) return;
  if (image->GetWidth() == kEdge && image->GetHeight() == kEdge) {
    WriteOffscreenAsJpegFile(m_iconPath, 0, image, kQuality);
    return;
  }
  ImagePtr icon = FitOnWhite(image, true);
  WriteOffscreenAsJpegFile(m_iconPath, 0, icon.get(), kQuality);
}

KxVOffscreen* MakeThumbnailFromImageFile(const KxFilePath& file) {
  PKAppHost* app = pkGetAppHost();
  PKFPIManager* formats = app ? app->GetFileFormatPlugIns() : nullptr;
  PKFPIModule* module = formats ? formats->FindModuleForFile(file, kPKFPICanImport) : nullptr;
  if (!module) return nullptr;
  ImagePtr image(module->Import(file, 24), &KxVOffscreen::DeleteOffscreen);
  if (!image) return nullptr;
  if (image->GetWidth() == kEdge && image->GetHeight() == kEdge) return image.release();
  return FitOnWhite(image.get(), false).release();
}

void PKMaterialFolder::SetIconFromImageFile(const KxFilePath& file) {
  ImagePtr icon(MakeThumbnailFromImageFile(file), &KxVOffscreen::DeleteOffscreen);
  if (!icon) return;
  const KxFilePath target = JoinPath(m_path, kMaterialIconName);
  WriteOffscreenAsJpegFile(target, 0, icon.get(), kQuality);
  m_iconPath = target;
}

KxVOffscreen* PKMaterial::RenderLayerIcon(PKLayer* first, const std::vector<PKLayer*>& layers) {
  if (!first) return nullptr;
  const uint32_t type = first->GetTypeCode();
  if (LayerTypeHas(type, kColFolder) && layers.size() <= 1) {
    HBITMAP picture = LoadMaterialBitmap(type == kLayerFolder ? kPictureLayerFolder : kPictureTextFolder);
    if (picture) {
      KxVOffscreen* image = HBitmapToOffscreen(picture);
      DeleteObject(picture);
      return image;
    }
  }
  const double resolution = first->GetResolution() > 0 ? first->GetResolution() : kIconResolution;
  ImagePtr picture = NewImage(32, kEdge - 2 * kPictureInset, kEdge - 2 * kPictureInset, resolution);
  PKLayer* drawn = first;
  std::unique_ptr<PKLayer> made;
  PKLayerArray members;
  members.SetOwnsLayers(0);
  if (layers.size() > 1)
    if (PKPageInfo* page = first->GetPageInfo()) {
      made.reset(CreateLayer(kLayerGroup, -1, page));
      if (auto* group = dynamic_cast<PKGroupLayer*>(made.get())) {
        for (PKLayer* layer : layers) members.InsertLayer(layer, 0, members.GetCount());
        group->CreateGroupImage(page->GetPagePixelWidth(), page->GetPagePixelHeight(), 32,
                                page->GetBaseResolution(), "", 0);
        group->ComposeImageFromRange(&members, 0, members.GetCount(), 0);
        drawn = group;
      }
    }
  drawn->DrawThumbnailInto(picture.get());
  ImagePtr image = NewImage(32, kEdge, kEdge, resolution);
  image->RectFill(KxRect(0, 0, kEdge, kEdge), 0, kOpaqueWhite32);
  image->Copy(kPictureInset, kPictureInset, picture->GetWidth(), picture->GetHeight(), picture.get(), 0, 0, 0);
  return image.release();
}

// ---- Bitmaps ----

HBITMAP MakeIconBitmap(KxVOffscreen* image, const KxFilePath* file) {
  uint8_t* bits = nullptr;
  HBITMAP dib = NewIconDib(&bits);
  std::memset(bits, 0xFF, size_t(kDibStride) * kEdge);
  if (image) {
    try {
      CopyImageIntoDib(image, bits);
    } catch (...) {
      DeleteObject(dib);
      throw;
    }
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  if (!image && file) {
    if (HICON icon = GetShellIcon(*file, 0)) {
      const int size = GetSystemMetrics(SM_CXICON);
      DrawIconEx(dc, (kEdge - size) / 2, (kEdge - size) / 2, icon, size, size, 0, nullptr, DI_NORMAL);
      DestroyIcon(icon);
    }
  }
  DrawRaisedEdge(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return dib;
}

HBITMAP MakeBitmapFromIcon(HICON icon, int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r{0, 0, width, height};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (icon) DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

HBITMAP PKMaterial::GetIconBitmap() const {
  if (!m_iconPath.IsEmpty()) {
    try {
      ImagePtr icon(ReadJpegFileToOffscreen(m_iconPath, 24), &KxVOffscreen::DeleteOffscreen);
      if (icon) return MakeIconBitmap(icon.get(), nullptr);
    } catch (...) {
      // An unreadable icon shows the main file's shell icon.
    }
  }
  return MakeIconBitmap(nullptr, &m_mainFile);
}

HBITMAP MakePlainIconBitmap(KxVOffscreen* image) {
  uint8_t* bits = nullptr;
  HBITMAP dib = NewIconDib(&bits);
  std::memset(bits, 0xFF, size_t(kDibStride) * kEdge);
  try {
    CopyImageIntoDib(image, bits);
  } catch (...) {
    DeleteObject(dib);
    throw;
  }
  return dib;
}

HBITMAP PKMaterialFolder::GetIconBitmap() const {
  if (!m_iconPath.IsEmpty()) {
    try {
      ImagePtr icon(ReadJpegFileToOffscreen(m_iconPath, 24), &KxVOffscreen::DeleteOffscreen);
      if (icon) return MakePlainIconBitmap(icon.get());
    } catch (...) {
      // An unreadable icon shows the default folder picture.
    }
  }
  return GetDefaultIconBitmap();
}

HICON PKMaterial::GetShellSmallIcon() const { return GetShellIcon(m_mainFile, 1); }

HBITMAP PKMaterial::LoadKindPicture(HMODULE pictures) const {
  if (m_kind != kMaterialLayer && m_kind != kMaterialLayerLink) return nullptr;
  const uint32_t id = GetLayerIconPictureId(static_cast<unsigned>(GetKindIconIndexForType(m_layerType)));
  return id ? LoadBitmapA(pictures, MAKEINTRESOURCEA(id)) : nullptr;
}

HBITMAP PKMaterialFolder::GetDefaultIconBitmap() { return LoadMaterialBitmap(kPictureDefaultFolder); }

}  // namespace PKTOOL
