// Copies of a raster layer: within its page, optionally at another
// resolution, and for another page, fitted to that page's resolutions. The
// image is copied 1:1 where the resolution allows and otherwise resampled by
// a composition of the one layer; white pixels can be made transparent.
#include <cstddef>
#include <memory>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKCloneTarget.h"
#include "PKComposeHelpers.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCopySuffixText = 3210;
constexpr int kGreyToneKind = 7;
constexpr uint32_t kWhitePixel = 0xFFFFFFFF;

bool IsGreyTone(const PKLayer& layer) {
  return layer.GetTypeCode() == kLayerTone && layer.GetToneKind() == kGreyToneKind;
}

// Results whose image must follow the target resolution exactly.
bool IsSpecialForDuplicate(const PKLayer& result) {
  return LayerTypeHas(result.GetTypeCode(), kColDuplicateComposed);
}

bool IsSpecialForCloneImage(const PKLayer& result) {
  return LayerTypeHas(result.GetTypeCode(), kColCloneComposed);
}

bool IsSpecialForCloneCopy(const PKLayer& result) { return LayerTypeHas(result.GetTypeCode(), kColCloneAtBase); }

void AppendSuffix(PKLayer& result, const KxString& name, const char* suffix) {
  if (!suffix) return;
  KxString named = name;
  named += suffix;
  result.SetName(named);
}

// The page rectangle (page pixels at the base resolution) in the layer's grid:
// trunc(x L / B - position L / H) for each coordinate.
KxRect PageToLayerRect(const KxRect& page, const PKLayer& layer) {
  const PKPageInfo* info = layer.GetPageInfo();
  const double l = layer.GetResolution();
  const double b = info ? info->GetBaseResolution() : layer.GetBaseResolution();
  const double h = info ? info->GetHighResolution() : layer.GetBaseResolution();
  if (b <= 0.0 || h <= 0.0) return page;
  const KxPoint at = layer.GetPosition();
  auto x = [&](int v) { return static_cast<int>(v * l / b - at.x * l / h); };
  auto y = [&](int v) { return static_cast<int>(v * l / b - at.y * l / h); };
  return KxRect(x(page.left), y(page.top), x(page.right), y(page.bottom));
}

// Makes every white pixel (32-bit reading 0xFFFFFFFF) of the page rectangle
// transparent. Blocks that do not exist hold no white and stay uncreated.
void ClearWhiteInPageRect(PKLayer& layer, const KxRect& pageRect) {
  KxVOffscreen* image = layer.GetImage();
  KxRect r = PageToLayerRect(pageRect, layer);
  if (!r.IntersectRect(r, image->GetRect())) return;
  KxVOffscreenAutoLock lock(image, 1);
  KxTArray<RECT, 0> pieces;
  const int n = image->GetBlockArea(r, pieces, 1);
  for (int k = 0; k < n; ++k) {
    const RECT& p = pieces[k];
    if (!image->GetBlockExist(p.left, p.top)) continue;
    for (int y = p.top; y < p.bottom; ++y) {
      image->MoveCursor(p.left, y);
      for (int x = p.left; x < p.right; ++x, image->NextCursorX())
        if (image->Get32BitColor() == kWhitePixel) image->Set32BitColor(0);
    }
  }
}

// In every existing block of a 2-bit image each pixel's high bit becomes its
// low bit: white (2) turns transparent, undefined (1) black, black and
// transparent stay.
void ClearWhiteTwoBit(KxVOffscreen& image) {
  KxVOffscreenAutoLock lock(&image, 1);
  int across = 0, down = 0;
  image.GetBlockCount(&across, &down);
  const size_t bytes = static_cast<size_t>(image.GetBlockBytes());
  for (int row = 0; row < down; ++row) {
    for (int column = 0; column < across; ++column) {
      if (!image.IsCreatedBlockByIndex(column, row)) continue;
      image.MoveCursor(column * KxVOffscreen::kBlockEdge, row * KxVOffscreen::kBlockEdge);
      uint8_t* p = image.GetBaseAddress();
      if (!p) continue;
      for (size_t i = 0; i < bytes; ++i) {
        const uint8_t low = p[i] & 0x55;
        p[i] = static_cast<uint8_t>(low | (low << 1));
      }
    }
  }
}

void CopyImageDirectly(PKBitmapLayer& result, const PKBitmapLayer& source) {
  const KxPoint saved = result.GetPosition();
  result.SetPosition(0, 0);
  result.GetImage()->CopyAll(source.GetImage());
  result.SetExtentRect(source.GetExtentRect());
  result.SetPosition(saved.x, saved.y);
}

// Drops empty blocks (the position stays) and, but for text groups, grows the
// canvas to cover the page when its size differs from the page's.
void FinishImage(PKBitmapLayer& result) {
  const KxPoint at = result.GetPosition();
  result.OptimizeImage(0);
  result.SetPosition(at.x, at.y);
  const PKPageInfo* page = result.GetPageInfo();
  if (result.GetTypeCode() == kLayerTextGroup || !page) return;
  const double r = result.GetResolution();
  if (page->GetPageWidth().GetAsPixel(r) != result.GetWidth() ||
      page->GetPageHeight().GetAsPixel(r) != result.GetHeight())
    result.MoveBy(KxPoint(0, 0));
}

}  // namespace

