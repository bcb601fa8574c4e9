// Fitting a balloon's frame to its text: the frame rebuilt from the template
// (a ruler frame scaled as geometry, given its tails and drawn into a 2-bit
// layer; a raster frame stretched), the settings record of the balloon
// dialogs, putting text into a balloon, balloons made from a template, and
// the edit undo step.
//
// high: the page's high resolution (positions, the text offset); base: the
// page's base resolution; res: the balloon's resolution; ruler geometry in
// 1/9600 inch.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKCloneTarget.h"
#include "PKDoItem.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPixelConvert.h"
#include "PKRulerLayer.h"
#include "PKRulerObject.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// Handed to KxLength as a resolution, so that one "pixel" at this value is one ruler unit. Ruler
// geometry and the dialogs' tails both use it.
constexpr double kRulerUnits = 9600.0;

int Trunc(double v) { return pkTruncToInt(v); }

// The resolution belongs to the pixel value, so 9600 at kRulerUnits gives 25.4 mm, and so does 600
// at 600.
double ToMillimetres(double pixels, double resolution) {
  return KxLength(pixels, KxLength::kUnitPixel, resolution).GetAs(KxLength::kUnitMillimeter);
}

// Millimetres to whole 1/9600 inch, rounded.
double ToDialogUnits(double mm) { return KxLength(mm, KxLength::kUnitMillimeter, kRulerUnits).GetAsPixel(kRulerUnits); }

// Centre of a rectangle of pixels at resolution r, in pixels at high.
KxPoint CentreAt(const KxRect& rect, double high, double r) {
  // Without a resolution there is nothing to scale by, so the origin stands in for the centre.
  if (r <= 0.0) return KxPoint(0, 0);
  // Half the extent is cut to whole pixels before scaling: for 0 to 101 at 300 with high 600, the
  // half is 50 and the centre 100.
  return KxPoint(Trunc(high * (rect.left + (rect.right - rect.left) / 2) / r),
                 Trunc(high * (rect.top + (rect.bottom - rect.top) / 2) / r));
}

// One closed object is enough. A null layer, or one that is not a ruler layer, fails the cast and
// answers false.
bool HasClosedRuler(const PKLayer* layer) {
  auto* ruler = dynamic_cast<const PKRulerLayer*>(layer);
  if (!ruler) return false;
  for (int i = 0; i < ruler->GetObjectCount(); ++i)
    if (PKRulerObject* o = ruler->GetObjectAt(i); o && o->IsClosed()) return true;
  return false;
}

// The ratio of two lengths, or fallback when the divisor is not positive.
double Ratio(double a, double b, double fallback) { return b > 0.0 && a > 0.0 ? a / b : fallback; }

}  // namespace

// ---- Settings record ----

void PKTextGroupLayer::GetSettings(BalloonSettings& out) const {
  // Both pointers are lent, not copied, and stay the balloon's own. ApplyTemplateAndSettings later
  // compares frameTemplate with m_template to tell whether the dialog chose another template.
  out.textLayer = FindLastTextLayer();
  out.frameTemplate = m_template.get();
  // The kind is read from the template and not from the visible children, because BuildRulerFrame
  // draws a ruler frame into a raster layer and the children then no longer show it.
  const PKLayerArray* frames = m_template ? m_template->GetChildArray() : nullptr;
  const uint32_t kind = FrameKindOf(frames);
  out.frameKind = kind == kRulerFrame ? int32_t(kRulerFrame) : 1;
  out.tailsUnavailable = 1;
  // Tails are attached to closed rulers only (AttachTailToClosedRulers), so an open outline or a
  // raster frame leaves them unavailable.
  if (kind == kRulerFrame && m_template && HasClosedRuler(m_template->GetFrameLayer(0))) out.tailsUnavailable = 0;
  out.reserved = 0;
  out.fitMode = m_fitMode;
  out.keepAspect = m_keepAspect;
  out.textOffsetX = m_textOffset.x;
  out.textOffsetY = m_textOffset.y;
  out.scaleX = m_scaleX;
  out.scaleY = m_scaleY;
  out.lineWidth = m_lineWidth.GetAs(KxLength::kUnitMillimeter);
  out.tailWidth = m_tailWidth.GetAs(KxLength::kUnitMillimeter);
  out.outlineColour = m_outlineColour;
  // Derived from the fill colour's alpha: 0x00FFFFFF counts as unfilled. ApplySettings and
  // ApplyTemplateAndSettings take fillColour alone, so a record must express "no fill" through a
  // zero alpha.
  out.fillEnabled = IsFilled();
  out.fillColour = m_fillColour;
  // Emptied first, so a record that is filled twice does not collect the tails twice.
  out.tails.RemoveAll();
  for (int i = 0; i < m_tails.GetCount(); ++i) {
    _TAILINFO t;
    for (int k = 0; k < 3; ++k)
      t.point[k] = KxPointD(ToDialogUnits(m_tails[i].point[k].x), ToDialogUnits(m_tails[i].point[k].y));
    out.tails.Add(t);
  }
}

