/*
 * Sharpens a rectangle of an image through two buffers: Prepare copies it and cuts the copy into
 * pieces, Apply computes from the copy into a result, and CopyBack puts the result over the
 * rectangle. Neighbours are read from the copy, so a sharpened pixel does not feed into the next
 * one. The steps share margins, pieces and the selection mapping as members and must run in that
 * order; the image itself is written only in the last.
 */
#include "PKSharpenEngine.h"

#include <algorithm>
#include <new>

#include "KxException.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"

namespace PKTOOL {

void SharpenEngine::ImageDeleter::operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }

SharpenEngine::~SharpenEngine() = default;

int SharpenEngine::Run(KxVOffscreen* image, PKLayer* layer, const KxRect& area, int strength) {
  // Without the copy there is nothing to sharpen or to write back.
  if (!Prepare(image, layer, area, strength)) return 0;
  if (!Apply()) return 0;
  return CopyBack(image);
}

int SharpenEngine::Prepare(KxVOffscreen* image, PKLayer* layer, const KxRect& area, int strength) {
  // Buffers of an earlier run go first, so that after a refused call Apply finds none and returns
  // 0.
  m_copy.reset();
  m_result.reset();
  m_pieces.clear();
  m_area = area;
  m_strength = strength;
  if (!image || area.IsRectEmpty()) return 0;
  // Each margin is 0 or 1 and is used as a number: an area starting at column 10 gets 1 and a copy
  // that begins at column 9, one starting at column 0 gets 0.
  m_marginLeft = area.left > 0;
  m_marginTop = area.top > 0;
  m_marginRight = area.right < image->GetWidth();
  m_marginBottom = area.bottom < image->GetHeight();
  const KxRect grown(area.left - m_marginLeft, area.top - m_marginTop, area.right + m_marginRight,
                     area.bottom + m_marginBottom);
  try {
    for (Image* made : {&m_copy, &m_result}) {
      made->reset(KxVOffscreen::CreateOffscreen(image->GetBitCount()));
      (*made)->Create(kxGetVirtualMemory(), grown.Width(), grown.Height(), image->GetResolution());
    }
    m_copy->Copy(0, 0, grown.Width(), grown.Height(), image, grown.left, grown.top, 1);
    // The area in the copy's own coordinates; margin pixels serve as neighbours but get no result.
    const KxRect inner(m_marginLeft, m_marginTop, grown.Width() - m_marginRight, grown.Height() - m_marginBottom);
    KxTArray<RECT> pieces;
    m_copy->GetBlockArea(inner, pieces, 1);
    for (int i = 0; i < pieces.GetSize(); ++i)
      if (!KxRect(pieces[i]).IsRectEmpty()) m_pieces.push_back(KxRect(pieces[i]));
  } catch (const KxException&) {
    m_copy.reset();
    m_result.reset();
    return 0;
  } catch (const std::bad_alloc&) {
    m_copy.reset();
    m_result.reset();
    return 0;
  }
  // The selection is tested pixel by pixel only when it is not a full rectangle.
  m_useSelection = 0;
  m_offsetX = m_offsetY = 0;
  m_scale = 1;
  PKSelectArea* selection = m_page ? m_page->GetSelectArea() : nullptr;
  KxRect bounds;
  if (selection && layer && selection->GetLayer() && selection->GetAreaRect(0, &bounds) && !selection->transformState &&
      !selection->IsRectFullySelected()) {
    const PKLayer* mask = selection->GetLayer();
    const double resolution = layer->GetResolution(), base = layer->GetBaseResolution();
    m_useSelection = 1;
    m_scale = std::max(1, int(mask->GetResolution() / resolution));
    // The offsets turn copy coordinates into layer pixels counted from the mask's origin. With
    // equal positions, grown.left 10 and scale 2, copy column 5 looks at mask column 2 * (5 + 10)
    // = 30.
    m_offsetX = int(resolution * (layer->GetPosition().x - mask->GetPosition().x) / base) + grown.left;
    m_offsetY = int(resolution * (layer->GetPosition().y - mask->GetPosition().y) / base) + grown.top;
  }
  return 1;
}

int SharpenEngine::Apply() {
  if (!m_copy || !m_result) return 0;
  KxWaitCursor wait;
  try {
    PKSelectArea* selection = m_useSelection ? m_page->GetSelectArea() : nullptr;
    KxVOffscreen* mask = selection ? selection->GetImage() : nullptr;
    KxVOffscreenAutoLock maskLock(mask, 0), read(m_copy.get(), 0), write(m_result.get(), 1);
    KxVOffscreen& copy = *m_copy;
    const int w = copy.GetWidth(), h = copy.GetHeight();
    auto at = [&](int x, int y) -> int {
      if (x < 0 || y < 0 || x >= w || y >= h) return 0;
      copy.MoveCursor(x, y);
      return int(copy.GetColor());
    };
    for (const KxRect& piece : m_pieces)
      for (int y = piece.top; y < piece.bottom; ++y)
        for (int x = piece.left; x < piece.right; ++x) {
          const int c = at(x, y);
          m_result->MoveCursor(x, y);
          if (mask) {
            const int mx = m_scale * (x + m_offsetX), my = m_scale * (m_offsetY + y);
            int selected = 0;
            // A point beyond the mask counts as not selected.
            if (mx >= 0 && my >= 0 && mx < mask->GetWidth() && my < mask->GetHeight()) {
              mask->MoveCursor(mx, my);
              selected = mask->Get1BitColor() != KxVOffscreen::cbTransmit1Bit;
            }
            if (!selected) {
              // CopyBack takes the whole rectangle, so a pixel left out must still be written,
              // with its old value.
              m_result->SetColor(uint32_t(c));
              continue;
            }
          }
          const int around = at(x, y - 1) + at(x - 1, y) + at(x + 1, y) + at(x, y + 1);
          // With c 100 and neighbours 80, 80, 100 and 100 the sum is 360: strength 0 gives 200 -
          // 90 = 110, any other 500 - 360 = 140.
          const int v = m_strength ? 5 * c - around : 2 * c - around / 4;
          m_result->MoveCursor(x, y);
          // Clamped while still signed: a negative value cast to unsigned would turn into a huge
          // one.
          m_result->SetColor(uint32_t(std::clamp(v, 0, 255)));
        }
  } catch (const KxException&) {
    return 0;
  }
  return 1;
}

int SharpenEngine::CopyBack(KxVOffscreen* image) {
  if (!m_result || !image) return 0;
  try {
    image->Copy(m_area.left, m_area.top, m_area.Width(), m_area.Height(), m_result.get(), m_marginLeft, m_marginTop, 1);
  } catch (const KxException&) {
    return 0;
  }
  return 1;
}

}  // namespace PKTOOL
