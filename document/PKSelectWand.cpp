/*
 * Finds the connected region around a seed point in a reference picture and either changes the
 * selection with it or paints it into a layer. A collecting call comes first: it uses a single
 * fitting layer directly or sets up a merged image. SelectAt or FillAt then stores seed, offset,
 * bounds, gap and tolerance in members that the later steps share. FindRegion picks the search; in
 * the block-wise ones SeedFill asks for blocks as it reaches them, and PrepareBlock draws the
 * merged picture, marks matching pixels in m_match and, for gap closing, has walls built in
 * m_wall.
 */
#include "PKSelectWand.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "KxAbort.h"
#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "kxThrowError.h"
#include "PKBitmapFolderLayer.h"
#include "PKBitmapLayer.h"
#include "PKDoItemSelectArea.h"
#include "PKDrawRequest.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLockLayerSettings.h"
#include "PKRectOps.h"
#include "PKToneLayer.h"
#include "PKOnMemoryImage1Bit.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kUserAbort = 0x20010004;
constexpr uint32_t kSelectWord = 0xFF000000u;

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

bool IsUserAbort(const KxException& e) { return uint32_t(e.GetErrorCode()) == kUserAbort; }

// Runs a region search; when the user stops it, what was found up to then
// counts (1 when anything was).
template <class Find>
int FindKeepingPartial(const KxRect& found, Find find) {
  try {
    // found is the rectangle the callable itself writes to, so it can be judged here even after an
    // exception. Errors other than the user's stop pass through.
    return find();
  } catch (const KxException& e) {
    if (!IsUserAbort(e)) throw;
    return !found.IsRectEmpty();
  }
}

// Sets value in selection at (x / n, y / n) for every pixel of found that the
// search marked in temp (same resolution for n = 1, coarser for n > 1).
void MarkFound(KxVOffscreen* temp, KxVOffscreen* selection, const KxRect& found, uint8_t value, int n) {
  KxVOffscreenAutoLock src(temp, 0);
  KxVOffscreenAutoLock dst(selection, 1);
  for (int y = found.top; y < found.bottom; ++y)
    for (int x = found.left; x < found.right; ++x) {
      temp->MoveCursor(x, y);
      if (temp->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
      // Integer division folds n by n search pixels into one: with n = 2, columns 6 and 7 both
      // land on 3. One marked pixel of the group is enough to write the selection pixel.
      selection->MoveCursor(x / n, y / n);
      selection->Set1BitColor(value);
    }
}

uint8_t ReadSmall(KxVOffscreen* image) {
  return image->GetBitCount() == 1 ? image->Get1BitColor() : image->Get2BitColor();
}

// Gives the resolution in which layer positions are counted: the page's high resolution when it is
// positive, else the layer's base resolution, else 1200. Page information comes from the page if
// there is one, otherwise from the layer.
double HighResolution(const PKPageDocument* page, const PKLayer* layer) {
  const PKPageInfo* info = page ? page->GetPageInfo() : (layer ? layer->GetPageInfo() : nullptr);
  if (info && info->GetHighResolution() > 0) return info->GetHighResolution();
  return layer ? layer->GetBaseResolution() : 1200.0;
}

}  // namespace

PKSelectWand::PKSelectWand(PKSelectArea* selection, PKPageDocument* page) : m_page(page), m_selection(selection) {}

PKSelectWand::~PKSelectWand() {
  DeleteMerged();
  KxVOffscreen::DeleteOffscreen(m_match);
  KxVOffscreen::DeleteOffscreen(m_wall);
}

void PKSelectWand::DeleteMerged() {
  // m_reference may point at the merged layer, so it is dropped before the delete; a reference to
  // one of the page's own layers stays.
  if (m_reference == m_merged) m_reference = nullptr;
  delete m_merged;
  m_merged = nullptr;
}

KxVOffscreen* PKSelectWand::NewImage(int width, int height, double resolution) {
  // The smart pointer holds the image until Create has succeeded, so an exception frees it. Sizes
  // below 1 are raised to 1, and the caller owns the result.
  ImagePtr image(KxVOffscreen::CreateOffscreen(1));
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY);
  image->Create(kxGetVirtualMemory(), std::max(1, width), std::max(1, height), resolution);
  return image.release();
}

// ---- Reference choice ----

PKLayerArray* PKSelectWand::ViewLayers() const {
  PKPageEditViewBase* view = m_page ? PKPageDocument::FindPageEditView(m_page) : nullptr;
  return view ? view->GetLayerArray() : nullptr;
}

PKLayer* PKSelectWand::SetTargetLayer(PKLayer* layer) {
  if (!layer) return nullptr;
  KxTArray<PKLayer*> list;
  auto* holder = dynamic_cast<PKBitmapFolderLayer*>(layer);
  PKLayerArray* array = ViewLayers();
  PKLayer* ruler = holder && layer->CanHoldRulers() && array ? holder->FindFrameLineRuler(array) : nullptr;
  // The ruler goes in front of the layer because PrepareBlock draws the list from its end to its
  // start, so index 0 comes out on top.
  if (ruler && ruler->IsVisible()) list.Add(ruler);
  list.Add(layer);
  const double resolution = layer->GetImage() ? layer->GetImage()->GetResolution() : layer->GetResolution();
  return CollectFrom(resolution, list, layer);
}

PKLayer* PKSelectWand::CollectFolderLayers(PKLayer* folder, double resolution) {
  PKLayerArray* array = ViewLayers();
  if (!folder || !array) return nullptr;
  KxTArray<PKLayer*> members;
  array->CollectFolderMembers(folder, 0, members);
  if (members.GetSize() == 0) return nullptr;
  return CollectFrom(resolution, members, members[0]);
}

