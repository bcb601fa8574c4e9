/*
 * Runs the line correction filters on one layer. The entry points for line edit, line width and
 * dust removal set the target layer, let ComputeArea work out the rectangles and the selection
 * layer, and then branch on vector or raster content. Vector edits go through VectorStep, which
 * holds the undo item, and RunVectorOperation, which handles a user stop and redraws. Raster edits
 * change the layer image directly under a PKRasterChangeStep and report the rectangle to commit.
 * The helpers read the target, the work rectangle and the selection from the object, so they are
 * to be called after ComputeArea has succeeded.
 */
#include "PKLineFilter.h"

#include <algorithm>
#include <memory>

#include "KxAbort.h"
#include "KxException.h"
#include "KxLength.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "PKBitmapLayer.h"
#include "PKCommandSettingsDataFilterLine.h"
#include "PKCommandStrings.h"
#include "PKDoItemVectorLayer.h"
#include "PKFilterSelection.h"
#include "PKFilterThining.h"
#include "PKImageSmooth.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKRasterChangeStep.h"
#include "PKSelectArea.h"
#include "PKVector.h"
#include "PKVectorRJL.h"
#include "PKVectorSelScaleChg.h"
#include "PKVectorSelSmooth.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kNameModifyLine = 17605;   // "图像补正:线编辑"
constexpr uint32_t kNameLineVolume = 17606;   // "图像补正:线宽修正"
constexpr uint32_t kNameVectorDust = 17613;   // "图像补正:去除杂点"
constexpr double kVectorUnitsPerMm = 188.9763779527559;  // 4800 / 25.4

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

struct LayerDeleter {
  void operator()(PKLayer* layer) const { delete layer; }
};

PKVector* VectorOf(PKLayer* layer) { return layer ? dynamic_cast<PKVector*>(layer->GetVectorData()) : nullptr; }

// A change of a vector layer as one undo step named name: change records the
// strokes it touches in the item, and the step is kept only when it answers
// non-zero. Answers whether it was kept.
template <class Change>
int VectorStep(PKPageDocument* page, PKPageEditViewBase* view, PKLayer* layer, uint32_t name, Change change) {
  // The unique_ptr owns the item until release() hands it to the page; when change answers 0 or
  // throws, the item is destroyed here and the page's history stays as it was.
  auto item = std::make_unique<PKDoItemVectorLayer>(layer->GetId());
  pkNameUndoItem(item.get(), name);
  if (!change(item.get())) return 0;
  page->AddUndoItem(item.release(), view);
  return 1;
}

int MmToPixels(double mm, double resolution) {
  return KxLength(mm, KxLength::kUnitMillimeter, resolution).GetAsPixel(resolution);
}

// The values of rect in image, row by row, through read(value at the cursor);
// areas without a block read 0.
template <class Read>
std::vector<uint8_t> ReadArea(KxVOffscreen* image, const KxRect& rect, Read read) {
  const int w = rect.Width(), h = rect.Height();
  // The zero fill is the value of every place whose block is missing. Places are counted from
  // rect's corner: with left 100, top 20 and width 300, pixel (105, 22) lands at 2 * 300 + 5 =
  // 605.
  std::vector<uint8_t> out(size_t(w) * size_t(h), 0);
  KxTArray<RECT> pieces;
  const int count = image->GetBlockArea(rect, pieces, 1);
  KxVOffscreenAutoLock lock(image, 0);
  for (int i = 0; i < count; ++i) {
    const RECT& p = pieces[i];
    // One test at the piece's corner decides for the whole piece, which relies on a piece never
    // spanning two blocks.
    if (!image->GetBlockExist(p.left, p.top)) continue;
    for (int y = p.top; y < p.bottom; ++y) {
      uint8_t* row = out.data() + size_t(y - rect.top) * size_t(w);
      for (int x = p.left; x < p.right; ++x) {
        image->MoveCursor(x, y);
        row[x - rect.left] = read(*image);
      }
    }
  }
  return out;
}

}  // namespace

PKLineFilter::PKLineFilter(PKPageDocument* page) : m_page(page), m_view(PKPageDocument::FindPageEditView(page)) {}

PKLineFilter::~PKLineFilter() = default;

