/*
 * Keeps a text block and its 1-bit images in step: Relayout measures the block, resizes the bitmap
 * to the extent, draws the letters and then builds or drops the white-edge mask. The text setters,
 * copying, loading and the end of editing all finish through it. While a dialog is editing, it
 * also places the layer from the anchor that BeginEditing stored, so the text grows from a fixed
 * edge or centre. Positions are stored in base-resolution pixels, sizes and images in layer
 * pixels, and most methods here convert between the two. Loading accepts the current record as
 * well as two older forms.
 */
#include "PKTextLayer.h"
#include "PKTextGroupLayer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxLength.h"
#include "PKCloneTarget.h"
#include "PKDrawRequest.h"
#include "PKLayerKindTable.h"
#include "PKLayerOutputRules.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKBitmap.h"
#include "PKAppHost.h"
#include "PKServices.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "kxThrowError.h"
#include "kxErrorCodes.h"
#include "kxwWindowState.h"
#include "qzw/qzNumber.h"
#include "win32/user_wnd.h"
#include "win32/gdi.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkText);

namespace PKTOOL {

namespace {

// Marks the record older files of this program kept the text in (one string,
// the direction, the information kind and the bounds) ahead of the effect data.
constexpr uint32_t kTaggedTextRecord = 0x58544B50u;  // "PKTX" read little-endian
// From this version on, a section with the information kind follows the text record; writer and
// reader test the same limit.
constexpr int kInfoSectionVersion = 1024;
constexpr int kHalfWidthVersion = 512;

// A memory DC holding a bitmap, released at the end.
class BitmapDC {
public:
  // Selects the bitmap for the object's lifetime and keeps the DC's first bitmap, which has to go
  // back before the DC is deleted. GDI lets a bitmap be selected into only one DC at a time.
  explicit BitmapDC(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)) {
    if (!m_dc) kxThrowError(KXERR_OUT_OF_MEMORY);
    m_old = SelectObject(m_dc, bitmap);
  }
  ~BitmapDC() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
  // Leaves m_old untouched, so the destructor still puts back the DC's first bitmap after several
  // selections.
  void Select(HBITMAP bitmap) { SelectObject(m_dc, bitmap); }
  void Restore() { SelectObject(m_dc, m_old); }
  HDC Get() const { return m_dc; }

private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

int Trunc(double v) { return static_cast<int>(v); }

// Gives the string resource of a kind's label, or 0 for no label. On single pages the left and
// right kinds share labels: kind 6 gives index 5 % 4 = 1, so 3213, while a spread gives 3221.
int InfoLabel(int infoKind, int singlePage) {
  static const int kSingle[4] = {3211, 3213, 3212, 3214};
  static const int kSpread[8] = {3215, 3217, 3216, 3218, 3219, 3221, 3220, 3222};
  if (infoKind < 1 || infoKind > 8) return 0;
  return singlePage ? kSingle[(infoKind - 1) % 4] : kSpread[infoKind - 1];
}

}  // namespace

PKTextLayer::PKTextLayer() {
  m_typeCode = kLayerText;
  m_drawable = 0;
  SetActive(1);
  m_thumbnailEnabled = 0;
  m_classFlag = 1;
  m_partCode = 113;
}

PKTextLayer::~PKTextLayer() {
  m_image1.Destroy();
  m_edge.Destroy();
}

// Converts the stored base-resolution position; at base 300 and layer resolution 600, x = 75
// becomes 150. An unknown base gives the origin.
KxPoint PKTextLayer::PositionInLayerPixels() const {
  const double base = GetBaseResolution();
  if (base <= 0.0) return KxPoint();
  return KxPoint(Trunc(m_position.x / base * m_resolution), Trunc(m_position.y / base * m_resolution));
}

// ---- Text ----

int PKTextLayer::Relayout() {
  if (m_resolution > 0.0) m_text.SetResolution(m_resolution);
  // Layout needs a DC with a bitmap in it, so a layer without an image first gets a small one,
  // replaced below once the extent is known.
  if (!m_image1.IsValid()) {
    m_image1.Create(kxwGetMainWnd(), 10, 10, 1, 1);
    SetSize(10, 10);
  }
  KxRect extent;
  {
    BitmapDC dc(m_image1);
    // On failure only the text rectangle is emptied; the image, the edge mask and the position
    // stay as they were.
    if (!m_text.Layout(dc.Get(), extent)) {
      m_textBounds = KxRect();
      return 0;
    }
    const int w = extent.Width(), h = extent.Height();
    if (w != m_image1.GetWidth() || h != m_image1.GetHeight()) {
      // The bitmap must leave the DC before it is destroyed, because GDI does not delete a
      // selected bitmap.
      dc.Restore();
      m_image1.Destroy();
      m_image1.Create(kxwGetMainWnd(), w, h, 1, 1);
      dc.Select(m_image1);
      SetSize(w, h);
    }
    // The place is kept only while both resolutions are known: without them
    // there is no scale between the page and the layer.
    const double base = GetBaseResolution(), r = m_resolution;
    // The place is worked out from the anchor and not from the present position, so repeated
    // relayouts during typing don't add up rounding errors.
    if (m_editing && base > 0.0 && r > 0.0) {
      auto layer = [&](int v) { return Trunc(v / base * r); };
      auto baseOf = [&](int v) { return Trunc(v / r * base); };
      const int aw = m_anchorBounds.Width(), ah = m_anchorBounds.Height();
      const bool wasVertical = m_anchorVertical != 0, vertical = m_text.IsVertical();
      int x = m_anchorPosition.x, y = m_anchorPosition.y;
      // Half of the growth goes to each side. With base 300, resolution 600, anchor x 150 and a
      // width going from 100 to 400, the layer x is 300 - 150 = 150, stored as 75.
      if (m_centreOnAnchor) {
        x = baseOf(layer(m_anchorPosition.x) - (w - aw) / 2);
        y = baseOf(layer(m_anchorPosition.y) - (h - ah) / 2);
      } else if (!wasVertical && vertical) {
        // Turning horizontal text vertical makes the old left edge the new right edge.
        x = m_anchorPosition.x - baseOf(w);
      } else if (wasVertical && vertical) {
        // Vertical text keeps its right edge: at base 300 and resolution 600, anchor x 150 and a
        // width going from 100 to 250 give 300 + 100 - 250 = 150, stored as 75. Both right edges
        // lie at layer pixel 400.
        x = baseOf(layer(m_anchorPosition.x) + aw - w);
      } else if (wasVertical && !vertical) {
        // Turning back to horizontal starts the text at the old right edge. Text that stays
        // horizontal matches no branch and keeps its left edge.
        x = m_anchorPosition.x + baseOf(aw);
      }
      SetPosition(x, y);
    }
    // The bitmap is reused when the size is unchanged, so the former letters must be wiped first.
    // White sets the background bits and the black text clears the ink bits.
    PatBlt(dc.Get(), 0, 0, w, h, WHITENESS);
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), RGB(0, 0, 0));
    m_text.Draw(dc.Get());
  }
  const uint32_t flags = m_text.GetFlags();
  // While a dialog edits the text the edge shows as the text settings' preview
  // switch asks; the application keeps that switch, on by default.
  const bool preview = !m_editing || m_whiteEdgePreview;
  if ((flags & PKText::kWhiteEdge) && !(flags & (PKText::kSubColour | PKText::kReversed | PKText::kReversedSub)) &&
      preview)
    BuildWhiteEdge();
  else
    m_edge.Destroy();
  m_textBounds = extent;
  return 1;
}