KxString PKBitmapLayer::GetCopySuffix() { return PKLayerText(kCopySuffixText); }

PKLayer* PKBitmapLayer::Duplicate(int withImage, double resolution, const KxRect* whiteArea, const char* nameSuffix) {
  std::unique_ptr<PKLayer> made(PKLayer::Duplicate(withImage, resolution, whiteArea, nameSuffix));
  if (!made) return nullptr;
  if (!made->IsBitmapLayerClass()) {
    AppendSuffix(*made, m_name, nameSuffix);
    return made.release();
  }
  auto* result = static_cast<PKBitmapLayer*>(made.get());
  const double c = m_resolution;
  // A target that is not a resolution keeps the layer's own.
  const double t = resolution > 0.0 ? resolution : c;
  const bool special = IsSpecialForDuplicate(*result);
  const bool grey = IsGreyTone(*this);
  if (m_image && ((c <= t && (!special || c == t)) || grey))
    result->CreateImage(m_image->GetWidth(), m_image->GetHeight(), m_bitDepth, c, m_name);
  if (withImage && m_image) {
    if (c <= t && (!special || c == t || grey)) {
      if (!result->GetImage()) result->CreateImage(m_image->GetWidth(), m_image->GetHeight(), m_bitDepth, c, m_name);
      CopyImageDirectly(*result, *this);
    } else {
      // The composition places the image by its own origin, so it starts
      // from (0, 0); the layer's position is already in the composed area.
      result->SetPosition(0, 0);
      PKLayer* const list[1] = {this};
      result->ComposeLayers(list, 1, m_bitDepth, t, m_name, IsVisible());
    }
    if (result->GetImage()) {
      result->SetStoredRect(m_storedRect);
      FinishImage(*result);
    }
  }
  result->CopyEffectLineFrom(*this);
  result->m_effectOffset = m_effectOffset;
  if (whiteArea && result->GetImage()) ClearWhiteInPageRect(*result, *whiteArea);
  // The name is given last: the image steps name the result after this layer.
  AppendSuffix(*result, m_name, nameSuffix);
  return made.release();
}

PKLayer* PKBitmapLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                                         const char* nameSuffix) {
  PKPageInfo* page = target.GetPageInfo();
  if (!page) return Duplicate(withImage, m_resolution, whiteArea, nameSuffix);
  std::unique_ptr<PKLayer> made(PKLayer::Duplicate(withImage, m_resolution, whiteArea, nameSuffix));
  if (!made) return nullptr;
  // The copy belongs to the target page: page size and high resolution are its.
  made->SetPageInfo(page);
  if (!made->IsBitmapLayerClass()) {
    AppendSuffix(*made, m_name, nameSuffix);
    return made.release();
  }
  auto* result = static_cast<PKBitmapLayer*>(made.get());
  const double c = m_resolution;
  const double b = page->GetBaseResolution();
  const double h = page->GetHighResolution();
  const double nearest = target.NearestResolution(c);
  const bool grey = IsGreyTone(*this);
  if (m_image && nearest == c && ((c <= b && (!IsSpecialForCloneImage(*result) || c == b)) || grey))
    result->CreateImage(m_image->GetWidth(), m_image->GetHeight(), m_bitDepth, c, m_name);
  if (withImage && m_image) {
    PKLayer* const list[1] = {this};
    auto resample = [&](double to) {
      result->SetPosition(0, 0);
      result->SetBaseResolution(h);
      result->ComposeLayers(list, 1, m_bitDepth, to, m_name, IsVisible());
    };
    if (IsSpecialForCloneCopy(*result) && c != b && !grey) {
      resample(b);
    } else if (c <= b && c == nearest) {
      if (!result->GetImage()) result->CreateImage(m_image->GetWidth(), m_image->GetHeight(), m_bitDepth, c, m_name);
      CopyImageDirectly(*result, *this);
    } else {
      resample(nearest <= b ? nearest : b);
    }
    if (result->GetImage()) {
      result->SetStoredRect(KxRect(0, 0, result->GetWidth(), result->GetHeight()));
      FinishImage(*result);
    }
  }
  result->CopyEffectLineFrom(*this);
  result->m_effectOffset = m_effectOffset;
  if (whiteArea && result->GetImage()) {
    if (m_bitDepth == 2) ClearWhiteTwoBit(*result->GetImage());
    else ClearWhiteInPageRect(*result, *whiteArea);
  }
  // The effect offset follows the copy into its grid.
  const double sourceBase = GetBaseResolution();
  const double copyBase = result->GetBaseResolution();
  if ((copyBase != sourceBase || result->GetResolution() != c) && sourceBase > 0.0) {
    const double f = copyBase / sourceBase;
    const KxPoint p(static_cast<int>(m_position.x * f), static_cast<int>(m_position.y * f));
    const KxPoint q = result->GetPosition();
    result->m_effectOffset = KxPoint(static_cast<int>(m_effectOffset.x * f) - (q.x - p.x),
                                     static_cast<int>(m_effectOffset.y * f) - (q.y - p.y));
    result->SetBaseResolution(copyBase);
  }
  AppendSuffix(*result, m_name, nameSuffix);
  return made.release();
}

}  // namespace PKTOOL