int PKLineFilter::ComputeArea() {
  m_workRect = KxRect();
  m_selectionRect = KxRect();
  m_selectionLayer = nullptr;
  KxVOffscreen* image = m_layer ? m_layer->GetImage() : nullptr;
  if (!image) return 0;
  const KxRect layerRect = image->GetRect();
  PKSelectArea* selection = m_page ? m_page->GetSelectArea() : nullptr;
  KxRect bounds;
  // A selection whose transformState is set, or that has no bounds, layer or image, counts as
  // none, and the run then covers the extent of the image's blocks.
  if (!selection || selection->transformState || !selection->GetAreaRect(0, &bounds) || !selection->GetLayer() ||
      !selection->GetImage()) {
    RECT extent{};
    if (!image->GetExtentBlock(extent)) return 0;
    KxRect grown(extent);
    if (grown.IsRectEmpty()) return 0;
    // The margin gives thickened lines room outside the existing blocks, since the dilation writes
    // only inside m_workRect. An extent of 100 to 400 in a layer 420 wide becomes 50 to 450 and is
    // then cut to 50 to 420.
    grown.InflateRect(50, 50);
    if (!m_workRect.IntersectRect(grown, layerRect)) return 0;
    return 1;
  }
  PKLayer* selectionLayer = selection->GetLayer();
  // bounds is in selection layer pixels; going by way of page coordinates accounts for the two
  // layers differing in position or resolution.
  const KxRect work = m_page->PageRectToLayer(m_page->LayerRectToPage(bounds, selectionLayer), m_layer);
  if (!m_workRect.IntersectRect(work, layerRect)) {
    m_workRect = KxRect();
    return 0;
  }
  // Set only once the areas meet, so a non-null m_selectionLayer tells the other methods that the
  // selection limits this run. Its rectangle is converted back from the cut work rectangle, not
  // from the full bounds, so that both describe the same area.
  m_selectionLayer = selectionLayer;
  m_selectionRect = m_page->PageRectToLayer(m_page->LayerRectToPage(m_workRect, m_layer), selectionLayer);
  return 1;
}

// ---- Vector layers ----------------------------------------------------------

template <class Op>
int PKLineFilter::RunVectorOperation(KxRect& changed, Op op) {
  changed = KxRect();
  int ok = 0;
  try {
    // op writes changed through the reference it shares with the caller, so the rectangle is there
    // even when op ends by an exception. That is what tells a stop after some strokes from a stop
    // before the first one.
    ok = op() ? 1 : 0;
  } catch (const KxException& e) {
    if (e.GetErrorCode() != KXERR_USER_ABORT) throw;
    // What changed before the stop stays and is recorded.
    ok = changed.IsRectEmpty() ? 0 : 1;
  }
  if (ok) RedrawVectorRect(changed);
  return ok;
}

void PKLineFilter::RedrawVectorRect(const KxRect& changed) {
  PKVector* vector = VectorOf(m_layer);
  KxVOffscreen* image = m_layer->GetImage();
  KxRect clip;
  if (!vector || !image || !clip.IntersectRect(changed, image->GetRect())) return;
  vector->Draw(image, vector->InitDrawRequest(m_layer->GetPosition(), clip, nullptr, 1, true));
}

int PKLineFilter::SmoothVectorLines(const PKCommandSettingsDataFilterModifyLine& s, PKDoItemVectorLayer* item) {
  PKVector* vector = VectorOf(m_layer);
  if (!vector) return 0;
  KxVOffscreen* mask = m_selectionLayer ? m_selectionLayer->GetImage() : nullptr;
  const KxPoint origin = m_selectionLayer ? m_selectionLayer->GetPosition() : KxPoint();
  const int join = s.joining ? s.vectorJoinStrength * 10 : 0;
  const int smooth = s.smoothing ? s.vectorSmoothStrength : 0;
  KxRect changed;
  return RunVectorOperation(changed, [&] {
    PKVectorSelSmooth op;
    return op.Run(*vector, join, smooth, 0, s.wholeLines != 0, mask, origin, m_selectionRect, changed, item);
  });
}