// Measures without touching the image, the position or m_textBounds, so it can be called between
// relayouts. The result is empty when no DC can be made or the layout fails.
void PKTextLayer::GetTextBounds(KxRect& out) {
  out = KxRect();
  if (m_resolution > 0.0) m_text.SetResolution(m_resolution);
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  KxBitmap scratch;
  try {
    scratch.Create(kxwGetMainWnd(), 1, 1, 1, 1);
    // The layer's own image serves when there is one; the 1 by 1 scratch bitmap stands in before
    // the first Relayout.
    HGDIOBJ old = SelectObject(dc, static_cast<HBITMAP>(m_image1.IsValid() ? m_image1 : scratch));
    if (!m_text.Layout(dc, out)) out = KxRect();
    SelectObject(dc, old);
  } catch (...) {
    DeleteDC(dc);
    scratch.Destroy();
    throw;
  }
  DeleteDC(dc);
  scratch.Destroy();
}

void PKTextLayer::GetFrameRect(KxRect& out) const {
  const KxPoint p = PositionInLayerPixels();
  out = KxRect(p.x, p.y, p.x + m_width, p.y + m_height);
}

// Position and size need different scales: the position goes from base to page resolution, the
// size from layer to page resolution. With page 150, base 300 and layer 600, x = 100 becomes 50
// and a width of 200 becomes 50.
void PKTextLayer::GetPageFrameRect(KxRect& out) const {
  const double base = GetBaseResolution();
  const double page = m_pageInfo ? m_pageInfo->GetBaseResolution() : base;
  if (base <= 0.0 || m_resolution <= 0.0) {
    out = KxRect();
    return;
  }
  const int x = Trunc(page * m_position.x / base), y = Trunc(page * m_position.y / base);
  out = KxRect(x, y, x + Trunc(m_width * page / m_resolution), y + Trunc(m_height * page / m_resolution));
}

