/*
 * Implements a bitmap layer that shows its pixels through a tone object, and the plain tone used
 * when no factory is registered. Drawing is offered to the tone first; if it declines, the base
 * class draws the pixels, and if it accepts, a coloured tone area may follow. A grey tone reads
 * the layer's own image, so whatever replaces that image must hand the tone the new pointer and
 * drop its caches. The tone origin and pivot are kept in layer pixels and have to travel with the
 * pixels through moves, copies and clones. Reading mirrors the section order used in writing.
 */
#include "PKToneLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KxArchive.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKCloneTarget.h"
#include "PKDrawRequest.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageViewBase.h"
#include "PKPageInfo.h"
#include "PKServices.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// TrimToneArea works on this kind only.
constexpr int kPatternKind = 3;
// For this kind the tone's source is the layer image, which is why assigning a tone, copying it,
// reading it and SetImage all check for it.
constexpr int kGreyKind = 7;
constexpr uint32_t kInk = 0xFF000000u;

// Cuts toward zero, so negative offsets shrink as well: -2.7 becomes -2, where floor would give
// -3.
int Trunc(double v) { return static_cast<int>(v); }

}  // namespace

PKLayerTone::~PKLayerTone() = default;

// Takes ownership of both images.
void PKLayerTone::SetImageTemplate(KxVOffscreen* image, KxVOffscreen* mask) {
  // Without the screen-tone library nothing draws a template: the images go.
  if (image) KxVOffscreen::DeleteOffscreen(image);
  // The caller may pass one image in both roles; it must be deleted only once.
  if (mask && mask != image) KxVOffscreen::DeleteOffscreen(mask);
  m_values.kind = 5;
}

void PKLayerTone::SetVectorTemplate(KxVOffscreen* image, KxVOffscreen* mask) {
  SetImageTemplate(image, mask);
  // Has to follow the call above, which sets the kind to 5.
  m_values.kind = 4;
}

// A registered factory takes precedence over the plain tone. The caller owns the result.
PKLayerTone* pkMakeLayerTone() {
  if (PKLayerTone* (*make)() = pkServices().makeLayerTone) return make();
  return new PKLayerTone();
}

PKToneLayer::PKToneLayer() : m_tone(pkMakeLayerTone()) {
  m_typeCode = kLayerTone;
  m_classFlag = 1;
  m_partCode = 2;
  m_drawable = 1;
  m_tone->InvalidateCaches();
}

PKToneLayer::~PKToneLayer() {
  // The tone may hold the layer image as its source: it goes first.
  m_tone.reset();
}

// ---- The tone ----

void PKToneLayer::SetTone(const PKLayerTone& tone) {
  // The order matters: the kind is known only after Assign, the source is set before EnsureImages
  // runs, and the caches are dropped last.
  m_tone->Assign(tone);
  if (GetToneKind() == kGreyKind) m_tone->SetSourceImage(m_image);
  m_tone->EnsureImages();
  InvalidateToneCaches();
}

// The rectangle goes to the image unchanged, so it is in image pixels. Without an image only the
// tone is set.
void PKToneLayer::SetToneAndFillRect(const PKLayerTone& tone, int left, int top, int right, int bottom) {
  SetTone(tone);
  if (m_image) m_image->RectFill(KxRect(left, top, right, bottom), 0, kInk);
}