PKLayer* PKSelectWand::CollectReferenceLayers(double resolution) {
  PKLayerArray* array = ViewLayers();
  if (!array) return nullptr;
  KxTArray<PKLayer*> layers;
  for (int i = array->First(); i < array->GetCount(); ++i)
    if (PKLayer* layer = array->GetLayer(i)) layers.Add(layer);
  return CollectFrom(resolution, layers, array->GetCurrentLayer());
}

PKLayer* PKSelectWand::SetTargetLayerAt(PKLayer* layer, double resolution) {
  if (!layer) return nullptr;
  KxTArray<PKLayer*> one;
  one.Add(layer);
  return CollectFrom(resolution, one, layer);
}

PKLayer* PKSelectWand::CollectFrom(double resolution, const KxTArray<PKLayer*>& candidates, PKLayer* current) {
  DeleteMerged();
  m_hasReverse = 0;
  // With a selection layer as the current one, just the visible selection layers are collected and
  // the raster tests below are skipped.
  const bool selectionOnly = current && current->GetTypeCode() == kLayerSelectArea;
  for (int i = 0; i < candidates.GetSize(); ++i) {
    PKLayer* layer = candidates[i];
    if (!layer || !layer->IsVisibleEffective()) continue;
    const uint32_t type = layer->GetTypeCode();
    if (selectionOnly) {
      if (type == kLayerSelectArea) m_layers.push_back(layer);
      continue;
    }
    if (!layer->GetImage()) continue;
    // Text layers and groups are searched through what they show, not as rasters.
    const bool rasterLike = layer->GetBaseKind() == kLayerRaster && type != kLayerText && !layer->IsGroupLayer();
    if (!rasterLike && type != kLayerFrameLine) continue;
    m_layers.push_back(layer);
    if (type == kLayerReverse) m_hasReverse = 1;
  }
  if (m_layers.empty()) return nullptr;
  // A layer can be searched in place only if no scaling is needed, hence the exact comparison.
  // Several layers, or one at another resolution, go into a merged image whose blocks are drawn on
  // demand, so m_blockWise must be on for it.
  if (m_layers.size() == 1 && m_layers[0]->GetImage() && m_layers[0]->GetImage()->GetResolution() == resolution) {
    m_reference = m_layers[0];
    return m_reference;
  }
  m_mergedFlag = 1;
  m_blockWise = 1;
  std::unique_ptr<PKLayer> merged(CreateLayer(kLayerRaster, -1, m_page ? m_page->GetPageInfo() : nullptr));
  // CreateMergedImage casts without a check, so the type is tested here, while the smart pointer
  // can still free the layer.
  if (!dynamic_cast<PKBitmapLayer*>(merged.get())) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  m_merged = merged.release();
  m_reference = m_merged;
  CreateMergedImage(16, resolution);
  return m_reference;
}

void PKSelectWand::CreateMergedImage(int depth, double r) {
  const double high = HighResolution(m_page, m_layers.empty() ? nullptr : m_layers[0]);
  KxRect area;
  if (const PKPageInfo* info = m_page ? m_page->GetPageInfo() : nullptr) {
    area = KxRect(0, 0, info->GetPageWidth().GetAsPixel(r), info->GetPageHeight().GetAsPixel(r));
  }
  for (PKLayer* layer : m_layers) {
    KxVOffscreen* image = layer->GetImage();
    RECT extent{0, 0, 0, 0};
    if (!image || !image->GetExtentBlock(extent)) continue;
    const double scale = r / image->GetResolution();
    // Positions are in high-resolution pixels, extents in the layer's own. With r = 600, high =
    // 1200, a position of 400 and an image resolution of 300, ox is 200 and an extent edge at 100
    // lands on 200 + 200 = 400.
    const int ox = int(layer->GetPosition().x * r / high), oy = int(layer->GetPosition().y * r / high);
    UniteInto(area, KxRect(ox + int(extent.left * scale), oy + int(extent.top * scale),
                           ox + int(extent.right * scale), oy + int(extent.bottom * scale)));
  }
  if (area.IsRectEmpty()) area = KxRect(0, 0, 1, 1);
  auto* raster = static_cast<PKBitmapLayer*>(m_merged);
  raster->CreateImage(area.Width(), area.Height(), depth, r, "");
  // A layer reaching left of or above the page makes area start below 0; the position carries that
  // shift, so -50 at 600 becomes -100 at 1200.
  raster->SetPosition(int(area.left * high / r), int(area.top * high / r));
}

// ---- Blocks and matching ----

void PKSelectWand::ResetBlockFlags() {
  m_blockFlags.clear();
  if (!m_referenceImage) return;
  int across = 0, down = 0;
  m_referenceImage->GetBlockCount(&across, &down);
  // One flag for each reference block, 0 until PrepareBlock has finished it. m_referenceImage must
  // be set before this runs, as it gives the number of blocks.
  m_blockFlags.assign(size_t(std::max(0, across * down)), 0);
}

int PKSelectWand::CountPreparedBlocks() const {
  return int(std::count(m_blockFlags.begin(), m_blockFlags.end(), uint8_t(1)));
}