// The inverse of the tail conversion in GetSettings. The argument must not be m_tails itself,
// which is emptied before the argument is read.
void PKTextGroupLayer::ReplaceTailsFromDialogUnits(const KxTArray<_TAILINFO>& tails) {
  m_tails.RemoveAll();
  for (int i = 0; i < tails.GetCount(); ++i) {
    _TAILINFO t;
    for (int k = 0; k < 3; ++k)
      t.point[k] = KxPointD(ToMillimetres(tails[i].point[k].x, kRulerUnits), ToMillimetres(tails[i].point[k].y, kRulerUnits));
    m_tails.Add(t);
  }
}

// Takes ownership of the frameTemplate argument; the record's own frameTemplate is not looked at
// here. The record's text layer stays with the caller, since only a duplicate of it joins the
// children.
void PKTextGroupLayer::ApplySettings(const BalloonSettings& settings, PKTextGroupLayer* frameTemplate, int build) {
  std::unique_ptr<PKLayer> text;
  if (settings.textLayer) {
    text.reset(settings.textLayer->Duplicate(1, BaseRes(), nullptr, nullptr));
    if (text) m_name = text->GetName();
  }
  m_fitMode = settings.fitMode;
  m_keepAspect = settings.keepAspect;
  // In fit mode 1 BuildFrame works the scales out from the text. The 1.0 set here is what remains
  // when there is no text, or when the text or the area has no size.
  if (m_fitMode == 1) {
    m_scaleX = m_scaleY = 1.0;
  } else {
    m_scaleX = settings.scaleX;
    m_scaleY = settings.scaleY;
  }
  m_textOffset = KxPoint(settings.textOffsetX, settings.textOffsetY);
  m_lineWidth.Set(settings.lineWidth, KxLength::kUnitMillimeter, kRulerUnits);
  m_tailWidth.Set(settings.tailWidth, KxLength::kUnitMillimeter, kRulerUnits);
  m_outlineColour = settings.outlineColour;
  m_fillColour = settings.fillColour;
  ReplaceTailsFromDialogUnits(settings.tails);
  // The template has to be in place before the build below, because BuildFrame returns at once
  // without one.
  SetTemplate(frameTemplate);
  if (text) {
    text->SetFolderDepth(0);
    AddChildOnTop(text.release());
  }
  // Mode 1 keeps the text offset just taken from the record. With any other build value the
  // children keep the look they have.
  if (build == 1) BuildFrame(1, 0, 0);
}

void PKTextGroupLayer::ApplyTemplateAndSettings(const BalloonSettings& settings) {
  // A record that still carries the pointer GetSettings lent out means the template is unchanged,
  // so the frame children are kept and only the settings are applied.
  if (settings.frameTemplate && settings.frameTemplate != m_template.get()) {
    SetTemplate(settings.frameTemplate);
    // A template holds the frame alone. Dropping its text and its own template keeps templates
    // from nesting.
    m_template->RemoveTextLayers();
    m_template->SetTemplate(nullptr);
    PKLayerArray* children = GetChildArray();
    // Runs downwards so that a removal does not shift the children still to be visited. The
    // balloon's text layer stays.
    for (int i = children->GetCount() - 1; i >= 0; --i)
      if (children->GetLayer(i)->GetTypeCode() != kLayerText) children->RemoveAt(i, 1);
    const PKLayerArray* frames = m_template->GetChildArray();
    // Walks from top to bottom while inserting each copy at the bottom, which keeps the order:
    // template layers A, B under the text T end up as A, B, T.
    for (int i = frames->GetCount() - 1; i >= 0; --i) {
      PKLayer* frame = frames->GetLayer(i);
      if (frame->GetTypeCode() == kLayerText) continue;
      if (PKLayer* copy = frame->Duplicate(1, BaseRes(), nullptr, nullptr)) InsertChildAtBottom(copy);
    }
  }
  m_scaleX = settings.scaleX;
  m_scaleY = settings.scaleY;
  // Forces BuildRasterFrame to stretch again. If the old and the new scale were both 1.5, the
  // fresh, unscaled copies would otherwise be taken for already stretched ones.
  m_appliedScaleX = m_appliedScaleY = 0.0;
  m_fitMode = settings.fitMode;
  m_keepAspect = settings.keepAspect;
  m_textOffset = KxPoint(settings.textOffsetX, settings.textOffsetY);
  m_lineWidth.Set(settings.lineWidth, KxLength::kUnitMillimeter, kRulerUnits);
  m_tailWidth.Set(settings.tailWidth, KxLength::kUnitMillimeter, kRulerUnits);
  m_outlineColour = settings.outlineColour;
  m_fillColour = settings.fillColour;
  ReplaceTailsFromDialogUnits(settings.tails);
  BuildFrame(1, 0, 0);
  PKBalloonHost* host = pkBalloonHost();
  // Committed only after BuildFrame, so that the after state of the undo step includes the rebuilt
  // frame.
  if (m_pendingItem && m_pendingArray && m_pendingDocument && host) {
    PKDoItem* item = m_pendingItem;
    // Cleared before the hand-over, because the undo manager owns the item from then on and a
    // pointer left here would lead to a second delete.
    m_pendingItem = nullptr;
    host->CommitLayerEdit(item, this, m_pendingArray, m_pendingDocument);
  } else {
    delete m_pendingItem;
    m_pendingItem = nullptr;
  }
  m_pendingArray = nullptr;
  m_pendingDocument = nullptr;
}

