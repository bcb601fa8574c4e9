/*
 * Blurs a layer's image, either in one go or block by block as a preview, and writes the result
 * back within the page's selection. PrepareBuffers comes first: it fixes the layer and area and,
 * where needed, makes a working copy in m_converted. RunBlur then does the whole job, while
 * StartPreview leaves the remaining blocks to PreviewNextBlock or FinishPreview. Results computed
 * in the copy return to the layer through WriteBack, which applies the selection and dithers for
 * 1- and 2-bit layers.
 */
#include "PKSharpOffBlur.h"

#include <algorithm>

#include "KxLength.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PKFilterSelection.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

// Grows one side of the selection's area by 512 where that much image lies
// beyond, else by 256, else to the image's edge.
int GrowLow(int v) { return v >= 512 ? v - 512 : v < 256 ? 0 : v - 256; }
// With an edge at 1000, 300 grows to 812, 600 to 856 and 900 to 1000.
int GrowHigh(int v, int edge) { return edge - v > 512 ? v + 512 : edge - v > 256 ? v + 256 : edge; }

}  // namespace

void PKSharpOffBlur::ImageDeleter::operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }

PKSharpOffBlur::~PKSharpOffBlur() = default;

// Afterwards RunBlur, StartPreview and PreviewNextBlock all answer 0 until buffers are prepared
// again.
void PKSharpOffBlur::ReleaseBuffers() {
  m_previewRunning = 0;
  m_work.reset();
  m_converted.reset();
  m_area = KxRect();
  m_layer = nullptr;
}

// Answers 0 when there is no image, no extent or no overlap with the selection; m_work is then
// null, which the other methods test.
int PKSharpOffBlur::PrepareBuffers(PKLayer* layer) {
  ReleaseBuffers();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image) return 0;
  KxWaitCursor wait;
  m_layer = layer;
  RECT extent{};
  if (!image->GetExtentRect(extent)) return 0;
  KxRect area(extent), copy(extent);
  PKSelectArea* selection = m_page ? m_page->GetSelectArea() : nullptr;
  KxRect bounds;
  const bool selected = selection && selection->GetLayer() && selection->GetAreaRect(0, &bounds);
  if (selected) {
    // The bounds are in pixels of the selection's own layer, which may differ from this one, so
    // they are converted by way of the page.
    const KxRect inLayer = m_page->PageRectToLayer(m_page->LayerRectToPage(bounds, selection->GetLayer()), layer);
    if (!area.IntersectRect(area, inLayer)) return 0;
    copy = KxRect(GrowLow(area.left), GrowLow(area.top), GrowHigh(area.right, image->GetWidth()),
                  GrowHigh(area.bottom, image->GetHeight()));
  }
  const int depth = image->GetBitCount();
  // 1-bit images are blurred as 8-bit and 2-bit ones as 16-bit, since they have no tones between.
  // Other depths need a copy only under a selection, so that unselected pixels of the layer stay
  // untouched; 0 means the blur works on the layer's image directly.
  const int convertedDepth = depth == 1 ? 8 : depth == 2 ? 16 : selected ? depth : 0;
  if (convertedDepth) {
    m_converted.reset(KxVOffscreen::CreateOffscreen(convertedDepth));
    m_converted->Create(kxGetVirtualMemory(), image->GetWidth(), image->GetHeight(), image->GetResolution());
    KxVOffscreenAutoLock read(image, 0), write(m_converted.get(), 1);
    KxTArray<RECT> pieces;
    image->GetBlockArea(copy, pieces, 1);
    for (int i = 0; i < pieces.GetSize(); ++i) {
      const KxRect piece(pieces[i]);
      image->MoveCursor(piece.left, piece.top);
      if (!image->GetCurrentAddress()) continue;
      for (int y = piece.top; y < piece.bottom; ++y)
        for (int x = piece.left; x < piece.right; ++x) {
          image->MoveCursor(x, y);
          if (depth == 1 || depth == 2) {
            const int v = depth == 1 ? image->Get1BitColor() : image->Get2BitColor();
            if (!v) continue;
            m_converted->MoveCursor(x, y);
            if (depth == 1)
              m_converted->Set8BitColor(255);
            else
              m_converted->Set2BitColor(uint8_t(v));
          } else if (const uint32_t c = image->GetColor()) {
            m_converted->MoveCursor(x, y);
            m_converted->SetColor(c);
          }
        }
    }
  }
  m_area = area;
  m_work = std::make_unique<PKGaussBlurWork>();
  m_work->boxMode = boxMode;
  // Only area is blurred, but the copy was filled over the wider rectangle so that the blur finds
  // real pixels around its edges.
  if (!m_work->Prepare(m_converted ? m_converted.get() : image, area, blurRange)) {
    ReleaseBuffers();
    return 0;
  }
  return 1;
}