// Compares the reference pixel under the cursor with the seed, so the caller must have locked the
// image and moved the cursor. For 1 and 2 bits the values must be equal and the tolerance is
// ignored; an unhandled depth matches nothing.
int PKSelectWand::MatchesSeed() const {
  KxVOffscreen* ref = m_referenceImage;
  const int t = int(m_tolerance);
  switch (ref->GetBitCount()) {
    case 1:
    case 2:
      return ReadSmall(ref) == m_seedValue ? 1 : 0;
    case 8:
      return std::abs(int(ref->Get8BitColor()) - int(m_seedValue)) <= t ? 1 : 0;
    case 16: {
      const uint32_t w = ref->Get16BitColor();
      // A zero word counts as 255 in the grey byte and 0 in the top byte, just as PrepareBlock
      // stores a zero seed as 0xFFFFFF. With tolerance 10 and such a seed, 0x08F80000 gives 248
      // and 8 and matches.
      const int g = w == 0 ? 255 : int((w >> 16) & 0xFF);
      const int c = w == 0 ? 0 : int(w >> 24);
      const int sg = int((m_seedColor >> 16) & 0xFF), sc = int(m_seedColor >> 24);
      return std::abs(g - sg) <= t && std::abs(c - sc) <= t ? 1 : 0;
    }
    case 24:
      return KxVOffscreen::IsEqualRGB(ref->Get24BitColor(), m_seedColor, t) ? 1 : 0;
    case 32:
      return KxVOffscreen::IsEqualRGBA(ref->Get32BitColor(), m_seedColor, t) ? 1 : 0;
    default:
      return 0;
  }
}

// Tones are matched by the grey they stand for, not by their dot pattern: a
// tone layer, and an 8-bit raster V3 layer reduced as a tone, draw in grey
// display (mode 2) with fresh tone caches. The caller's settings guard puts
// the display back.
namespace {

constexpr int kToneReduction = 3;  // the subtractive method that reduces to tone dots
constexpr int32_t kGreyDisplay = 2;

}  // namespace

void PKSelectWand::ShowTonesAsGrey(PKLayer* layer) {
  const uint32_t type = layer->GetTypeCode();
  const bool toneLike = type == kLayerTone ||
                        (type == kLayerRasterV3 && layer->GetImage() && layer->GetImage()->GetBitCount() == 8 &&
                         layer->GetSubtractiveMethod() == kToneReduction);
  auto* tone = toneLike ? dynamic_cast<PKToneLayer*>(layer) : nullptr;
  if (!tone) return;
  tone->SetDisplayWord(0, kGreyDisplay);
  tone->InvalidateToneCaches();
}

// Makes the reference block holding point ready for the search: draws it if the picture is merged,
// takes the seed's colour the first time, then writes match pixels and walls. point is in
// reference pixels; points outside the image and finished blocks return at once, so repeated calls
// are cheap.
void PKSelectWand::PrepareBlock(KxPoint point) {
  KxVOffscreen* ref = m_referenceImage;
  if (!ref || point.x < 0 || point.y < 0 || point.x >= ref->GetWidth() || point.y >= ref->GetHeight()) return;
  const int index = ref->GetBlockIndex(point.x, point.y);
  if (index < 0 || size_t(index) >= m_blockFlags.size() || m_blockFlags[size_t(index)]) return;

  KxRect block;
  {
    KxVOffscreenAutoLock lock(ref, 1);
    ref->MoveCursor(point.x, point.y);
    uint8_t* base = nullptr;
    ref->GetCurrentBlock(block, base);
  }
  block = IntersectionOf(block, ref->GetRect());

  if (m_mergedFlag) {
    PKDrawRequest rq;
    rq.left = block.left, rq.top = block.top, rq.right = block.right, rq.bottom = block.bottom;
    rq.originX = m_merged->GetPosition().x;
    rq.originY = m_merged->GetPosition().y;
    ImagePtr mask;
    // Reverse layers are drawn into an 8-bit mask, not into the picture. Layers drawn after one go
    // through DrawIntoOverMask, and ReverseImage applies the mask to the block once the layers are
    // done.
    if (m_hasReverse) {
      mask.reset(KxVOffscreen::CreateOffscreen(8));
      if (!mask) kxThrowError(KXERR_OUT_OF_MEMORY);
      mask->Create(kxGetVirtualMemory(), ref->GetWidth(), ref->GetHeight(), ref->GetResolution());
    }
    bool reverseSeen = false;
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
      PKLayer* layer = *it;
      if (!layer->IsVisible()) continue;
      if (layer->GetTypeCode() == kLayerReverse) {
        if (mask) layer->DrawInto(mask.get(), nullptr, rq);
        reverseSeen = true;
        continue;
      }
      PKLockLayerSettings guard(layer, 0, 0, 0);
      ShowTonesAsGrey(layer);
      if (reverseSeen && mask)
        layer->DrawIntoOverMask(ref, mask.get(), nullptr, rq);
      else
        layer->DrawInto(ref, nullptr, rq);
    }
    if (reverseSeen && mask) ref->ReverseImage(mask.get(), block.left, block.top, block.Width(), block.Height());
  }

  // The seed is read once, and only after the drawing above, as a merged block holds no picture
  // before it. Subtracting m_offset turns the seed from result pixels into reference pixels.
  if (!m_seedTaken) {
    const KxPoint s(m_seed.x - m_offset.x, m_seed.y - m_offset.y);
    if (s.x >= 0 && s.y >= 0 && s.x < ref->GetWidth() && s.y < ref->GetHeight()) {
      KxVOffscreenAutoLock lock(ref, 0);
      ref->MoveCursor(s.x, s.y);
      switch (ref->GetBitCount()) {
        case 1: case 2: m_seedValue = ReadSmall(ref); break;
        case 8: m_seedValue = ref->Get8BitColor(); break;
        case 16: m_seedColor = ref->Get16BitColor(); if (m_seedColor == 0) m_seedColor = 0xFFFFFF; break;
        case 24: case 32: m_seedColor = ref->Get32BitColor(); break;
        default: break;
      }
    }
    m_seedTaken = 1;
  }

  // The match image over the block moved into result pixels.
  const int margin = m_wall ? m_gap / 2 + 1 : 0;
  KxRect area = block;
  area.OffsetRect(m_offset.x, m_offset.y);
  const KxRect blockArea = IntersectionOf(area, m_match->GetRect());
  area.InflateRect(margin, margin);
  area = IntersectionOf(area, m_match->GetRect());
  if (!area.IsRectEmpty()) {
    KxVOffscreenAutoLock refLock(ref, 0);
    KxVOffscreenAutoLock matchLock(m_match, 1);
    KxVOffscreenAutoLock restrictLock;
    double toPage = 1, toRestrict = 1;
    KxPoint targetPos, restrictPos;
    if (m_restriction) {
      restrictLock.Lock(m_restriction, 0);
      const double high = HighResolution(m_page, m_fillTarget);
      toPage = high / m_fillTarget->GetImage()->GetResolution();
      toRestrict = m_restriction->GetResolution() / high;
      targetPos = m_fillTarget->GetPosition();
      restrictPos = m_restrictionLayer->GetPosition();
    }
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        bool match;
        if (m_restriction) {
          // Goes from a target pixel through high-resolution page pixels to a selection pixel.
          // With target 600, page 1200 and selection 300, x = 100 on a layer at 40 is page pixel
          // 240, which on a selection layer at 0 is 240 * 0.25 = 60.
          const int rx = int(((targetPos.x + x * toPage) - restrictPos.x) * toRestrict);
          const int ry = int(((targetPos.y + y * toPage) - restrictPos.y) * toRestrict);
          bool inside = false;
          if (rx >= 0 && ry >= 0 && rx < m_restriction->GetWidth() && ry < m_restriction->GetHeight()) {
            m_restriction->MoveCursor(rx, ry);
            inside = m_restriction->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
          }
          // Pixels outside the selection are marked as not matching whatever their colour, so a
          // fill that starts inside stops at its edge.
          if (!inside) {
            m_match->MoveCursor(x, y);
            m_match->Set1BitColor(KxVOffscreen::cbTransmit1Bit);
            continue;
          }
        }
        const int qx = x - m_offset.x, qy = y - m_offset.y;
        // Positions outside the reference, or in blocks it does not hold, have no pixel to compare
        // and count as matching whatever the seed's colour.
        if (qx < 0 || qy < 0 || qx >= ref->GetWidth() || qy >= ref->GetHeight() || !ref->GetBlockExist(qx, qy)) {
          match = true;
        } else {
          ref->MoveCursor(qx, qy);
          match = MatchesSeed() != 0;
        }
        m_match->MoveCursor(x, y);
        m_match->Set1BitColor(match ? KxVOffscreen::cbNotTransmit1Bit : KxVOffscreen::cbTransmit1Bit);
      }
  }
  // Has to follow the loop above, because the walls are worked out from the match pixels just
  // written, margin included.
  if (m_wall && !blockArea.IsRectEmpty()) BuildGapWalls(blockArea, area, margin);
  // Set last, so a block whose preparation threw is prepared again on the next visit.
  m_blockFlags[size_t(index)] = 1;
}