void PKTextGroupLayer::SetTextLayer(PKTextLayer* text) {
  // The old text goes before the template is made, so the duplicate taken below holds the frame
  // without text.
  if (FindLastTextLayer()) RemoveTextLayers();
  if (!m_template) {
    if (auto* copy = dynamic_cast<PKTextGroupLayer*>(Duplicate(1, BaseRes(), nullptr, nullptr))) SetTemplate(copy);
  }
  // A null text ends here: the old text is gone and a template may have been made, but the frame
  // is not rebuilt and the name stays.
  if (!text) return;
  // The balloon takes this very layer over, unlike ApplySettings, which duplicates the text it is
  // given.
  AddChildOnTop(text);
  BuildFrame(1, 0, 0);
  m_name = text->GetName();
}

int PKTextGroupLayer::AddTextLayer() {
  KxWaitCursor wait;
  const double high = HighRes();
  const KxRect g = GetLayerRect();
  KxPoint c(0, 0);
  // The text starts at the centre of the text area, in high-resolution page pixels. With high 600,
  // resolution 300, group left 10 and an area from 20 to 120, x is (10 + 50 + 20) / 300 * 600 =
  // 160, plus m_position.x. Without a resolution it starts at the origin.
  if (m_resolution > 0.0) {
    c.x = Trunc(high * ((g.left + (m_textArea.right - m_textArea.left) / 2 + m_textArea.left) / m_resolution) +
                m_position.x);
    c.y = Trunc(high * ((g.top + (m_textArea.bottom - m_textArea.top) / 2 + m_textArea.top) / m_resolution) +
                m_position.y);
  }
  // Owned here until a child list takes it, so the throws below do not leak it.
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerText, -1, m_pageInfo));
  auto* text = dynamic_cast<PKTextLayer*>(made.get());
  if (!text) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  text->SetResolutionAndPosition(BaseRes(), &c);
  int answer = 0;
  if (m_template) {
    AddChildOnTop(made.release());
  } else {
    // Without a template the balloon as it stands becomes its own template.
    std::unique_ptr<PKLayer> dup(Duplicate(1, BaseRes(), nullptr, nullptr));
    auto* frameTemplate = dynamic_cast<PKTextGroupLayer*>(dup.get());
    if (!frameTemplate) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
    // The template must match the balloon's resolution and size, because BuildRulerFrame reads the
    // template's rectangles at the balloon's resolution.
    frameTemplate->SetResolution(m_resolution);
    frameTemplate->SetBitDepth(m_bitDepth);
    frameTemplate->SetSize(m_width, m_height);
    // The tail list is left empty, so ApplySettings clears the balloon's own tails.
    BalloonSettings settings;
    settings.textLayer = text;
    settings.fitMode = 0;
    settings.keepAspect = 1;
    settings.scaleX = settings.scaleY = 1.0;
    settings.lineWidth = m_lineWidth.GetAs(KxLength::kUnitMillimeter);
    settings.tailWidth = m_tailWidth.GetAs(KxLength::kUnitMillimeter);
    settings.outlineColour = m_outlineColour;
    settings.fillColour = m_fillColour;
    settings.fillEnabled = IsFilled();
    settings.frameKind = FrameKindOf(frameTemplate->GetChildArray()) == kRulerFrame ? int32_t(kRulerFrame) : 1;
    // ApplySettings takes the template over but only duplicates the text, so made still owns the
    // original and frees it on return. Build 0 leaves the frame alone, which already equals the
    // template at scale 1.
    ApplySettings(settings, static_cast<PKTextGroupLayer*>(dup.release()), 0);
    answer = 1;
  }
  // Looked up afresh, since the child is either the new layer itself or the duplicate
  // ApplySettings made of it.
  PKTextLayer* own = FindLastTextLayer();
  m_partCode = 113;
  if (own) SetRecordWords(own->GetRecordWordC(), own->GetRecordWordD(), m_recordWordE);
  // The text was placed on the centre of the area, so it starts without an offset.
  m_textOffset = KxPoint(0, 0);
  return answer;
}