// Needs m_work and m_layer, which both callers check. Without a usable box size the range in
// millimetres is the blur's diameter: 9 pixels give a radius of 4.5.
void PKSharpOffBlur::SetKernel(int boxSize) {
  if (boxMode && boxSize != -1) {
    m_work->SetBoxSize(boxSize);
  } else {
    const int pixels = KxLength(blurRange, KxLength::kUnitMillimeter).GetAsPixel(m_layer->GetResolution());
    m_work->SetRadius(pixels * 0.5);
  }
}

int PKSharpOffBlur::CopyResultIntoLayer() {
  KxVOffscreen* image = m_layer->GetImage();
  if (!m_converted) return m_work->CopyResult(image);
  if (!m_work->CopyResult(m_converted.get())) return 0;
  // The blur spreads beyond the area, so 256 pixels more on each side are written back, cut to the
  // image.
  KxRect rect(m_area.left - 256, m_area.top - 256, m_area.right + 256, m_area.bottom + 256);
  rect.IntersectRect(rect, KxRect(0, 0, m_converted->GetWidth(), m_converted->GetHeight()));
  WriteBack(image, m_converted.get(), m_layer, rect);
  return 1;
}

int PKSharpOffBlur::RunBlur(int boxSize) {
  m_previewRunning = 0;
  if (!m_work || m_area.IsRectEmpty() || !m_layer || !m_layer->GetImage()) return 0;
  SetKernel(boxSize);
  KxWaitCursor wait;
  if (!m_work->ProcessAll()) return 0;
  return CopyResultIntoLayer();
}

// Processes the first block itself, so something has changed by the time it returns.
int PKSharpOffBlur::StartPreview(int boxSize) {
  m_previewRunning = 0;
  if (!m_work || m_area.IsRectEmpty() || !m_layer || !m_layer->GetImage()) return 0;
  SetKernel(boxSize);
  m_blockCount = m_work->GetBlockCount();
  m_nextBlock = 0;
  m_pass = 1;
  m_previewRunning = 1;
  PreviewNextBlock();
  return 1;
}

// Goes over the blocks twice, with m_pass 1 and then 0. For three blocks, calls one to six process
// a block and the seventh copies the final result and answers 0; StartPreview makes the first of
// them.
int PKSharpOffBlur::PreviewNextBlock() {
  if (!m_previewRunning || !m_work) return 0;
  if (m_nextBlock >= m_blockCount) {
    if (m_pass == 0) {
      m_previewRunning = 0;
      CopyResultIntoLayer();
      return 0;
    }
    m_pass = 0;
    m_nextBlock = 0;
    // Without blocks there is no index 0 to process; the second entry finds m_pass 0 and finishes.
    if (m_blockCount == 0) return PreviewNextBlock();
  }
  KxVOffscreen* image = m_layer->GetImage();
  const int index = m_nextBlock++;
  if (m_converted) {
    m_work->ProcessBlock(m_converted.get(), index, m_pass);
    WriteBack(image, m_converted.get(), m_layer, m_work->GetBlockLayerRect(index));
  } else {
    m_work->ProcessBlock(image, index, m_pass);
  }
  return 1;
}

void PKSharpOffBlur::FinishPreview() {
  while (PreviewNextBlock()) {
  }
}

void PKSharpOffBlur::WriteBack(KxVOffscreen* target, KxVOffscreen* converted, PKLayer* layer, const KxRect& rect) {
  if (!target || !converted) return;
  if (!layer) layer = m_layer;
  PKFilterSelection selection(m_page, layer);
  const KxRect area = selection.Narrow(rect);
  if (area.IsRectEmpty()) return;
  const int depth = target->GetBitCount();
  KxVOffscreenAutoLock read(converted, 0), write(target, 1);
  selection.Prepare(area);
  KxTArray<RECT> pieces;
  converted->GetBlockArea(area, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    converted->MoveCursor(piece.left, piece.top);
    if (!converted->GetCurrentAddress()) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        if (!selection.Selected(x, y)) continue;
        converted->MoveCursor(x, y);
        target->MoveCursor(x, y);
        if (depth == 1) {
          // Dithering goes by layer position, so blocks written one at a time join without seams
          // in the pattern.
          target->Set1BitColor(KxVOffscreen::GetDitherValue255(converted->Get8BitColor(), x, y) ? 1 : 0);
        } else if (depth == 2) {
          const uint32_t c = converted->GetColor();
          const uint32_t alpha = uint32_t(KxVOffscreen::GetDitherValue255(int(c >> 24), x, y));
          const uint32_t grey = uint32_t(KxVOffscreen::GetDitherValue255(int((c >> 16) & 0xFF), x, y)) * 255;
          // Alpha and grey are dithered separately to 0 or 255. The grey is read from one channel
          // and repeated in all three by the factor 0x010101.
          target->Set32BitColor(((alpha * 255) << 24) | grey * 0x010101u);
        } else {
          target->SetColor(converted->GetColor());
        }
      }
  }
}

}  // namespace PKTOOL