int PKLineFilter::ChangeVectorLineWidth(const PKCommandSettingsDataFilterLineVolume& s, PKDoItemVectorLayer* item) {
  PKVector* vector = VectorOf(m_layer);
  if (!vector) return 0;
  // Widths given in millimetres become vector units, ratios go through unchanged: a fixed width of
  // 0.2 mm arrives as about 37.8, a ratio of 1.5 as 1.5. An unknown method keeps mode 0 with the
  // value 0.
  int mode = 0;
  double value = 0.0;
  switch (s.method) {
    case 0: mode = 0, value = s.thickenWidth * kVectorUnitsPerMm; break;
    case 1: mode = 1, value = s.thinWidth * kVectorUnitsPerMm; break;
    case 2: mode = 2, value = s.enlargeRatio; break;
    case 3: mode = 3, value = s.reduceRatio; break;
    case 4: mode = 4, value = s.fixedWidth * kVectorUnitsPerMm; break;
    default: break;
  }
  KxVOffscreen* mask = m_selectionLayer ? m_selectionLayer->GetImage() : nullptr;
  const KxPoint origin = m_selectionLayer ? m_selectionLayer->GetPosition() : KxPoint();
  KxRect changed;
  return RunVectorOperation(changed, [&] {
    PKVectorSelScaleChg op;
    op.SetLayer(m_layer);
    return op.Run(vector->DataBase(), mode, float(value), s.wholeLines, mask, origin, m_selectionRect, changed,
                  item) != 0;
  });
}

int PKLineFilter::RemoveVectorDust(PKLayer* layer, double sizeMm) {
  KxWaitCursor wait;
  m_layer = layer;
  if (!ComputeArea()) return 0;
  PKVector* vector = VectorOf(m_layer);
  if (vector) {
    VectorStep(m_page, m_view, m_layer, kNameVectorDust, [&](PKDoItemVectorLayer* item) {
      KxVOffscreen* mask = m_selectionLayer ? m_selectionLayer->GetImage() : nullptr;
      const KxPoint origin = m_selectionLayer ? m_selectionLayer->GetPosition() : KxPoint();
      // Adding a half rounds to the nearest unit: 0.3 mm is 56.69 units and gives 57, where the
      // bare cast would give 56.
      const int dust = int(sizeMm * kVectorUnitsPerMm + 0.5);
      KxRect changed;
      return RunVectorOperation(changed, [&] {
        PKVectorSelSmooth op;
        return op.Run(*vector, 0, 0, dust, false, mask, origin, m_selectionRect, changed, item);
      });
    });
  }
  // Reached for raster layers and for runs that deleted nothing too. The answer 0 says nothing
  // about the undo step, which VectorStep has already added if strokes changed.
  m_layer->PushModify();
  return 0;
}

// ---- Raster layers ----------------------------------------------------------

int PKLineFilter::JoinRasterLines(const PKCommandSettingsDataFilterModifyLine& s, KxRect& changed) {
  const uint32_t color = s.drawColor == 0 ? 0xFF000000u : s.drawColor == 1 ? 0xFFFFFFFFu : 0u;
  const int distance = MmToPixels(s.rasterJoinWidth, m_layer->GetResolution());
  PKVectorRJL joiner;
  joiner.Initialize();
  KxRect out;
  if (!joiner.JoinLineEnds(m_layer, m_workRect, s.referenceColor, color, 1, distance, out, m_selectionLayer))
    return 0;
  changed = out;
  return 1;
}

int PKLineFilter::SmoothRasterLines(int strength, KxRect& changed) {
  KxVOffscreen* image = m_layer->GetImage();
  if (!image) return 0;
  // Without a selection a temporary one covers the work rectangle.
  std::unique_ptr<PKLayer, LayerDeleter> temporary;
  PKLayer* mask = m_selectionLayer;
  KxRect maskRect = m_selectionRect;
  if (!mask) {
    temporary.reset(CreateLayer(kLayerRaster, -1, m_page->GetPageInfo()));
    auto* bitmap = dynamic_cast<PKBitmapLayer*>(temporary.get());
    if (!bitmap) kxThrowError(KXERR_OUT_OF_MEMORY);
    // Same size, resolution and position as the target, so the mask's pixels coincide with the
    // layer's and m_workRect serves as the mask rectangle without conversion.
    bitmap->CreateImage(image->GetWidth(), image->GetHeight(), 1, m_layer->GetResolution(), "");
    bitmap->SetPosition(m_layer->GetPosition().x, m_layer->GetPosition().y);
    bitmap->GetImage()->RectFill(m_workRect, 0, 0xFF000000u);
    mask = bitmap;
    maskRect = m_workRect;
  }
  int result = 0;
  KxRect area = maskRect;
  // From 8 bits up, strength 1 takes the block pass alone and other strengths run the rectangle
  // pass before it; the block pass gives the answer. Below 8 bits a single pass runs, chosen by
  // the strength.
  if (image->GetBitCount() >= 8) {
    if (strength != 1) ApplyImageSmoothRects(*m_page, *m_layer, *mask, area, strength);
    result = ApplyImageSmoothBlocks(*m_page, *m_layer, *mask, maskRect, strength);
  } else if (strength == 1) {
    result = ApplyImageSmoothLayer(*m_page, *m_layer, *mask, area);
  } else {
    result = ApplyImageSmoothRects(*m_page, *m_layer, *mask, area, strength);
  }
  if (!result) return 0;
  changed = m_workRect;
  return 1;
}