PKTextGroupLayer* PKTextGroupLayer::CreateFromTemplate(const BalloonSettings& settings, PKPageDocument* document) {
  // This changes the balloon it is called on: text and template are dropped for good, so that both
  // copies below carry the bare frame. It also gives the new balloon the state ApplySettings
  // expects, one without a template.
  RemoveTextLayers();
  SetTemplate(nullptr);
  PKBalloonHost* host = pkBalloonHost();
  // The copy for the page: a clone when the page can say how it places it.
  const PKCloneTarget* target = host && document ? host->CloneTargetOf(document) : nullptr;
  std::unique_ptr<PKLayer> made(target ? CloneForDocument(1, *target, nullptr, nullptr)
                                       : Duplicate(1, BaseRes(), nullptr, nullptr));
  auto* c = dynamic_cast<PKTextGroupLayer*>(made.get());
  if (!c) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  if (c->GetBitDepth() == 16 || c->GetBitDepth() == 32) m_groupImage = 1;
  // Without a host or a document the new balloon keeps this one's resolution.
  const double r = host && document ? host->NearestResolution(document, m_resolution) : m_resolution;
  c->SetBitDepth(m_bitDepth);
  // The size follows the resolution so that the extent on the page stays the same: 1000 pixels at
  // 300 become 2000 at 600.
  if (r > 0.0 && r != m_resolution && m_resolution > 0.0) {
    c->SetResolution(r);
    c->SetSize(Trunc(m_width * (r / m_resolution)), Trunc(m_height * (r / m_resolution)));
  } else {
    c->SetResolution(m_resolution);
    c->SetSize(m_width, m_height);
  }
  // A second copy, which becomes the new balloon's template; ApplySettings takes it over and
  // builds the visible frame from it.
  auto* t = dynamic_cast<PKTextGroupLayer*>(Duplicate(1, BaseRes(), nullptr, nullptr));
  if (!t) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  c->ApplySettings(settings, t, 1);
  c->SetPartCode(113);
  if (settings.textLayer)
    c->SetRecordWords(settings.textLayer->GetRecordWordC(), settings.textLayer->GetRecordWordD(), c->GetRecordWordE());
  return static_cast<PKTextGroupLayer*>(made.release());
}

void PKTextGroupLayer::RestoreTemplateChildren(int mode) {
  if (!m_template) return;
  PKLayerArray* children = GetChildArray();
  // Clears every child, the text layer included. A caller that wants to keep the text must take it
  // out first.
  children->DeleteAll();
  PKLayerArray* frames = m_template->GetChildArray();
  if (mode == 1) {
    // Mode 1 moves the layers instead of copying them. Index 0 is taken each time because the rest
    // move down, and adding on top restores the order. The 0 given to RemoveAt leaves the layer
    // alive for its new parent.
    while (frames->GetCount() > 0) {
      PKLayer* child = frames->GetLayer(0);
      frames->RemoveAt(0, 0);
      AddChildOnTop(child);
    }
    // With its layers gone the template is dropped, which turns the balloon back into a plain
    // design that BuildFrame leaves alone. frames points into the template and must not be used
    // after this.
    SetTemplate(nullptr);
  } else {
    for (int i = 0; i < frames->GetCount(); ++i)
      if (PKLayer* copy = frames->GetLayer(i)->Duplicate(1, BaseRes(), nullptr, nullptr)) AddChildOnTop(copy);
  }
}

// ---- Edit undo ----

void PKTextGroupLayer::BeginEditUndo(PKPageDocument* document) {
  if (!document) return;
  PKBalloonHost* host = pkBalloonHost();
  if (!host) return;
  PKLayerArray* array = nullptr;
  PKDoItem* item = host->BeginLayerEdit(this, document, &array);
  // An earlier pending item is given up only once a new one exists; until then the pending step
  // stays as it was.
  if (!item) return;
  delete m_pendingItem;
  m_pendingItem = item;
  m_pendingArray = array;
  m_pendingDocument = document;
}

void PKTextGroupLayer::DropEditUndo() {
  delete m_pendingItem;
  m_pendingItem = nullptr;
  m_pendingArray = nullptr;
  m_pendingDocument = nullptr;
}

void PKTextGroupLayer::FinishEdit(int) {
  // The name is taken from the text before the commit, so the undo step's after state includes it.
  if (PKTextLayer* text = FindLastTextLayer()) m_name = text->GetName();
  PKBalloonHost* host = pkBalloonHost();
  if (m_pendingItem && m_pendingArray && m_pendingDocument && host) {
    PKDoItem* item = m_pendingItem;
    m_pendingItem = nullptr;
    host->CommitLayerEdit(item, this, m_pendingArray, m_pendingDocument);
  }
  // After a commit only the array and document pointers are left to clear. When something was
  // missing for the commit, the item itself is deleted here.
  DropEditUndo();
}