// With walls in use the eight neighbouring blocks are prepared as well, because the picture beyond
// a block's edge decides walls inside it. The points lie one block edge away, clamped to the
// image; several may then fall in one block, which the flags absorb. p goes first, so that the
// seed is read from its own block.
void PKSelectWand::PrepareNearBlocks(KxPoint p) {
  if (!m_blockWise) return;
  PrepareBlock(p);
  if (!m_wall || !m_referenceImage) return;
  const int w = m_referenceImage->GetWidth() - 1, h = m_referenceImage->GetHeight() - 1;
  const int e = KxVOffscreen::kBlockEdge;
  const int l = std::clamp<int>(p.x - e, 0, w), r = std::clamp<int>(p.x + e, 0, w);
  const int u = std::clamp<int>(p.y - e, 0, h), d = std::clamp<int>(p.y + e, 0, h);
  const int x = std::clamp<int>(p.x, 0, w), y = std::clamp<int>(p.y, 0, h);
  const KxPoint around[8] = {KxPoint(l, y), KxPoint(r, y), KxPoint(x, u), KxPoint(l, u),
                             KxPoint(r, u), KxPoint(x, d), KxPoint(l, d), KxPoint(r, d)};
  for (const KxPoint& q : around) PrepareBlock(q);
}

// ---- Seed fill ----