int PKLineFilter::ModifyLines(PKLayer* layer, const PKCommandSettingsDataFilterModifyLine& s) {
  KxWaitCursor wait;
  m_layer = layer;
  if (!ComputeArea()) return 0;
  int added = 0;
  if (m_layer->GetTypeCode() == kLayerVector) {
    added = VectorStep(m_page, m_view, m_layer, kNameModifyLine,
                       [&](PKDoItemVectorLayer* item) { return SmoothVectorLines(s, item); });
  } else {
    // Opened before the first pixel changes and committed once after the last, so joining and
    // smoothing come back with a single undo.
    PKRasterChangeStep step(m_page, m_layer, kNameModifyLine);
    KxRect changed, part;
    // Joining runs before smoothing.
    const int joined = s.joining && JoinRasterLines(s, part);
    if (joined) changed = part;
    // part is overwritten by the smoothing, hence the copy into changed beforehand. With no join,
    // changed is still empty and the union is just part.
    if (s.smoothing && SmoothRasterLines(s.rasterSmoothStrength, part)) changed.UnionRect(changed, part);
    if (joined || !changed.IsRectEmpty()) added = step.Commit(changed, m_view);
  }
  m_layer->PushModify();
  return added;
}

// ---- Line width -------------------------------------------------------------

int PKLineFilter::ChangeLineWidth(PKLayer* layer, const PKCommandSettingsDataFilterLineVolume& s) {
  KxWaitCursor wait;
  m_layer = layer;
  if (!ComputeArea()) return 0;
  int added = 0;
  if (m_layer->GetTypeCode() == kLayerVector) {
    added = VectorStep(m_page, m_view, m_layer, kNameLineVolume,
                       [&](PKDoItemVectorLayer* item) { return ChangeVectorLineWidth(s, item); });
  } else if (s.method == 0 || s.method == 1) {
    PKRasterChangeStep step(m_page, m_layer, kNameLineVolume);
    KxRect changed;
    if (ChangeRasterLineWidth(s, changed)) added = step.Commit(changed, m_view);
  }
  m_layer->PushModify();
  return added;
}

int PKLineFilter::ChangeRasterLineWidth(const PKCommandSettingsDataFilterLineVolume& s, KxRect& changed) {
  if (s.method == 0) {
    const int p = MmToPixels(s.thickenWidth, m_layer->GetResolution());
    if (p <= 0) return 0;
    ThickenRasterLines(p);
    changed = m_workRect;
    return 1;
  }
  if (s.method == 1) {
    const int p = MmToPixels(s.thinWidth, m_layer->GetResolution());
    KxVOffscreen* image = m_layer->GetImage();
    if (p <= 0 || !image) return 0;
    // Selection pixels per layer pixel; a coarser selection counts one to one.
    const int ratio =
        m_selectionLayer ? std::max(1, int(m_selectionLayer->GetResolution() / m_layer->GetResolution())) : 1;
    PKFilterThining thinning;
    thinning.SetAbortable(1);
    try {
      // Load, MarkMask, Thin and WriteBack must keep this order: the mask has to be known before
      // thinning starts, and the layer is written only at the end.
      if (!thinning.Load(image, KxVOffscreen::cbBlack2Bit, m_workRect, 0)) return 0;
      // A selection at resolution 1200 over a layer at 600 gives the ratio 2; 900 over 600 is cut
      // to 1, and 300 over 600 is raised from 0 to 1.
      if (m_selectionLayer) thinning.MarkMask(m_selectionLayer->GetImage(), m_selectionRect, ratio);
      thinning.Thin(p, 1);
      thinning.WriteBack(image, m_workRect);
    } catch (const KxException& e) {
      // A stop before the write leaves the layer as it was: no step.
      if (e.GetErrorCode() == KXERR_USER_ABORT) return 0;
      throw;
    }
    changed = m_workRect;
    return 1;
  }
  return 0;
}