// Sets the tone, then inks the page area, or the area that findFillArea returns for the reference
// layer. Each early return leaves the new tone in place and fills nothing.
void PKToneLayer::SetToneAndFillArea(const PKLayerTone& tone, PKLayer* reference, int mode) {
  SetTone(tone);
  if (!m_image) return;
  const double base = GetBaseResolution();
  // Written as a negated comparison so that NaN is refused along with zero and negative values;
  // both resolutions are used as divisors or scales later.
  if (!(base > 0.0) || !(m_resolution > 0.0)) return;
  const KxPoint at = GetPositionInLayerPixels();
  if (!reference) {
    // The page, from its base-resolution pixels into layer pixels.
    const PKPageInfo* info = GetPageInfo();
    if (!info || !(info->GetBaseResolution() > 0.0)) return;
    // With a base of 150 and a layer at 600, f is 4 and a page 1000 pixels wide becomes 4000. A
    // layer placed at x 100 is then filled from 0 up to 3900 at most, cut to its image width.
    const double f = m_resolution / info->GetBaseResolution();
    const KxRect page(0, 0, Trunc(info->GetPagePixelWidth() * f), Trunc(info->GetPagePixelHeight() * f));
    const KxRect area(std::max(page.left - at.x, 0), std::max(page.top - at.y, 0),
                      std::min(page.right - at.x, m_image->GetWidth()), std::min(page.bottom - at.y, m_image->GetHeight()));
    if (!area.IsRectEmpty()) m_image->RectFill(area, 0, kInk);
    return;
  }
  KxVOffscreen* (*const findFillArea)(PKLayer*, int) = pkServices().findFillArea;
  if (!findFillArea || !reference->GetImage()) return;
  // The returned image belongs to this function and is deleted on each way out.
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> found(
      findFillArea(reference, mode), [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); });
  RECT e{};
  if (!found || !found->GetExtentRect(e)) return;
  // Each pixel of this layer takes the found pixel at the same place of the
  // page: reference pixels over its resolution, less its position.
  const double referenceBase = reference->GetBaseResolution();
  const double r = reference->GetResolution();
  if (!(referenceBase > 0.0) || !(r > 0.0)) return;
  const KxPoint from = reference->GetPositionInLayerPixels();
  // Reference pixels per layer pixel: for a reference at 300 and a layer at 600 it is 0.5, so two
  // neighbouring layer pixels read the same found pixel.
  const double toReference = r / m_resolution;
  // The inverse of the mapping in set, used to limit the scan. Floor and ceil widen the span so
  // that rounding loses no edge pixel; set turns down the surplus ones.
  const auto toLayer = [&](int v, int origin, int own) { return (v + origin) / toReference - own; };
  const KxRect span(std::max(int(std::floor(toLayer(e.left, from.x, at.x))), 0),
                    std::max(int(std::floor(toLayer(e.top, from.y, at.y))), 0),
                    std::min(int(std::ceil(toLayer(e.right, from.x, at.x))), m_image->GetWidth()),
                    std::min(int(std::ceil(toLayer(e.bottom, from.y, at.y))), m_image->GetHeight()));
  // Stays locked for the whole scan, since set reads a pixel through the cursor on each call.
  KxVOffscreenAutoLock readLock(found.get(), 0);
  const auto set = [&](int x, int y) {
    const int fx = int(std::floor((x + at.x) * toReference)) - from.x;
    const int fy = int(std::floor((y + at.y) * toReference)) - from.y;
    // Tested before the cursor moves, so it is never placed outside the found extent.
    if (fx < e.left || fy < e.top || fx >= e.right || fy >= e.bottom) return false;
    found->MoveCursor(fx, fy);
    return found->Get1BitColor() != KxVOffscreen::cbTransmit1Bit;
  };
  for (int y = span.top; y < span.bottom; ++y)
    for (int x = span.left; x < span.right;) {
      if (!set(x, y)) {
        ++x;
        continue;
      }
      // Joins neighbouring set pixels of a row into one fill: pixels 5 to 9 become a single
      // rectangle from 5 to 10, the right edge being exclusive.
      int end = x + 1;
      while (end < span.right && set(end, y)) ++end;
      m_image->RectFill(KxRect(x, y, end, y + 1), 0, kInk);
      x = end;
    }
}

// Passes on the other layer's image pointer itself; no copy is made here. A null layer clears the
// image.
void PKToneLayer::ShareImage(PKLayer* layer) { SetImage(layer ? layer->GetImage() : nullptr); }

// Names the base class explicitly to get past the tone. A plain DrawInto would call the tone's
// Draw again, and a tone using this from its Draw would recurse without end.
void PKToneLayer::DrawOwnPixels(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  PKBitmapFolderLayer::DrawInto(destination, view, request);
}