int PKSelectWand::SeedFill(KxRect& out, KxVOffscreen* dst, KxVOffscreen* boundary, uint8_t value, KxPoint seed,
                           int abortable) {
  // Spreads from the seed, sideways and up and down, over pixels whose boundary value equals the
  // seed's and which dst does not hold yet, and writes value to dst. Returns 1 with the extent in
  // out when something was filled; a seed outside boundary gives 0.
  if (seed.x < 0 || seed.y < 0 || seed.x >= boundary->GetWidth() || seed.y >= boundary->GetHeight()) return 0;
  KxAbort abort;
  // Blocks of the reference are prepared when the fill first reaches them.
  int lastBlock = -1;
  auto prepare = [&](int x, int y) {
    if (!m_blockWise || !m_referenceImage) return;
    const int qx = x - m_offset.x, qy = y - m_offset.y;
    if (qx < 0 || qy < 0 || qx >= m_referenceImage->GetWidth() || qy >= m_referenceImage->GetHeight()) return;
    const int index = m_referenceImage->GetBlockIndex(qx, qy);
    if (index == lastBlock) return;
    lastBlock = index;
    PrepareNearBlocks(KxPoint(qx, qy));
  };
  // Must run before the boundary pixel is read, since preparing the block is what writes it.
  prepare(seed.x, seed.y);
  KxVOffscreenAutoLock dstLock(dst, 1);
  KxVOffscreenAutoLock boundaryLock(boundary, 0);
  boundary->MoveCursor(seed.x, seed.y);
  const uint8_t region = boundary->Get1BitColor();
  dst->MoveCursor(seed.x, seed.y);
  // A seed pixel that already holds value ends the fill, so adding at a selected spot finds
  // nothing when dst is the selection itself.
  if (dst->Get1BitColor() == value) return 0;
  const int dw = dst->GetWidth(), dh = dst->GetHeight();
  auto fillable = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= dw || y >= dh) return false;
    prepare(x, y);
    boundary->MoveCursor(x, y);
    if (boundary->Get1BitColor() != region) return false;
    // This test keeps a pixel from being taken twice, which is also what lets the loop come to an
    // end.
    dst->MoveCursor(x, y);
    return dst->Get1BitColor() != value;
  };
  auto put = [&](int x, int y) {
    dst->MoveCursor(x, y);
    dst->Set1BitColor(value);
  };
  auto rowInside = [&](int y) { return y >= m_bounds.top && y < m_bounds.bottom; };
  KxRect found;
  auto filled = [&](int y, int a, int b) {
    if (a <= b) UniteInto(found, KxRect(a, y, b + 1, y + 1));
  };
  std::vector<SeedScanLine> stack;
  // An entry names a row y, columns xl..xr and a direction; the row scanned is y + dy. The second
  // entry is popped first and scans the seed's own row, while the first covers the row below it.
  stack.push_back({seed.y, seed.x, seed.x, 1});
  stack.push_back({seed.y + 1, seed.x, seed.x, -1});
  try {
    while (!stack.empty()) {
      if (abortable) abort.CheckAbort();
      SeedScanLine s = stack.back();
      stack.pop_back();
      const int y = s.y + s.dy;
      if (!rowInside(y) || y < 0 || y >= dh) continue;
      int x = s.xl;
      // Coming down from a span 10..20 into a row open at 7..23, this loop fills 10 back to 7, and
      // 7..9 go on the stack upwards. The loop below fills 11 to 23, then stacks 7..23 downwards
      // and 21..23 upwards, since the overhanging columns may lead back around an obstacle.
      while (x >= m_bounds.left && fillable(x, y)) {
        put(x, y);
        --x;
      }
      int l = x + 1;
      bool run = x < s.xl;  // something was filled at xl
      if (run) {
        filled(y, l, s.xl);
        if (l < s.xl && rowInside(y - s.dy)) stack.push_back({y, l, s.xl - 1, -s.dy});
        x = s.xl + 1;
      } else {
        x = s.xl;
      }
      for (;;) {
        if (run) {
          if (abortable) abort.CheckAbort();
          const int start = x;
          while (x <= m_bounds.right - 1 && fillable(x, y)) {
            put(x, y);
            ++x;
          }
          filled(y, start, x - 1);
          if (rowInside(y + s.dy)) stack.push_back({y, l, x - 1, s.dy});
          if (x > s.xr + 1 && rowInside(y - s.dy)) stack.push_back({y, s.xr + 1, x - 1, -s.dy});
        }
        // x has just failed the test, so the search for the next run steps on before it tests
        // again.
        run = true;
        // Skip to the next fillable column of the span above.
        for (++x; x <= s.xr && !fillable(x, y); ++x) {
        }
        l = x;
        if (l > s.xr) break;
      }
    }
  } catch (const KxException& e) {
    // A stop by the user still hands over the extent filled so far, which FindKeepingPartial
    // relies on; the exception goes on either way.
    if (IsUserAbort(e)) out = found;
    throw;
  }
  out = found;
  return found.IsRectEmpty() ? 0 : 1;
}

// ---- Gap closing ----

void PKSelectWand::BuildGapWalls(const KxRect& a, const KxRect& b, int) {
  // Builds the walls of area a from the matches of the larger area b, which must contain a.
  // Non-matching pixels that border a matching one throw a square outline. With gap 4, line ends
  // at columns 10 and 15 give squares 8..12 and 13..17, which meet and shut the 4 pixels between;
  // ends at 10 and 16 leave column 13 open.
  const int g = m_gap, len = g / 2;
  const int bw = b.Width(), bh = b.Height(), aw = a.Width(), ah = a.Height();
  std::vector<int> match(size_t(bw) * size_t(bh), 0);
  std::vector<int> marks(size_t(aw) * size_t(ah), 0);
  {
    KxVOffscreenAutoLock lock(m_match, 0);
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        const int px = b.left + x, py = b.top + y;
        if (!m_match->GetBlockExist(px, py)) continue;
        m_match->MoveCursor(px, py);
        match[size_t(y) * bw + x] = m_match->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit ? 1 : 0;
      }
  }
  auto at = [&](int x, int y) { return match[size_t(y) * bw + x]; };
  for (int y = 0; y < bh; ++y)
    for (int x = 0; x < bw; ++x) {
      if (at(x, y) != 0) continue;
      const bool outline = (x > 0 && at(x - 1, y)) || (x + 1 < bw && at(x + 1, y)) || (y > 0 && at(x, y - 1)) ||
                           (y + 1 < bh && at(x, y + 1));
      if (!outline) continue;
      // The outline of the square of side g + 1 centred on the pixel, in A's coordinates.
      const int cx = b.left + x - a.left, cy = b.top + y - a.top;
      int left = cx - len, right = cx - len + g, top = cy - len, bottom = cy - len + g;
      if (right < 0 || left >= aw || bottom < 0 || top >= ah) continue;
      left = std::max(left, 0), top = std::max(top, 0);
      right = std::min(right, aw - 1), bottom = std::min(bottom, ah - 1);
      for (int k = left; k < right; ++k) {
        marks[size_t(top) * aw + k] = 1;
        marks[size_t(bottom) * aw + k] = 1;
      }
      for (int k = top; k < bottom; ++k) {
        marks[size_t(k) * aw + left] = 1;
        marks[size_t(k) * aw + right] = 1;
      }
    }
  KxVOffscreenAutoLock lock(m_wall, 1);
  for (int y = 0; y < ah; ++y)
    for (int x = 0; x < aw; ++x) {
      const int px = a.left + x, py = a.top + y;
      const bool matched = at(px - b.left, py - b.top) != 0;
      // Within gap pixels of the seed the squares are ignored, otherwise a seed in a narrow spot
      // would start inside a wall. Non-matching pixels stay walls there.
      const bool nearSeed = px >= m_seed.x - g && px <= m_seed.x + g && py >= m_seed.y - g && py <= m_seed.y + g;
      if (!matched || (marks[size_t(y) * aw + x] && !nearSeed)) {
        m_wall->MoveCursor(px, py);
        m_wall->Set1BitColor(KxVOffscreen::cbNotTransmit1Bit);
      }
    }
}