void PKLineFilter::ThickenRasterLines(int a) {
  KxVOffscreen* image = m_layer->GetImage();
  if (!image) return;
  std::unique_ptr<KxVOffscreen, ImageDeleter> work(KxVOffscreen::CreateOffscreen(image->GetBitCount()));
  if (!work) kxThrowError(KXERR_OUT_OF_MEMORY);
  work->Create(image->GetVirtualMemory(), image->GetWidth(), image->GetHeight(), image->GetResolution());
  KxVOffscreen* selection = m_selectionLayer ? m_selectionLayer->GetImage() : nullptr;
  KxVOffscreenAutoLock selectionLock;
  if (selection) selectionLock.Lock(selection, 0);
  try {
    if (image->GetBitCount() < 8) ThickenLowDepthLines(image, work.get(), selection, a);
    else ThickenGreyLines(image, work.get(), selection, a);
  } catch (const KxException& e) {
    // A stop keeps what was written so far.
    if (e.GetErrorCode() != KXERR_USER_ABORT) throw;
  }
}

void PKLineFilter::MaxOverWindow(uint8_t* data, int n, int lanes, std::ptrdiff_t along, int a,
                                 std::vector<uint8_t>& forward, std::vector<uint8_t>& backward) {
  if (n <= 0 || lanes <= 0 || a <= 0) return;
  // Take the run 0 9 0 0 4 with a = 1, so k = 3. Padded to 9 places it reads 0 0 9, 0 0 4, 0 0 0;
  // the forward maxima are 0 0 9, 0 0 4, 0 0 0 and the backward ones 9 9 9, 4 4 4, 0 0 0. Place 3
  // takes the larger of backward 3 and forward 5, which is 4, and the result is 9 9 9 4 4.
  const int k = 2 * a + 1;
  // The run padded with a zeros at both ends, in whole blocks of k.
  const int padded = (n + 2 * a + k - 1) / k * k;
  const size_t cells = size_t(padded) * size_t(lanes);
  // The buffers only grow and are shared across calls; leftovers do no harm, as the two sweeps
  // fill each cell before it is read.
  if (forward.size() < cells) forward.resize(cells);
  if (backward.size() < cells) backward.resize(cells);
  auto value = [&](int i, int l) -> uint8_t {
    const int at = i - a;
    return at < 0 || at >= n ? 0 : data[std::ptrdiff_t(at) * along + l];
  };
  // Maxima from each block's start forward and from its end backward.
  for (int i = 0; i < padded; ++i) {
    uint8_t* f = forward.data() + size_t(i) * size_t(lanes);
    const uint8_t* previous = f - lanes;
    const bool start = i % k == 0;
    for (int l = 0; l < lanes; ++l) {
      const uint8_t v = value(i, l);
      f[l] = start ? v : std::max(previous[l], v);
    }
  }
  for (int i = padded - 1; i >= 0; --i) {
    uint8_t* b = backward.data() + size_t(i) * size_t(lanes);
    const uint8_t* next = b + lanes;
    // padded is a multiple of k, so the last place is a block end and next is not read past the
    // buffer; the first place is a block start and spares previous in the same way.
    const bool end = i % k == k - 1;
    for (int l = 0; l < lanes; ++l) {
      const uint8_t v = value(i, l);
      b[l] = end ? v : std::max(next[l], v);
    }
  }
  // The window of value x is padded places x .. x + k - 1: the backward
  // maximum at its start and the forward maximum at its end cover it.
  for (int x = 0; x < n; ++x) {
    const uint8_t* b = backward.data() + size_t(x) * size_t(lanes);
    const uint8_t* f = forward.data() + size_t(x + k - 1) * size_t(lanes);
    uint8_t* out = data + std::ptrdiff_t(x) * along;
    for (int l = 0; l < lanes; ++l) out[l] = std::max(b[l], f[l]);
  }
}