void PKTextGroupLayer::CancelEdit(int removeText, int restore) {
  // Gives up the undo step only; the edited layers stay as they are.
  if (removeText != 1) {
    DropEditUndo();
    return;
  }
  RemoveTextLayers();
  // Goes back to the designed frame by moving the template's layers out, so the balloon has no
  // template afterwards.
  if (restore == 1 && m_template) RestoreTemplateChildren(1);
  DropEditUndo();
  if (PKBalloonHost* host = pkBalloonHost()) host->UpdateActivePageViews(0, 1);
}

// ---- Building the frame ----

int PKTextGroupLayer::BuildFrame(int mode, int dx, int dy) {
  // Without a template there is nothing to build from, so the balloon stays untouched and only its
  // type code is answered.
  if (m_typeCode != kLayerTextGroup || !m_template) return static_cast<int>(m_typeCode);
  PKTextLayer* text = FindLastTextLayer();
  const double high = HighRes();
  // Measures how far the area's centre lies from the text's centre: 900 against 850 gives an
  // offset of 50. The builders put the area's centre at text centre plus offset, so the frame
  // keeps its place. This has to happen before they rewrite m_textArea.
  if (m_fitMode == 0 && mode == 0 && text && m_resolution > 0.0) {
    KxRect t;
    text->GetFrameRect(t);
    const KxRect g = GetLayerRect();
    const KxPoint area(Trunc((m_textArea.left + (m_textArea.right - m_textArea.left) / 2 + g.left) * high / m_resolution +
                             m_position.x),
                       Trunc((m_textArea.top + (m_textArea.bottom - m_textArea.top) / 2 + g.top) * high / m_resolution +
                             m_position.y));
    const KxPoint centre = CentreAt(t, high, text->GetResolution());
    m_textOffset = KxPoint(area.x - centre.x, area.y - centre.y);
  }
  // An offset of 50 with dx 20 becomes 30. Fit mode ends here so that the builders keep the
  // present scale instead of fitting it again.
  if (dx != 0 || dy != 0) {
    m_textOffset = KxPoint(m_textOffset.x - dx, m_textOffset.y - dy);
    m_fitMode = 0;
  }
  KxWaitCursor wait;
  // Counted before the build; BuildRasterFrame uses it to leave the text layer on top out of the
  // move.
  const int n = GetChildArray()->GetCount();
  if (FrameKindOf(m_template->GetChildArray()) == kRulerFrame) BuildRulerFrame(text, n);
  else BuildRasterFrame(text, n);
  if (PKBalloonHost* host = pkBalloonHost()) host->UpdateActivePageViews(1, 1);
  return static_cast<int>(m_typeCode);
}

// The scales that fit the template's text area (at areaResolution) to the
// text: unchanged when either size is empty.
static void FitScales(PKTextLayer* text, const KxRect& area, double areaResolution, double high, int keepAspect,
                      double& sx, double& sy) {
  KxRect t;
  text->GetFrameRect(t);
  const double tres = text->GetResolution();
  if (tres <= 0.0 || areaResolution <= 0.0) return;
  // Both sizes are brought to high-resolution pixels first, so that the two layers' resolutions
  // cancel out. With high 600, text 400 wide at 200 gives 1200, an area 300 wide at 300 gives 600,
  // and sx is 2.
  const double tw = (t.right - t.left) * high / tres, th = (t.bottom - t.top) * high / tres;
  const double aw = (area.right - area.left) * high / areaResolution;
  const double ah = (area.bottom - area.top) * high / areaResolution;
  sx = Ratio(tw, aw, sx);
  sy = Ratio(th, ah, sy);
  // The larger scale wins so that the text fits both ways: 2.0 and 1.5 become 2.0 for both.
  if (keepAspect) sx = sy = std::max(sx, sy);
}

