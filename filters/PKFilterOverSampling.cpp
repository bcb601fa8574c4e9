#include "PKFilterOverSampling.h"

#include <algorithm>
#include <vector>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKFPHalfToneSel.h"
#include "PKFilter.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPixelConvert.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

constexpr int kScreenType = 17;
constexpr double kScreenLines = 85.0;
constexpr double kScreenAngle = 45.0;

// The pixel a mode writes where a pixel is line, and where it is not (-1:
// nothing), for 1- and 2-bit destinations.
struct Codes {
  int line = -1, background = -1;
};

Codes CodesFor(int depth, int mode) {
  if (depth == 2) {
    switch (mode) {
      case kPasteBlack: return {KxVOffscreen::cbBlack2Bit, -1};
      case kPasteWhite: return {KxVOffscreen::cbWhite2Bit, -1};
      case kPasteTransparent: return {KxVOffscreen::cbTransmit2Bit, -1};
      case kPasteTransparentOnBlack: return {KxVOffscreen::cbTransmit2Bit, KxVOffscreen::cbBlack2Bit};
      case kPasteTransparentOnWhite: return {KxVOffscreen::cbTransmit2Bit, KxVOffscreen::cbWhite2Bit};
      default: return {};
    }
  }
  switch (mode) {
    case kPasteBlack:
    case kPasteWhite: return {KxVOffscreen::cbNotTransmit1Bit, -1};
    case kPasteTransparent: return {KxVOffscreen::cbTransmit1Bit, -1};
    case kPasteTransparentOnBlack:
    case kPasteTransparentOnWhite: return {KxVOffscreen::cbTransmit1Bit, KxVOffscreen::cbNotTransmit1Bit};
    default: return {};
  }
}

uint8_t Blend8(int mode, int p, int q) {
  switch (mode) {
    case kPasteTransparent: return uint8_t(p - p * q / 255);
    case kPasteTransparentOnBlack:
    case kPasteTransparentOnWhite: return uint8_t(255 - q);
    default: return uint8_t(p + (255 - p) * q / 255);  // darken
  }
}

}  // namespace

void PasteEffectLineImage(KxVOffscreen* destination, KxVOffscreen* source, const PKLayer* selectionLayer,
                          const KxRect& area, const KxPoint& position, int mode, int factor) {
  if (!destination || !source || (factor != 2 && factor != 4 && factor != 8)) return;
  const int depth = destination->GetBitCount();
  if (depth != 1 && depth != 2 && depth != 8) return;
  KxRect clipped;
  if (!clipped.IntersectRect(area, destination->GetRect())) return;
  const int shift = factor == 2 ? 2 : factor == 4 ? 4 : 6;

  PKFPHalfToneSel screen;
  if (depth != 8) screen.Setup(kScreenType, destination->GetResolution(), kScreenLines, kScreenAngle);
  const Codes codes = CodesFor(depth, mode);

  KxVOffscreen* mask = selectionLayer ? selectionLayer->GetImage() : nullptr;
  const double ratio = mask ? mask->GetResolution() / destination->GetResolution() : 1.0;
  const KxPoint maskAt = selectionLayer ? selectionLayer->GetPositionInLayerPixels() : KxPoint();
  KxVOffscreenAutoLock maskLock;
  if (mask) maskLock.Lock(mask, 0);
  auto selected = [&](int x, int y) {
    if (!mask) return true;
    const int mx = pkTruncToInt((x + position.x) * ratio - maskAt.x);
    const int my = pkTruncToInt((y + position.y) * ratio - maskAt.y);
    if (mx < 0 || my < 0 || mx >= mask->GetWidth() || my >= mask->GetHeight()) return false;
    mask->MoveCursor(mx, my);
    return mask->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
  };

  KxVOffscreenAutoLock sourceLock(source, 0);
  KxVOffscreenAutoLock destinationLock(destination, 1);
  KxTArray<RECT> pieces;
  destination->GetBlockArea(clipped, pieces, 1);
  std::vector<uint8_t> thresholds;
  // The densities of one destination block, summed from the work blocks
  // under it; work blocks that were never drawn into add nothing.
  constexpr int kEdge = KxVOffscreen::kBlockEdge;
  std::vector<int> density(size_t(kEdge) * kEdge);
  const int sourceRowBytes = source->GetBlockRowBytes();
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    const int bx = piece.left & ~(kEdge - 1), by = piece.top & ~(kEdge - 1);
    std::fill(density.begin(), density.end(), 0);
    bool anyInk = false;
    for (int j = 0; j < factor; ++j)
      for (int k = 0; k < factor; ++k) {
        const int sx0 = bx * factor + k * kEdge, sy0 = by * factor + j * kEdge;
        if (sx0 >= source->GetWidth() || sy0 >= source->GetHeight()) continue;
        if (!source->GetBlockExist(sx0, sy0)) continue;
        source->MoveCursor(sx0, sy0);
        KxRect blockRect;
        uint8_t* base = nullptr;
        if (!source->GetCurrentBlock(blockRect, base) || !base) continue;
        const int rows = std::min(kEdge, source->GetHeight() - sy0);
        const int columns = std::min(kEdge, source->GetWidth() - sx0);
        for (int r = 0; r < rows; ++r) {
          const uint8_t* row = base + size_t(r) * size_t(sourceRowBytes);
          int* out = density.data() + size_t((j * kEdge + r) / factor) * kEdge;
          for (int b = 0; b * 8 < columns; ++b) {
            uint8_t bits = row[b];
            if (!bits) continue;
            if (b * 8 + 8 > columns) bits &= uint8_t(0xFF00 >> (columns - b * 8));
            anyInk = anyInk || bits;
            for (int bit = 0; bit < 8; ++bit)
              if (bits & (0x80 >> bit)) ++out[(k * kEdge + b * 8 + bit) / factor];
          }
        }
      }
    // Darkening and erasing leave a pixel without ink as it is.
    const bool blendsOnly = depth == 8 && mode != kPasteTransparentOnBlack && mode != kPasteTransparentOnWhite;
    if (!anyInk && blendsOnly) continue;
    if (depth != 8) {
      thresholds.assign(size_t(piece.Width()) * size_t(piece.Height()), 0);
      screen.Render(thresholds.data(), piece.Width(), piece.left, piece.top, piece.Width(), piece.Height());
    }
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        const int q = (density[size_t(y - by) * kEdge + size_t(x - bx)] * 255) >> shift;
        if (q == 0 && blendsOnly) continue;
        if (!selected(x, y)) continue;
        destination->MoveCursor(x, y);
        if (depth == 8) {
          destination->Set8BitColor(Blend8(mode, destination->Get8BitColor(), q));
          continue;
        }
        const int threshold = thresholds[size_t(y - piece.top) * size_t(piece.Width()) + size_t(x - piece.left)];
        const int code = q < threshold ? codes.background : codes.line;
        if (code < 0) continue;
        if (depth == 2) destination->Set2BitColor(uint8_t(code));
        else destination->Set1BitColor(uint8_t(code));
      }
  }
}