void PKLineFilter::DilateArea(std::vector<uint8_t>& area, int a) const {
  const int w = m_workRect.Width(), h = m_workRect.Height();
  std::vector<uint8_t> forward, backward;
  KxAbort abort;
  // A square maximum splits into rows and then columns: a single 7 with a = 2 first fills 5 places
  // of its row, then 5 rows of those, 25 places in all.
  for (int y = 0; y < h; ++y) {
    MaxOverWindow(area.data() + size_t(y) * size_t(w), w, 1, 1, a, forward, backward);
    abort.CheckAbort();
  }
  // Columns in strips, so that the sweeps stay within a few rows of memory.
  constexpr int kStrip = 256;
  for (int x = 0; x < w; x += kStrip) {
    MaxOverWindow(area.data() + x, h, std::min(kStrip, w - x), w, a, forward, backward);
    abort.CheckAbort();
  }
}

void PKLineFilter::ThickenGreyLines(KxVOffscreen* image, KxVOffscreen* work, KxVOffscreen* selection, int a) {
  const KxRect& r = m_workRect;
  // The work image holds the area as it was, so the result does not depend
  // on the order pixels are written in.
  work->Copy(r.left, r.top, r.Width(), r.Height(), image, r.left, r.top, 1);
  std::vector<uint8_t> before = ReadArea(work, r, [](KxVOffscreen& i) { return i.Get8BitColor(); });
  std::vector<uint8_t> after = before;
  DilateArea(after, a);
  PKFilterSelection inside(selection ? m_page : nullptr, m_layer);
  inside.Prepare(r);
  KxVOffscreenAutoLock lock(image, 1);
  KxAbort abort;
  const int w = r.Width();
  for (int y = r.top; y < r.bottom; ++y) {
    const size_t row = size_t(y - r.top) * size_t(w);
    for (int x = r.left; x < r.right; ++x) {
      const uint8_t m = after[row + size_t(x - r.left)];
      // The window includes the pixel itself, so m is never below the old value; an equal one
      // needs no write.
      if (m == before[row + size_t(x - r.left)] || !inside.Selected(x, y)) continue;
      image->MoveCursor(x, y);
      image->Set8BitColor(m);
    }
    abort.CheckAbort();
  }
}

void PKLineFilter::ThickenLowDepthLines(KxVOffscreen* image, KxVOffscreen* work, KxVOffscreen* selection, int a) {
  const KxRect& r = m_workRect;
  const uint8_t black = KxVOffscreen::cbBlack2Bit;
  std::vector<uint8_t> ink =
      ReadArea(image, r, [black](KxVOffscreen& i) -> uint8_t { return i.Get2BitColor() == black ? 1 : 0; });
  std::vector<uint8_t> spread = ink;
  DilateArea(spread, a);
  // The spread ink is kept in the work image, so that the write below
  // happens block by block, as the blocks of the spread exist.
  {
    // This write lock on work ends with the block, before the read lock on the same image is taken
    // below.
    KxVOffscreenAutoLock lock(work, 1);
    const int w = r.Width();
    for (int y = r.top; y < r.bottom; ++y) {
      const size_t row = size_t(y - r.top) * size_t(w);
      for (int x = r.left; x < r.right; ++x) {
        // Only newly covered places enter the work image, so the ink the layer already had is not
        // written again.
        if (!spread[row + size_t(x - r.left)] || ink[row + size_t(x - r.left)]) continue;
        work->MoveCursor(x, y);
        work->Set2BitColor(black);
      }
    }
  }
  PKFilterSelection inside(selection ? m_page : nullptr, m_layer);
  inside.Prepare(r);
  KxTArray<RECT> pieces;
  const int count = work->GetBlockArea(r, pieces, 1);
  KxVOffscreenAutoLock readLock(work, 0);
  KxVOffscreenAutoLock lock(image, 1);
  KxAbort abort;
  for (int i = 0; i < count; ++i) {
    const RECT& p = pieces[i];
    if (!work->GetBlockExist(p.left, p.top)) continue;
    for (int y = p.top; y < p.bottom; ++y)
      for (int x = p.left; x < p.right; ++x) {
        work->MoveCursor(x, y);
        if (work->Get2BitColor() != black || !inside.Selected(x, y)) continue;
        image->MoveCursor(x, y);
        image->Set2BitColor(black);
      }
    abort.CheckAbort();
  }
}

}  // namespace PKTOOL