// Takes a distance in base-resolution pixels: at base 150 and layer resolution 600, a dx of 3
// moves both points by 12. They move together, so their relative position stays the same.
void PKToneLayer::MoveToneOrigin(int dx, int dy) {
  const double base = GetBaseResolution();
  if (base <= 0.0) return;
  const int x = Trunc(dx * m_resolution / base), y = Trunc(dy * m_resolution / base);
  m_toneOrigin.x += x;
  m_toneOrigin.y += y;
  m_pivot.x += x;
  m_pivot.y += y;
}

void PKToneLayer::SetToneKind(int kind) {
  PKToneValues v = m_tone->GetValues();
  v.kind = kind;
  m_tone->SetValues(v);
}

void PKToneLayer::SetToneColor(uint32_t color) {
  PKToneValues v = m_tone->GetValues();
  // Only black and white are stored: the top byte is ignored, 0xFF000000 gives 0, and a colour
  // with some nonzero low bits, such as 0x000001, gives white.
  v.color = (color & 0xFFFFFFu) ? 0xFFFFFFu : 0u;
  m_tone->SetValues(v);
}

// Indexed access to four display settings. The first three live in the tone and the fourth in the
// layer; an unknown index reads as 0 and is ignored when written.
int32_t PKToneLayer::GetDisplayWord(int i) const {
  const PKToneValues v = m_tone->GetValues();
  switch (i) {
    case 0: return v.displayMode;
    case 1: return v.brightness;
    case 2: return v.density;
    case 3: return m_toneAreaDisplay;
    default: return 0;
  }
}

void PKToneLayer::SetDisplayWord(int i, int32_t value) {
  PKToneValues v = m_tone->GetValues();
  switch (i) {
    case 0: v.displayMode = value; break;
    case 1: v.brightness = value; break;
    case 2: v.density = value; break;
    // Returns rather than breaks, because this value belongs to the layer and the tone needs no
    // update.
    case 3: m_toneAreaDisplay = value; return;
    default: return;
  }
  m_tone->SetValues(v);
}

void PKToneLayer::SetDisplayScale(double s) {
  PKToneValues v = m_tone->GetValues();
  v.screenResolution = s;
  m_tone->SetValues(v);
}

void PKToneLayer::InvalidateToneCaches() {
  ++m_cacheInvalidations;
  m_tone->InvalidateCaches();
}

// ---- Grey images ----

void PKToneLayer::ResetGrayImage() {
  m_bitDepth = 8;
  // An image of another depth is replaced by a new 8-bit one of the same size and resolution. Its
  // pixels are not carried over.
  if (m_image && m_image->GetBitCount() != 8) {
    KxVirtualMemory* pool = kxGetVirtualMemory();
    if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
    KxVOffscreen* grey = KxVOffscreen::CreateOffscreen(8);
    if (!grey) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    // Until SetImage takes it, the new image has no owner, so a failure here must delete it before
    // passing the exception on. The old image is still in place at that point.
    try {
      grey->Create(pool, m_image->GetWidth(), m_image->GetHeight(), m_image->GetResolution());
      grey->SetOffset(KxPoint(0, 0));
    } catch (...) {
      KxVOffscreen::DeleteOffscreen(grey);
      throw;
    }
    KxVOffscreen* old = m_image;
    // Detaches the old image before deleting it, so that neither the layer nor a grey tone is left
    // holding a dead pointer.
    SetImage(nullptr);
    KxVOffscreen::DeleteOffscreen(old);
    SetImage(grey);
  }
  // Set whatever the current kind is, unlike in SetImage, which does so for grey tones only.
  m_tone->SetSourceImage(m_image);
  InvalidateToneCaches();
  // A layer away from the page origin gets both points reset to its own position in layer pixels;
  // at 0, 0 they keep their values.
  if (m_position.x != 0 || m_position.y != 0) {
    const KxPoint at = GetPositionInLayerPixels();
    m_toneOrigin = at;
    m_pivot = at;
  }
}