KxRect PKTextLayer::GetContentRect() const {
  KxRect r;
  GetPageFrameRect(r);
  return r;
}

void PKTextLayer::SetNameWithInfoKind(const char* text) {
  KxString name(text ? text : "");
  // A layer without page information takes the single-page labels.
  const int single = m_pageInfo ? !m_pageInfo->IsSpread() : 1;
  if (const int id = InfoLabel(m_infoKind, single)) {
    KxString label;
    static HMODULE module = pkResourceModule(pk_resources_pkText());
    label.LoadStringA(uint32_t(id), 0, module);
    name += label;
  }
  SetName(name.GetStr());
}

void PKTextLayer::GetPlainText(KxString& out) const {
  out = "";
  m_text.GetPlainText(out);
}

KxString PKTextLayer::GetText() const {
  KxString out;
  m_text.GetText(out, 0);
  return out;
}

// A colour of 0 marks the part that gets no colour of its own, while the fixed black and white
// carry 0xFF in the top byte. The flags are tested in order, so kSubColour wins over the two
// reversed forms. Outside colour mode 1 the stored colours are ignored.
void PKTextLayer::GetTextColours(uint32_t& text, uint32_t& back) const {
  const bool colour = m_colorMode == 1;
  const uint32_t main = colour ? m_mainColor : 0xFF000000u;
  const uint32_t sub = colour ? m_subColor : 0xFFFFFFFFu;
  const uint32_t f = m_text.GetFlags();
  if (f & PKText::kSubColour) { text = sub; back = 0; }
  else if (f & PKText::kReversed) { text = 0; back = main; }
  else if (f & PKText::kReversedSub) { text = 0; back = sub; }
  else { text = main; back = 0; }
}

void PKTextLayer::SetText(const char* text) {
  m_text.SetText(text);
  Relayout();
}

void PKTextLayer::SetTextWithFlags(const char* text, int32_t flags) {
  m_text.SetTextWithFlags(text, flags);
  Relayout();
}

void PKTextLayer::SetTextWithFont(const char* text, const char* face, double size) {
  m_text.SetTextWithFont(text, face, size);
  Relayout();
}

void PKTextLayer::SetTextWithFontAndFlags(const char* text, const char* face, double size, int32_t flags) {
  m_text.SetTextWithFontAndFlags(text, face, size, flags);
  Relayout();
}

// Changes only the flag; the image and extent stay old until the caller runs Relayout or a setter
// that does.
void PKTextLayer::SetVertical(int vertical) {
  const uint32_t f = m_text.GetFlags();
  m_text.SetFlags(vertical ? (f | PKText::kVertical) : (f & ~uint32_t(PKText::kVertical)));
}

// Stores position, extent and direction as the fixed reference for each Relayout until EndEditing.
// The extent is that of the last layout, so the layer should be laid out before this call.
void PKTextLayer::BeginEditing(int centreOnAnchor) {
  m_editing = 1;
  m_centreOnAnchor = centreOnAnchor;
  m_anchorPosition = m_position;
  m_anchorBounds = m_textBounds;
  m_anchorVertical = m_text.IsVertical() ? 1 : 0;
}

void PKTextLayer::EndEditing(int returnToAnchor) {
  // Cleared before Relayout, so that the final layout neither moves the layer again nor obeys the
  // preview switch for the white edge.
  m_editing = 0;
  if (returnToAnchor) SetPosition(m_anchorPosition.x, m_anchorPosition.y);
  Relayout();
  m_centreOnAnchor = 0;
  m_anchorPosition = KxPoint();
  m_anchorBounds = KxRect();
  m_anchorVertical = 0;
  m_newLayerMark = 0;
}

// ---- Layer operations ----

void PKTextLayer::MoveBy(KxPoint offset) {
  PKBitmapLayer::MoveBy(offset);
  // The anchor has to follow the move, or the next Relayout during editing would put the layer
  // back at its old place.
  m_anchorPosition.x += offset.x;
  m_anchorPosition.y += offset.y;
}