// Starts each time from a duplicate of the template's ruler layer, which is moved, scaled, given
// its tails and then drawn. Rounding therefore does not add up over repeated edits, and the
// template stays as designed.
void PKTextGroupLayer::BuildRulerFrame(PKTextLayer* text, int) {
  const double high = HighRes();
  const double base = BaseRes();
  const double res = m_resolution > 0.0 ? m_resolution : base;
  const KxRect a = m_template->GetFrameRect();
  const KxRect g = m_template->GetLayerRect();
  if (m_fitMode == 1 && text) FitScales(text, a, res, high, m_keepAspect, m_scaleX, m_scaleY);
  const double sx = m_scaleX, sy = m_scaleY;

  // The present visible frame, remembered now but removed only when its replacement is finished.
  PKLayer* f = GetFrameLayer(0);
  PKLayerArray* frames = m_template->GetChildArray();
  if (frames->GetCount() == 0) return;
  std::unique_ptr<PKLayer> dup(frames->GetLayer(0)->Duplicate(1, base, nullptr, nullptr));
  auto* o = dynamic_cast<PKRulerLayer*>(dup.get());
  // A first template layer that is not a ruler layer ends the build with the visible frame
  // unchanged.
  if (!o) return;
  o->SetPageInfo(m_pageInfo);

  const KxPoint tp = m_template->GetPosition();
  const KxPoint ac(Trunc(high * (a.left + (a.right - a.left) / 2 + g.left) / res) + tp.x,
                   Trunc(high * (a.top + (a.bottom - a.top) / 2 + g.top) / res) + tp.y);
  KxPoint about = m_textOffset;
  // Moves the outline so that the area's centre lands on the text's centre plus the offset, and
  // scales about that same point so it stays there. With area centre 500, text centre 700 and
  // offset 20, the move is 220 and the fixed point 720; at scale 1.5 a point 40 to its right ends
  // at 780.
  if (text) {
    KxRect t;
    text->GetFrameRect(t);
    const KxPoint ct = CentreAt(t, high, text->GetResolution());
    o->MoveBy(KxPoint(ct.x - ac.x + m_textOffset.x, ct.y - ac.y + m_textOffset.y));
    about = KxPoint(ct.x + m_textOffset.x, ct.y + m_textOffset.y);
  } else {
    // Without text the offset itself is the place on the page where the area's centre goes.
    o->MoveBy(KxPoint(m_textOffset.x - ac.x, m_textOffset.y - ac.y));
  }
  // The fixed point goes from high-resolution pixels to ruler units: 720 at 600 is 11520.
  if (high > 0.0) o->ScaleObjects(about.x * kRulerUnits / high, about.y * kRulerUnits / high, sx, sy, 0);

  // Origin and extent are truncated separately: 11 to 100 at scale 1.5 gives left 16 and width
  // 133, so right is 149.
  m_textArea.left = Trunc(a.left * sx);
  m_textArea.top = Trunc(a.top * sy);
  m_textArea.right = m_textArea.left + Trunc((a.right - a.left) * sx);
  m_textArea.bottom = m_textArea.top + Trunc((a.bottom - a.top) * sy);

  o->UpdateBounds();
  // The bounds without tails are kept: the tails are placed from them, and they show afterwards
  // how far the tails enlarged the frame.
  const KxRect nb = o->GetRulerBounds();
  if (m_tails.GetCount() > 0) {
    const double nx = ToMillimetres(nb.left, kRulerUnits), ny = ToMillimetres(nb.top, kRulerUnits);
    // Tail points count from the frame's top-left corner, taken at the outer edge of the line,
    // half a line width outside the bounds. With a 1 mm line, bounds at 100 mm and a tail x of 10,
    // the point lies at 109.5 mm.
    const double h = -(m_lineWidth.GetAs(KxLength::kUnitMillimeter) * 0.5);
    for (int i = 0; i < m_tails.GetCount(); ++i) {
      KxPointD p[3];
      for (int k = 0; k < 3; ++k) p[k] = KxPointD(nx + h + m_tails[i].point[k].x, ny + h + m_tails[i].point[k].y);
      o->AttachTailToClosedRulers(p[0], p[1], p[2], m_tailWidth, KxLength::kUnitMillimeter);
    }
    o->UpdateBounds();
  }
  const KxRect mb = o->GetRulerBounds();
  // The text area is relative to the top-left corner, which moves when a tail sticks out to the
  // left or top. A tail reaching 480 units past the left edge at res 300 shifts the area some 15
  // pixels to the right, so it stays over the same spot.
  const int shiftX = Trunc((nb.left - mb.left) * res * (-1.0 / kRulerUnits));
  const int shiftY = Trunc((nb.top - mb.top) * res * (-1.0 / kRulerUnits));
  m_textArea.left -= shiftX;
  m_textArea.right -= shiftX;
  m_textArea.top -= shiftY;
  m_textArea.bottom -= shiftY;

  KxRect u(Trunc(mb.left * base / kRulerUnits), Trunc(mb.top * base / kRulerUnits), Trunc(mb.right * base / kRulerUnits),
           Trunc(mb.bottom * base / kRulerUnits));
  const int pw = m_pageInfo ? m_pageInfo->GetPageWidth().GetAsPixel(base) : u.right;
  const int ph = m_pageInfo ? m_pageInfo->GetPageHeight().GetAsPixel(base) : u.bottom;
  // The image covers at least the whole page and grows where the frame reaches beyond it.
  u = KxRect(std::min<int>(u.left, 0), std::min<int>(u.top, 0), std::max<int>(u.right, pw), std::max<int>(u.bottom, ph));
  // A margin for the line, half of which lies outside the geometry's bounds and would otherwise be
  // cut off.
  const int half = m_lineWidth.GetAsPixel(high) / 2;
  u = KxRect(u.left - half, u.top - half, u.right + half, u.bottom + half);

  std::unique_ptr<PKLayer> made(CreateLayer(kLayerRasterV3, 1, m_pageInfo));
  auto* l = dynamic_cast<PKBitmapLayer*>(made.get());
  if (!l) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  l->SetOpacity(256, 0);
  PKLayerProperties defaults;
  if (PKAppHost* app = pkGetAppHost()) app->CopyLayerKindSettings(defaults, GetUiKindFromType(kLayerTone, 0, nullptr));
  l->CreateImage(u.right - u.left, u.bottom - u.top, 2, base, defaults.name.GetStr());
  const KxPoint p(Trunc(high * u.left / base), Trunc(high * u.top / base));
  // The image's corner on the page. The renderers get the same point, so the drawing and the layer
  // stay in register.
  if (p.x < 0 || p.y < 0) l->MoveBy(p);
  // Drawn in black and white whatever the balloon's colours are, because the 2-bit image cannot
  // hold them; the layer's main and sub colours carry them instead.
  if (IsFilled()) o->RenderFilledInto(l->GetImage(), p.x, p.y, m_lineWidth, 0xFF000000u, 0xFFFFFFFFu, 0);
  else o->RenderOutlinesInto(l->GetImage(), p.x, p.y, m_lineWidth, 0xFF000000u, 0);
  l->SetMainColor(m_outlineColour);
  l->SetSubColor(m_fillColour);
  // Black lines with white or no fill need no colour mode; a red outline, or a yellow fill that is
  // switched on, does.
  const bool plain = m_outlineColour == 0xFF000000u && (!IsFilled() || m_fillColour == 0xFFFFFFFFu);
  if (l->KeepsImage()) l->SetColorMode(plain ? 0 : 1);

  PKLayerArray* children = GetChildArray();
  // The old frame goes only now, so an exception thrown above leaves the balloon with it. The new
  // one enters at index 0, below the text.
  if (f) children->RemoveLayer(f, 1);
  children->InsertLayerAt(made.get(), made->IsActive(), 0, 0);
  made.release();
  RecomposeToExtent();
}