// Removes image blocks in which the pattern leaves nothing visible. It draws the layer into a
// 32-bit probe of the same size and destroys each block that does not survive there.
void PKToneLayer::TrimToneArea() {
  if (GetToneKind() != kPatternKind || !m_image) return;
  try {
    KxVirtualMemory* pool = kxGetVirtualMemory();
    if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> probe(
        KxVOffscreen::CreateOffscreen(32), [](KxVOffscreen* i) { KxVOffscreen::DeleteOffscreen(i); });
    if (!probe) return;
    probe->Create(pool, m_image->GetWidth(), m_image->GetHeight(), m_image->GetResolution());
    probe->SetOffset(KxPoint(0, 0));
    // The pattern drawn plainly, in grey, block by block.
    PKLockLayerSettings guard(this, 0, 0, 0);
    // These settings keep the layer's own state from spoiling the test: hidden or at opacity 0, it
    // would draw nothing and each block would look empty.
    SetVisible(1);
    SetOpacity(256);
    SetColorMode(0);
    SetDisplayWord(0, 2);
    KxTArray<RECT> blocks;
    const int n = probe->GetBlockArea(probe->GetRect(), blocks, 1);
    for (int i = 0; i < n; ++i) {
      const RECT& b = blocks[i];
      // Blocks the image does not hold need no test drawing.
      if (!m_image->GetBlockExist(b.left, b.top)) continue;
      try {
        PKDrawRequest request;
        request.left = b.left;
        request.top = b.top;
        request.right = b.right;
        request.bottom = b.bottom;
        request.originX = m_position.x;
        request.originY = m_position.y;
        // The null view keeps DrawToneArea from running, so the area colour cannot make an empty
        // block look used.
        DrawInto(probe.get(), nullptr, request);
        // Must come before the existence check, which depends on the block having been optimised
        // after drawing.
        probe->OptimizeBlock(b);
        if (!probe->GetBlockExist(b.left, b.top)) m_image->DestroyBlock(b.left, b.top);
      } catch (...) {
        // One failure ends the loop; blocks already removed stay removed.
        break;
      }
    }
  } catch (...) {
    // The layer stays as it was read.
  }
}

void PKToneLayer::ImportImageFile(const KxFilePath& path, int kind, const KxLength& x, const KxLength& y,
                                  const KxLength& width, const KxLength& height) {
  PKBitmapFolderLayer::ImportImageFile(path, kind, x, y, width, height);
  if (kind == 3) TrimToneArea();
}

// Keeps a grey tone's source in step with the layer image, including a null one. Other kinds do
// not read the image as a source and are left alone.
void PKToneLayer::SetImage(KxVOffscreen* image) {
  PKLayer::SetImage(image);
  if (m_tone && GetToneKind() == kGreyKind) {
    m_tone->SetSourceImage(image);
    InvalidateToneCaches();
  }
}

// ---- Layer model ----

int PKToneLayer::GetKindIconIndex() const {
  if (m_typeCode != kLayerTone) return PKBitmapFolderLayer::GetKindIconIndex();
  // The depth of the actual image wins; m_bitDepth counts only while there is none.
  const int depth = m_image ? m_image->GetBitCount() : m_bitDepth;
  return depth == 1 ? 3 : 4;
}

void PKToneLayer::MoveBy(KxPoint offset) {
  // The pixels move by the offset whatever the canvas does (a move may grow
  // the canvas and fold its origin into the position): so does the screen.
  const double base = GetBaseResolution();
  auto toLayer = [&](int v) { return base > 0.0 ? Trunc(v * m_resolution / base) : 0; };
  // Both coordinates are base pixels turned into layer pixels and cut toward zero, as in
  // MoveToneOrigin.
  const KxPoint d(toLayer(offset.x), toLayer(offset.y));
  PKBitmapFolderLayer::MoveBy(offset);
  m_toneOrigin.x += d.x;
  m_toneOrigin.y += d.y;
  m_pivot.x += d.x;
  m_pivot.y += d.y;
}