int PKTextLayer::GetEditorKind() const { return (GetKeyState(VK_SHIFT) & 0x8000) ? 3 : 2; }

// Does not redraw: the image keeps its old pixels until Relayout runs.
void PKTextLayer::SetResolutionAndPosition(double resolution, const KxPoint* position) {
  SetResolution(resolution);
  m_text.SetResolution(resolution);
  if (position) SetPosition(position->x, position->y);
}

// Only the text and its settings are copied; the images are drawn anew by the copy's Relayout,
// which also replaces the copied bounds.
void PKTextLayer::CopyTextTo(PKTextLayer& copy) const {
  copy.SetResolution(m_resolution);
  copy.m_infoKind = m_infoKind;
  copy.m_roleKind = m_roleKind;
  copy.m_text.CopyFrom(m_text);
  copy.m_textBounds = m_textBounds;
  copy.Relayout();
}

// The resolution argument reaches only PKLayer::Duplicate, since CopyTextTo then gives the copy
// this layer's resolution. A copy that is not a text layer is returned as it came. The unique_ptr
// frees the copy if the layout throws.
PKLayer* PKTextLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) {
  std::unique_ptr<PKLayer> copy(PKLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix));
  auto* text = dynamic_cast<PKTextLayer*>(copy.get());
  if (!text) return copy.release();
  CopyTextTo(*text);
  return copy.release();
}

PKLayer* PKTextLayer::CloneForDocument(int withImage, const PKCloneTarget& target, const KxRect* whiteRect,
                                       const char* nameSuffix) {
  std::unique_ptr<PKLayer> made(Duplicate(withImage, m_resolution, whiteRect, nameSuffix));
  auto* copy = dynamic_cast<PKTextLayer*>(made.get());
  PKPageInfo* page = target.GetPageInfo();
  if (!copy || !page) return made.release();
  copy->SetPageInfo(page);
  const double from = GetBaseResolution();
  // Read after SetPageInfo, so that the copy answers for the target's page.
  const double to = copy->GetBaseResolution();
  const double pageResolution = page->GetBaseResolution();
  // Moves the copy to the target's resolutions while keeping its place on the page: from base 300
  // to 600, x = 100 becomes 200. Relayout below then draws the letters at the new resolution.
  if ((to != from || pageResolution != m_resolution) && from > 0.0) {
    copy->SetResolution(pageResolution);
    copy->m_text.SetResolution(pageResolution);
    copy->SetPosition(Trunc(to * m_position.x / from), Trunc(to * m_position.y / from));
    copy->SetBaseResolution(to);
  }
  copy->Relayout();
  return made.release();
}

PKLayer* PKTextLayer::CopySelectedArea(PKSelectAreaBase*) {
  return Duplicate(1, m_resolution, nullptr, nullptr);
}

// Hit test by drawing: the text goes into a temporary page-sized image, and the polygon, shifted
// by the layer position, is searched there. No page, no points or an empty page give 0.
int PKTextLayer::SearchPolygon(const KxPoint* points, int count) {
  if (!m_pageInfo || count < 1) return 0;
  const double r = m_pageInfo->GetBaseResolution();
  const int w = m_pageInfo->GetPageWidth().GetAsPixel(r), h = m_pageInfo->GetPageHeight().GetAsPixel(r);
  if (w <= 0 || h <= 0) return 0;
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(2),
                                                               [](KxVOffscreen* p) { KxVOffscreen::DeleteOffscreen(p); });
  if (!image) return 0;
  try {
    image->Create(kxGetVirtualMemory(), w, h, r);
    PKDrawRequest request;
    KxRect own;
    GetPageFrameRect(own);
    request.left = own.left;
    request.top = own.top;
    request.right = own.right;
    request.bottom = own.bottom;
    DrawInto(image.get(), nullptr, request);
    const KxPoint at = PositionInLayerPixels();
    std::vector<KxPoint> moved(points, points + count);
    for (KxPoint& p : moved) {
      p.x += at.x;
      p.y += at.y;
    }
    return image->SearchPolygon(moved.data(), count) ? 1 : 0;
  } catch (const KxException&) {
    // A failure to create or draw the image counts as no hit and does not reach the caller.
    return 0;
  }
}

// ---- Class data ----