int PKSelectWand::TouchesSetPixel(int x, KxVOffscreen* image, int y, const KxRect& rect) {
  auto set = [&](int px, int py) {
    image->MoveCursor(px, py);
    const bool on = image->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
    // The cursor goes back to (x, y) for the caller after each look, and the caller must hold the
    // lock.
    image->MoveCursor(x, y);
    return on;
  };
  if (x > rect.left && set(x - 1, y)) return 1;
  if (x < rect.right - 1 && set(x + 1, y)) return 1;
  if (y > rect.top && set(x, y - 1)) return 1;
  if (y < rect.bottom - 1 && set(x, y + 1)) return 1;
  return 0;
}

// Works in three steps: a fill held back by the walls, growth by gap pixels to regain the rim the
// walls kept off, then the taking in of small pockets left over. The result is written as set
// pixels, so a caller that wants to clear must translate it.
int PKSelectWand::GapFill(KxRect& out) {
  const int g = m_gap;
  if (g <= 0) return 0;
  // A non-null m_wall is what makes PrepareBlock build walls, so it must exist before the fill
  // starts.
  m_wall = NewImage(m_match->GetWidth(), m_match->GetHeight(), m_match->GetResolution());
  KxRect r;
  if (!SeedFill(r, m_result, m_wall, 1, m_seed, 1)) return 0;
  KxVOffscreen::DeleteOffscreen(m_wall);
  m_wall = nullptr;

  KxAbort abort;
  KxRect b = r;
  b.InflateRect(g, g);
  b = IntersectionOf(IntersectionOf(b, m_bounds), m_result->GetRect());

  // Growth back into matching pixels, one pixel a pass.
  {
    PKOnMemoryImage1Bit grown(m_result, b);
    PKOnMemoryImage1Bit next(grown);
    KxTArray<RECT> pieces;
    m_match->GetBlockArea(b, pieces, 1);
    for (int pass = 0; pass < g; ++pass) {
      {
        KxVOffscreenAutoLock lock(m_match, 0);
        for (int i = 0; i < pieces.GetSize(); ++i) {
          const KxRect piece(pieces[i]);
          if (piece.IsRectEmpty() || !m_match->GetBlockExist(piece.left, piece.top)) continue;
          for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) {
              const int px = x - b.left, py = y - b.top;
              if (next.GetPixel(px, py)) continue;
              m_match->MoveCursor(x, y);
              if (m_match->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
              // grown is read while next is written, so a pixel added in this pass cannot pull in
              // its neighbour before the next one.
              if (!grown.HasSetNeighbour(px, py)) continue;
              next.SetPixel(px, py);
              UniteInto(r, KxRect(x, y, x + 1, y + 1));
            }
        }
      }
      grown.CopyBits(next);
      abort.CheckAbort();
    }
    KxVOffscreenAutoLock resultLock(m_result, 1);
    KxVOffscreenAutoLock matchLock(m_match, 1);
    for (int y = 0; y < grown.GetHeight(); ++y) {
      abort.CheckAbort();
      for (int x = 0; x < grown.GetWidth(); ++x) {
        if (!grown.GetPixel(x, y)) continue;
        m_result->MoveCursor(b.left + x, b.top + y);
        m_result->Set1BitColor(KxVOffscreen::cbNotTransmit1Bit);
        // Taken pixels leave m_match, so the pocket search below sees just the matching pixels
        // still unclaimed.
        m_match->MoveCursor(b.left + x, b.top + y);
        m_match->Set1BitColor(KxVOffscreen::cbTransmit1Bit);
      }
    }
  }

  // Small enclosed pockets of matching pixels next to the region join it.
  const int d = g + int(m_referenceImage->GetResolution()) * 4 / 600;
  const int64_t largest = int64_t(4) * d * d;
  KxRect c = b;
  c.InflateRect(3 * d, 3 * d);
  c = IntersectionOf(IntersectionOf(c, m_bounds), m_result->GetRect());
  ImagePtr temp(NewImage(m_result->GetWidth(), m_result->GetHeight(), m_result->GetResolution()));
  KxTArray<RECT> pieces;
  m_match->GetBlockArea(c, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (piece.IsRectEmpty() || !m_match->GetBlockExist(piece.left, piece.top)) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        {
          KxVOffscreenAutoLock lock(m_match, 0);
          m_match->MoveCursor(x, y);
          if (m_match->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
        }
        {
          KxVOffscreenAutoLock lock(m_result, 0);
          m_result->MoveCursor(x, y);
          if (!TouchesSetPixel(x, m_result, y, c)) continue;
        }
        KxRect pocket;
        int count = 0;
        if (!temp->FloodFill(pocket, KxPoint(x, y), kSelectWord, m_match, nullptr, KxPoint(0, 0), c, 0, &count, 0))
          continue;
        const bool small = count <= largest;
        {
          KxVOffscreenAutoLock tempLock(temp.get(), 0);
          KxVOffscreenAutoLock resultLock(m_result, 1);
          KxVOffscreenAutoLock matchLock(m_match, 1);
          for (int py = pocket.top; py < pocket.bottom; ++py)
            for (int px = pocket.left; px < pocket.right; ++px) {
              temp->MoveCursor(px, py);
              if (temp->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
              if (small) {
                m_result->MoveCursor(px, py);
                m_result->Set1BitColor(KxVOffscreen::cbNotTransmit1Bit);
              }
              // Large pockets are struck from m_match too, though not added to the result;
              // otherwise they would be flooded again from each further pixel that touches the
              // region.
              m_match->MoveCursor(px, py);
              m_match->Set1BitColor(KxVOffscreen::cbTransmit1Bit);
            }
        }
        if (small) UniteInto(r, pocket);
        // temp serves one pocket after another, so it is wiped before the next flood.
        temp->RectFill(pocket, 1, 0);
        abort.CheckAbort();
      }
  }
  out = r;
  return 1;
}

// ---- Operations ----

void PKSelectWand::MakeMatchImage(KxVOffscreen* like) {
  KxVOffscreen::DeleteOffscreen(m_match);
  // Nulled before the new image is made, so an exception there cannot leave a pointer to the freed
  // one.
  m_match = nullptr;
  m_match = NewImage(like->GetWidth(), like->GetHeight(), like->GetResolution());
}

// Gap closing takes precedence, then the block-wise fill, which merged pictures need because their
// blocks are drawn on the way. The plain flood reads the reference directly and needs no match
// image. value does not reach GapFill.
int PKSelectWand::FindRegion(KxRect& found, KxVOffscreen* result, uint8_t value, uint32_t colorWord) {
  m_result = result;
  if (m_gap > 0) {
    MakeMatchImage(result);
    return GapFill(found);
  }
  if (m_blockWise) {
    MakeMatchImage(result);
    return SeedFill(found, result, m_match, value, m_seed, 1);
  }
  int count = 0;
  KxRect changed;
  const int done = result->FloodFill(changed, m_seed, colorWord, m_referenceImage, nullptr, m_offset, m_bounds,
                                     int(m_tolerance), &count, 1);
  if (!done || count == 0) return 0;
  found = changed;
  return 1;
}

int PKSelectWand::SelectSameResolution(KxRect& found, uint32_t colorWord, int mode) {
  KxVOffscreen* selection = m_selection->GetImage();
  const uint8_t value = colorWord ? KxVOffscreen::cbNotTransmit1Bit : KxVOffscreen::cbTransmit1Bit;
  // GapFill takes what m_result holds as the region itself and can only set pixels, so a selection
  // that already has content cannot serve as its result. It gets an empty image, and MarkFound
  // carries the wanted value over. A new selection has just been cleared and is used directly.
  if (m_gap > 0 && mode != PKSelectArea::kModeNew) {
    ImagePtr temp(NewImage(selection->GetWidth(), selection->GetHeight(), selection->GetResolution()));
    if (!FindKeepingPartial(found, [&] { return FindRegion(found, temp.get(), 1, kSelectWord); })) return 0;
    MarkFound(temp.get(), selection, found, value, 1);
    return 1;
  }
  return FindRegion(found, selection, value, colorWord);
}

int PKSelectWand::SelectIntoFinerSelection(KxRect& found, uint32_t colorWord, int n) {
  KxVOffscreen* selection = m_selection->GetImage();
  const double s = selection->GetResolution(), r = m_referenceImage->GetResolution();
  ImagePtr temp(NewImage(int(selection->GetWidth() / s * r), int(selection->GetHeight() / s * r), r));
  // With s = 1200 and r = 600, n is 2: seed 301 becomes 150, and a found pixel 150 fills selection
  // columns 300 and 301. The user's stop is caught here too, so that a partial find is still
  // copied and scaled.
  m_seed = KxPoint(m_seed.x / n, m_seed.y / n);
  if (!FindKeepingPartial(found, [&] { return FindRegion(found, temp.get(), 1, kSelectWord); })) return 0;
  KxVOffscreenAutoLock src(temp.get(), 0);
  for (int y = found.top; y < found.bottom; ++y)
    for (int x = found.left; x < found.right; ++x) {
      temp->MoveCursor(x, y);
      if (temp->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit)
        selection->RectFill(KxRect(x * n, y * n, x * n + n, y * n + n), 0, colorWord);
    }
  found = found * n;
  return 1;
}

int PKSelectWand::SelectIntoCoarserSelection(KxRect& found, uint32_t colorWord, int n) {
  KxVOffscreen* selection = m_selection->GetImage();
  const double r = m_referenceImage->GetResolution();
  ImagePtr temp(NewImage(selection->GetWidth() * n, selection->GetHeight() * n, r));
  m_seed = KxPoint(m_seed.x * n, m_seed.y * n);
  if (!FindKeepingPartial(found, [&] { return FindRegion(found, temp.get(), 1, kSelectWord); })) return 0;
  const uint8_t value = colorWord ? KxVOffscreen::cbNotTransmit1Bit : KxVOffscreen::cbTransmit1Bit;
  MarkFound(temp.get(), selection, found, value, n);
  // The exclusive right edge is rounded up from the last column: 3..8 with n = 2 becomes 1..4, as
  // columns 3 to 7 map to 1 to 3.
  found = KxRect(found.left / n, found.top / n, (found.right - 1) / n + 1, (found.bottom - 1) / n + 1);
  return 1;
}

void PKSelectWand::SelectAt(KxPoint offset, KxPoint seed, KxRect bounds, int mode, int gap, int tolerance) {
  if (!m_selection || !m_reference || !m_selection->GetImage()) return;
  m_seed = seed;
  m_tolerance = uint32_t(std::clamp(tolerance, 0, 255));
  m_gap = std::max(0, gap);
  m_bounds = bounds;
  m_offset = offset;
  m_referenceImage = m_reference->GetImage();
  if (!m_referenceImage) return;
  m_referenceImage->SetClearColor(uint32_t(0xFFFFFF));
  if (m_gap > 0) m_blockWise = 1;
  ResetBlockFlags();
  // The undo record is told before the selection changes, Clear below included. The extent is not
  // known yet, so the whole image is named.
  if (PKDoItemSelectArea* hook = m_selection->GetUndoHook())
    hook->AddChangedRect(*m_selection, m_selection->GetImage()->GetRect());

  uint32_t colorWord;
  switch (mode) {
    case PKSelectArea::kModeNew:
      // Comes before the search because SeedFill passes over pixels that already hold the value.
      // When nothing is found, the selection stays cleared.
      m_selection->Clear(1);
      colorWord = kSelectWord;
      break;
    case PKSelectArea::kModeAdd:
      colorWord = kSelectWord;
      break;
    case PKSelectArea::kModeSubtract:
      colorWord = 0;
      break;
    default:
      return;
  }
  const double s = m_selection->GetImage()->GetResolution(), r = m_referenceImage->GetResolution();
  KxRect found;
  // Catches a stop from a search writing straight into the selection; those that go through a
  // temporary image have handled theirs already.
  const int ok = FindKeepingPartial(found, [&] {
    if (s == r) return SelectSameResolution(found, colorWord, mode);
    if (s > r) return SelectIntoFinerSelection(found, colorWord, std::max(1, int(s / r)));
    return SelectIntoCoarserSelection(found, colorWord, std::max(1, int(r / s)));
  });
  if (!ok) return;
  if (mode == PKSelectArea::kModeNew) {
    m_selection->SetAreaRect(found);
  } else if (mode == PKSelectArea::kModeAdd) {
    KxRect previous;
    m_selection->GetAreaRect(0, &previous);
    UniteInto(previous, found);
    m_selection->SetAreaRect(previous);
  } else {
    // Removing pixels can shrink the bounds from any side, so they are worked out anew, not
    // derived from found.
    m_selection->UpdateBounds(nullptr);
  }
  // The found rectangle covers every pixel written but may reach one row or
  // column beyond; the bounds are kept exact.
  if (mode != PKSelectArea::kModeSubtract) m_selection->ComputeBounds(&found);
  m_selection->selectAll = 0;
}

int PKSelectWand::FillAt(const FillParams& p) {
  if (!p.target || !p.target->GetImage() || !m_reference || !m_reference->GetImage() || !p.seed) return 0;
  KxVOffscreen* target = p.target->GetImage();
  m_seed = *p.seed;
  m_tolerance = uint32_t(std::clamp(p.tolerance, 0, 255));
  m_gap = std::max(0, p.gap);
  m_bounds = p.bounds ? *p.bounds : target->GetRect();
  m_offset = p.offset ? *p.offset : KxPoint(0, 0);
  m_referenceImage = m_reference->GetImage();
  m_referenceImage->SetClearColor(uint32_t(0xFFFFFF));
  m_fillTarget = p.target;
  // Block-wise searching is forced even for a single layer, because the restriction to the
  // selection is applied in PrepareBlock and the plain flood would not see it.
  m_blockWise = 1;
  ResetBlockFlags();
  KxRect area;
  if (m_selection && m_selection->GetAreaRect(0, &area) && m_selection->GetLayer()) {
    m_restrictionLayer = m_selection->GetLayer();
    m_restriction = m_selection->GetImage();
  }
  // The region is collected apart from the target, which may also be the reference: painting
  // during the search would change pixels still to be compared.
  ImagePtr result(NewImage(target->GetWidth(), target->GetHeight(), target->GetResolution()));
  KxRect found;
  if (!FindKeepingPartial(found, [&] { return FindRegion(found, result.get(), 1, kSelectWord); })) return 0;

  KxAbort abort;
  const int depth = target->GetBitCount();
  KxTArray<RECT> pieces;
  result->GetBlockArea(found, pieces, 1);
  KxVOffscreenAutoLock src(result.get(), 0);
  KxVOffscreenAutoLock dst(target, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    abort.CheckAbort();
    const KxRect piece(pieces[i]);
    if (!result->GetBlockExist(piece.left, piece.top)) continue;
    for (int y = piece.top; y < piece.bottom; ++y)
      for (int x = piece.left; x < piece.right; ++x) {
        result->MoveCursor(x, y);
        if (result->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
        target->MoveCursor(x, y);
        // Deeper targets take p.color, 1-bit and 2-bit ones p.colorByte. With dithering, pixels
        // where GetDitherValue16 does not give 1 for the density keep their old value, though they
        // still lie inside the reported rectangle.
        if (depth > 2) {
          target->SetColor(p.color);
        } else if (!p.dithered || target->GetDitherValue16(p.density) == 1) {
          if (depth == 1)
            target->Set1BitColor(p.colorByte);
          else
            target->Set2BitColor(p.colorByte);
        }
      }
  }
  if (p.changed) *p.changed = found;
  return 1;
}

}  // namespace PKTOOL