// Works in two steps: frame layers are stretched again only when the scale has changed, then all
// children but the text are moved into place. An edit that only shifts the text leaves the pixels
// alone.
void PKTextGroupLayer::BuildRasterFrame(PKTextLayer* text, int n) {
  const double high = HighRes();
  const double base = BaseRes();
  const double res = m_resolution > 0.0 ? m_resolution : base;
  const KxRect a = m_template->GetFrameRect();
  const double templateRes = m_template->GetResolution() > 0.0 ? m_template->GetResolution() : res;
  if (m_fitMode == 1 && text) FitScales(text, a, templateRes, high, m_keepAspect, m_scaleX, m_scaleY);
  const double sx = m_scaleX, sy = m_scaleY;

  PKLayerArray* children = GetChildArray();
  if ((sx != m_appliedScaleX || sy != m_appliedScaleY) && CountFrameLayers() > 0) {
    const int frames = CountFrameLayers();
    const KxRect tg = m_template->GetLayerRect();
    const KxPoint tpos = m_template->GetPosition();
    // Frame layer i is matched with the template's layer i and replaced one for one, so indices
    // and count hold during the loop. Pixels come from the template each time, so going from 150%
    // back to 100% loses nothing.
    for (int i = 0; i < frames; ++i) {
      PKLayer* old = GetFrameLayer(i);
      PKLayer* source = m_template->GetFrameLayer(i);
      KxVOffscreen* pi = source ? source->GetImage() : nullptr;
      if (!old || !pi) continue;
      const int at = children->IndexOf(old);
      std::unique_ptr<PKLayer> made(source->Duplicate(0, base, nullptr, nullptr));
      auto* l = dynamic_cast<PKBitmapLayer*>(made.get());
      if (!l) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
      KxVirtualMemory* pool = kxGetVirtualMemory();
      if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
      KxVOffscreen* image = KxVOffscreen::CreateOffscreen(source->GetBitDepth());
      if (!image) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
      // The new image has no owner until SetImage, so it must be deleted here if its creation
      // fails.
      try {
        image->Create(pool, pi->GetWidth(), pi->GetHeight(), pi->GetResolution());
      } catch (...) {
        KxVOffscreen::DeleteOffscreen(image);
        throw;
      }
      if (l->GetImage()) KxVOffscreen::DeleteOffscreen(l->GetImage());
      l->SetImage(image);
      l->SetSize(pi->GetWidth(), pi->GetHeight());
      const double pr = pi->GetResolution();
      const KxPoint ppos = source->GetPosition();
      // The group's origin relative to the source layer, in that layer's pixels. With high 600 and
      // pr 300, positions 600 and 200 give 300 - 100 = 200.
      const int ox = Trunc(tpos.x * pr / high) - Trunc(ppos.x * pr / high);
      const int oy = Trunc(tpos.y * pr / high) - Trunc(ppos.y * pr / high);
      const int left = Trunc(tg.left * pr / templateRes) + ox, top = Trunc(tg.top * pr / templateRes) + oy;
      // Taken as the difference of the truncated edges, so that left plus w meets the truncated
      // right edge.
      const int w = Trunc(tg.right * pr / templateRes) - Trunc(tg.left * pr / templateRes);
      const int h = Trunc(tg.bottom * pr / templateRes) - Trunc(tg.top * pr / templateRes);
      // At scale 1 the pixels are copied as they are, without resampling.
      if (sx == 1.0 && sy == 1.0) {
        image->Copy(left, top, w, h, pi, left, top, 1);
      } else {
        const int w2 = Trunc(w * sx), h2 = Trunc(h * sy);
        // Stretches about the rectangle's centre: with w 200 and scale 1.5, w2 is 300 and the left
        // edge moves 50 outwards.
        const int l2 = left + (w - w2) / 2, t2 = top + (h - h2) / 2;
        KxPoint shift(0, 0);
        // The target may reach outside the image, so the image is grown first; shift then
        // translates the target into the grown image's coordinates.
        l->GrowImageToRect(KxRect(l2, t2, l2 + w2, t2 + h2), &shift);
        if (w2 > 0 && h2 > 0 && w > 0 && h > 0)
          l->GetImage()->StretchCopy(l2 - shift.x, t2 - shift.y, w2, h2, pi, left, top, w, h);
      }
      children->RemoveLayer(old, 1);
      // Takes the old layer's index, found before the removal, so the stacking order and the text
      // on top are kept.
      children->InsertLayerAt(made.get(), made->IsActive(), at >= 0 ? at : i, 0);
      made.release();
    }
  }
  // The group rectangle read below must already describe the new frame layers.
  RecomposeToExtent();
  if (sx != 1.0 || sy != 1.0) {
    m_textArea.left = Trunc(a.left * sx);
    m_textArea.top = Trunc(a.top * sy);
    m_textArea.right = m_textArea.left + Trunc((a.right - a.left) * sx);
    m_textArea.bottom = m_textArea.top + Trunc((a.bottom - a.top) * sy);
  }
  const KxRect g2 = GetLayerRect();
  KxPoint ac(Trunc(high * (g2.left + (m_textArea.right - m_textArea.left) / 2 + m_textArea.left) / res) + m_position.x,
             Trunc(high * (g2.top + (m_textArea.bottom - m_textArea.top) / 2 + m_textArea.top) / res) + m_position.y);
  // A frame stretched about the template's place may reach past the page's
  // edge, where the composite cuts it: its place is then read from the frame
  // layers' own ink.
  KxRect ink(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int i = 0; i < CountFrameLayers(); ++i)
    if (PKLayer* frame = GetFrameLayer(i)) {
      const KxRect c = frame->GetContentRect();
      if (c.IsRectEmpty()) continue;
      ink = KxRect(std::min(ink.left, c.left), std::min(ink.top, c.top), std::max(ink.right, c.right),
                   std::max(ink.bottom, c.bottom));
    }
  // The ink rectangle starts inverted, so this test fails when no frame layer has content and the
  // centre found above stands. The ink is at base resolution and the area at res, so each is
  // divided by its own: with both 300, high 600, ink left 30 and area 10 to 110, x is 600 * (0.1 +
  // 0.2) = 180.
  if (ink.left < ink.right && ink.top < ink.bottom && base > 0.0)
    ac = KxPoint(Trunc(high * (ink.left / base + ((m_textArea.right - m_textArea.left) / 2 + m_textArea.left) / res)),
                 Trunc(high * (ink.top / base + ((m_textArea.bottom - m_textArea.top) / 2 + m_textArea.top) / res)));
  // Without text the area's centre goes to the offset itself. With text the text's centre is
  // added: centre 500, text 700 and offset 20 give a move of 220.
  KxPoint move(m_textOffset.x - ac.x, m_textOffset.y - ac.y);
  int moved = n;
  if (text) {
    KxRect t;
    text->GetFrameRect(t);
    const KxPoint ct = CentreAt(t, high, text->GetResolution());
    move = KxPoint(move.x + ct.x, move.y + ct.y);
    // Leaves out the last child, so the text layer must be the topmost one or the frame would move
    // wrongly against it.
    moved = n - 1;
  }
  for (int i = 0; i < moved && i < children->GetCount(); ++i) children->GetLayer(i)->MoveBy(move);
  RecomposeToExtent();
  // Recorded last, so a build broken off by an exception stretches the frame again next time.
  m_appliedScaleX = sx;
  m_appliedScaleY = sy;
}

}  // namespace PKTOOL