void PKTextLayer::WriteClassData(KxArchive& ar) {
  // The order, record first and kind section second, must match ReadClassData.
  m_text.WriteRecord(ar);
  if (GetSerializeVersion() >= kInfoSectionVersion) {
    ar.BeginSection();
    ar << static_cast<uint32_t>(m_infoKind);
    ar.EndSection();
  }
}

// Tries the tagged form and reports whether it was there. On a mismatch the archive is put back to
// the start, so ReadClassData can read the same bytes as a current record.
bool PKTextLayer::ReadTaggedTextRecord(KxArchive& ar) {
  const uint32_t start = ar.GetPosition();
  ar.BeginSection();
  uint32_t tag = 0;
  // A section shorter than four bytes leaves the tag at 0, which counts as a mismatch.
  if (ar.GetRemainingSectionSize() >= sizeof tag) ar >> tag;
  if (tag != kTaggedTextRecord) {
    ar.Seek(static_cast<int>(start), 0);
    return false;
  }
  KxString text;
  int32_t direction = 0, kind = 0, l = 0, t = 0, r = 0, b = 0;
  ar.BeginSection();
  ar >> text;
  // The size tests make the trailing values optional: 8 bytes for the two values here, 16 for the
  // four bounds. The bounds are read but not used, as the extent comes from the next layout.
  if (ar.GetRemainingSectionSize() >= 8) ar >> direction >> kind;
  if (ar.GetRemainingSectionSize() >= 16) ar >> l >> t >> r >> b;
  ar.EndSection();
  ReadEffectLineData(ar);
  ar.EndSection();
  m_text.Clear();
  SetVertical(direction == 1);
  m_text.SetText(text.GetStr());
  m_infoKind = (kind >= 0 && kind <= 8) ? kind : 0;
  return true;
}

void PKTextLayer::ReadClassData(KxArchive& ar) {
  const uint32_t start = ar.GetPosition();
  if (!ReadTaggedTextRecord(ar)) {
    try {
      m_text.ReadRecord(ar);
      const int version = GetSerializeVersion();
      // Applies to this one version only, not to the versions before or after it.
      if (version == kHalfWidthVersion) m_text.ClearHalfWidthOfUsedMarks();
      if (version >= kInfoSectionVersion) {
        ar.BeginSection();
        uint32_t kind = 0;
        if (ar.GetRemainingSectionSize() >= sizeof kind) ar >> kind;
        ar.EndSection();
        // A kind above 8 is dropped to 0, so the label tables are not asked for an unknown kind.
        m_infoKind = kind <= 8 ? int32_t(kind) : 0;
      }
    } catch (const KxException& e) {
      // Files of this program written before the text had a record of its
      // own hold only the raster layer's effect data.
      if (e.GetErrorCode() != KXERR_FILE_FORMAT) throw;
      // The failed attempt may have consumed bytes and filled part of the block, so both the
      // position and the text are reset before the effect data is read.
      ar.Seek(static_cast<int>(start), 0);
      m_text.Clear();
      ar.BeginSection();
      ReadEffectLineData(ar);
      ar.EndSection();
    }
  }
  // A block without words is not laid out, so loading it leaves the images as they are.
  if (m_text.GetWordCount() > 0) Relayout();
}

void PKTextLayer::ImportImageFile(const KxFilePath& path, int kind, const KxLength&, const KxLength&,
                                  const KxLength&, const KxLength&) {
  // A child without a file of its own (an empty text) imports nothing.
  if (!path.IsExistence()) return;
  KxArchiveFile ar(KxArchive::kLittleEndian | KxArchive::kLoading, 512000);
  ar.FileOpen(path, static_cast<int>(KxFile::kRead), 1, 3, 0);
  int32_t header[6] = {};
  // The header values are read only to bring the archive to the text record; none is used
  // afterwards. Kinds other than 4 stop after the first four and leave the text unchanged.
  for (int i = 0; i < 4; ++i) ar >> header[i];
  if (kind == 4) {
    ar >> header[4] >> header[5];
    m_text.ReadOlderRecord(ar);
    Relayout();
  }
}

// The kinds the kind list gives this library to make, each of its class.
PKLayer* pkMakeTextLayer(uint32_t typeCode) {
// The included list expands this macro for its entries, so it must be defined before the include.
#define PK_MAKER_makeTextLayer(Class) PK_MAKE_CLASS(Class)
#include "PKLayerKindMaker.inc"
}

// Has to run before anything makes a text layer through the registry.
void pkWireTextLayers(PKServices& services) { services.makeTextLayer = &pkMakeTextLayer; }

}  // namespace PKTOOL