// Copies the tone and its placement but not the pixels. The points are taken as they stand, in the
// source's layer pixels, so a caller whose copy has another resolution or position must adjust
// them afterwards.
void PKToneLayer::CopyToneFrom(const PKToneLayer& source) {
  m_tone->Assign(*source.m_tone);
  // A grey tone must read this layer's image, not that of the layer it was copied from.
  if (GetToneKind() == kGreyKind) m_tone->SetSourceImage(m_image);
  m_toneType = source.m_toneType;
  m_toneOrigin = source.m_toneOrigin;
  m_pivot = source.m_pivot;
  m_toneAreaDisplay = source.m_toneAreaDisplay;
  InvalidateToneCaches();
}

PKLayer* PKToneLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) {
  PKLayer* copy = PKBitmapFolderLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  // The cast also covers a null result and a copy of another type, both of which are returned as
  // they are.
  if (auto* tone = dynamic_cast<PKToneLayer*>(copy)) tone->CopyToneFrom(*this);
  return copy;
}

// Clones into another document, then fits both tone points to the clone in two steps: first scaled
// to its resolution, then shifted by however far the clone's position departs from the scaled
// source position.
PKLayer* PKToneLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteArea,
                                       const char* nameSuffix) {
  PKLayer* made = PKBitmapFolderLayer::CloneForDocument(withImage, target, whiteArea, nameSuffix);
  auto* clone = dynamic_cast<PKToneLayer*>(made);
  if (!clone) return made;
  clone->CopyToneFrom(*this);
  const double from = m_resolution, to = clone->GetResolution();
  if ((from != to || GetStoredBaseResolution() != clone->GetStoredBaseResolution()) && from > 0.0) {
    const double f = to / from;
    // From 600 to 300 the factor is 0.5, and a point at 101 lands on 50.
    for (KxPoint* p : {&clone->m_toneOrigin, &clone->m_pivot}) *p = KxPoint(Trunc(p->x * f), Trunc(p->y * f));
  }
  const double cloneBase = clone->GetBaseResolution();
  const KxPoint own = clone->GetPositionInLayerPixels();
  // The source position expressed in the clone's layer pixels, so that it can be compared with the
  // clone's own position. If the clone lies at 120 and this gives 100, both points move by 20.
  const KxPoint source = cloneBase > 0.0 ? KxPoint(Trunc(m_position.x * to / cloneBase), Trunc(m_position.y * to / cloneBase))
                                         : KxPoint();
  for (KxPoint* p : {&clone->m_toneOrigin, &clone->m_pivot}) {
    p->x += own.x - source.x;
    p->y += own.y - source.y;
  }
  // Comes last, because the positions above are worked out with the base resolution the clone was
  // made with.
  clone->SetBaseResolution(GetStoredBaseResolution());
  return made;
}

PKLayer* PKToneLayer::CopySelectedArea(PKSelectAreaBase* selection) {
  PKLayer* copy = PKBitmapFolderLayer::CopySelectedArea(selection);
  // The points are copied without a shift, unlike in CopySelectedAreaAt.
  if (auto* tone = dynamic_cast<PKToneLayer*>(copy)) tone->CopyToneFrom(*this);
  return copy;
}

// The copy takes the tone, both points and the display flag; placed away from
// this layer, its points go along by the same distance (as MoveBy moves them),
// so that the screen stays where it was over the copied pixels.
PKLayer* PKToneLayer::CopySelectedAreaAt(PKSelectAreaBase* selection, const KxPoint& position) {
  PKLayer* copy = PKBitmapFolderLayer::CopySelectedAreaAt(selection, position);
  auto* tone = dynamic_cast<PKToneLayer*>(copy);
  if (!tone) return copy;
  tone->CopyToneFrom(*this);
  const KxPoint from = GetPositionInLayerPixels(), to = tone->GetPositionInLayerPixels();
  for (KxPoint* p : {&tone->m_toneOrigin, &tone->m_pivot}) p->Offset(to.x - from.x, to.y - from.y);
  return copy;
}

// The same path as drawing over a mask, with no mask.
void PKToneLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  DrawIntoOverMask(destination, nullptr, view, request);
}

void PKToneLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                   const PKDrawRequest& request) {
  if (!IsVisible() || m_opacity == 0) return;
  auto drawPixels = [&] {
    if (mask) PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
    else PKBitmapFolderLayer::DrawInto(destination, view, request);
  };
  // A false result means the tone drew nothing of its own, so the plain pixels take its place and
  // the tone area is left out.
  if (!m_tone->Draw(*this, destination, mask, view, request)) {
    drawPixels();
    return;
  }
  if (m_typeCode == kLayerTone) DrawToneArea(destination, mask, view, request);
}

// Lays the layer's pixels in a single colour over the drawn tone. It needs a view outside output
// preview and m_toneAreaDisplay set to 1.
void PKToneLayer::DrawToneArea(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                               const PKDrawRequest& request) {
  if (!destination || !view || view->outputPreviewMode != 0 || m_toneAreaDisplay != 1) return;
  const int step = GetResolutionStep(destination->GetResolution());
  // Steps -5 to 0 count as reduced and need a positive area opacity; steps 1 to 3 count as
  // magnified. Beyond these ranges nothing is drawn.
  const bool reduced = step <= 0 && step >= -5, magnified = step >= 1 && step <= 3;
  if (!(reduced && m_toneAreaOpacity > 0) && !magnified) return;
  PKLockLayerSettings guard(this, 0, 0, 0);
  if (reduced) {
    SetMainColor(m_toneAreaColor);
    SetOpacity(m_toneAreaOpacity);
  } else {
    // Magnified, the area shows in the sub colour at the layer's opacity.
    SetMainColor(m_subColor);
  }
  SetColorMode(1);
  if (mask) PKBitmapFolderLayer::DrawIntoOverMask(destination, mask, view, request);
  else PKBitmapFolderLayer::DrawInto(destination, view, request);
}

void PKToneLayer::DrawThumbnailInto(KxVOffscreen* destination) {
  // Falls back to the base thumbnail when the tone does not draw one.
  if (!m_tone->DrawThumbnail(*this, destination, 1)) PKBitmapFolderLayer::DrawThumbnailInto(destination);
}

void PKToneLayer::WriteClassData(KxArchive& ar) {
  if (m_image) m_image->Optimize();
  PKBitmapFolderLayer::WriteClassData(ar);
  ar.BeginSection();
  // Five 32-bit values in a fixed order; ReadClassData takes them back in the same order, so both
  // have to change together.
  ar << int32_t(m_toneOrigin.x) << int32_t(m_toneOrigin.y) << int32_t(m_pivot.x)
     << int32_t(m_pivot.y) << m_toneAreaDisplay;
  ar.EndSection();
  // The tone in a section of its own: a reader without the screen-tone
  // library passes over it, and one with it reads a layer written without.
  ar.BeginSection();
  m_tone->Write(ar);
  ar.EndSection();
}

void PKToneLayer::ReadClassData(KxArchive& ar) {
  PKBitmapFolderLayer::ReadClassData(ar);
  int32_t ox = 0, oy = 0, cx = 0, cy = 0, display = 0;
  ar.BeginSection();
  ar >> ox >> oy >> cx >> cy >> display;
  ar.EndSection();
  m_toneOrigin = KxPoint(ox, oy);
  m_pivot = KxPoint(cx, cy);
  m_toneAreaDisplay = display;
  KxFilePath path;
  GetDocumentFilePath(path);
  ar.BeginSection();
  // An empty section leaves the current tone as it is. The last argument is 0 when images are
  // being skipped.
  if (ar.GetRemainingSectionSize() > 0) m_tone->Read(ar, static_cast<const char*>(path), m_skipImage ? 0 : 1);
  ar.EndSection();
  // Possible only now, since the kind comes with the tone just read and the image with the base
  // class data.
  if (GetToneKind() == kGreyKind) m_tone->SetSourceImage(m_image);
  InvalidateToneCaches();
  PKToneValues values = m_tone->GetValues();
  // A one-time request: the flag is cleared after trimming so that a later save and load does not
  // trim again. The values are fetched afresh because TrimToneArea itself writes to the tone.
  if (values.optimizeOnImport == 1) {
    TrimToneArea();
    values = m_tone->GetValues();
    values.optimizeOnImport = 0;
    m_tone->SetValues(values);
  }
}

}  // namespace PKTOOL