int PKFilterOverSampling::FactorFor(double resolution) {
  if (resolution <= 180.0) return 8;
  if (resolution <= 360.0) return 4;
  if (resolution <= 720.0) return 2;
  return 1;
}

PKFilterOverSampling::PKFilterOverSampling(PKFilter* filter, int pasteMode, int enable)
    : m_filter(filter), m_mode(pasteMode) {
  m_real = filter ? filter->GetTargetLayer() : nullptr;
  if (!enable || !m_real) return;
  m_factor = FactorFor(m_real->GetResolution());
  if (m_factor <= 1) return;
  m_work = std::make_unique<PKBitmapLayer>();
  m_work->SetPageInfo(m_real->GetPageInfo());
  m_work->CreateImage(m_real->GetWidth() * m_factor, m_real->GetHeight() * m_factor, 1,
                      m_real->GetResolution() * m_factor, "");
  const KxPoint at = m_real->GetPosition();
  m_work->SetPosition(at.x, at.y);
  m_filter->SetTargetLayer(m_work.get());
  m_swapped = 1;
}

PKFilterOverSampling::~PKFilterOverSampling() {
  if (m_swapped) m_filter->SetTargetLayer(m_real);
}

void PKFilterOverSampling::Finish() {
  if (m_swapped) {
    m_filter->SetTargetLayer(m_real);
    m_swapped = 0;
  }
  if (m_factor < 2 || !m_work || !m_real) return;
  KxRect area = m_filter->ToLayerRect(m_filter->GetArea());
  PKPageEditViewBase* view = pkGetPageServices()->GetActivePageEditView();
  PKPageDocument* page = view ? view->GetDocument() : nullptr;
  PKSelectArea* selection = page ? page->GetSelectArea() : nullptr;
  const PKLayer* selectionLayer = nullptr;
  KxRect bounds;
  if (selection && !selection->IsEmpty() && selection->GetLayer() && selection->GetAreaRect(0, &bounds)) {
    selectionLayer = selection->GetLayer();
    const KxPoint at = selectionLayer->GetPosition();
    bounds.OffsetRect(at.x, at.y);
    KxRect cut;
    if (cut.IntersectRect(area, m_filter->ToLayerRect(bounds))) area = cut;
  }
  PasteEffectLineImage(m_real->GetImage(), m_work->GetImage(), selectionLayer, area,
                       m_real->GetPositionInLayerPixels(), m_mode, m_factor);
}

}  // namespace PKTOOL
