/*
 * Edits a balloon frame live on the page and turns the result into layer changes when the page
 * closes. SetParameters or SetFromBalloon fills m_record before the window exists; OnInitDialog
 * then sets up the controls and hands frame, text and tails to the document's PKTextFrameControl.
 * While the page is open that control holds the live geometry and m_record the settings, and the
 * handlers push widths, colours and sizes into the control. Finish reads the geometry back,
 * detaches the control, and then updates the edited balloon, puts a new one in place of the text
 * layer, or discards the edit.
 */
#include "PKWInsertTextFrameDlg.h"

#include <algorithm>
#include <memory>

#include "KxAlert.h"
#include "KxLength.h"
#include "KxPointD.h"
#include "KxWWindowProcThunk.h"
#include "PKDialogsModule.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDocumentStrings.h"
#include "PKLayerArray.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKTextFrameControl.h"
#include "PKTextLayer.h"
#include "KxWaitCursor.h"
#include "kxwWindowState.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
// Line and tail widths (mm); the page base's kMinWidth is its own width in pixels.
constexpr double kThinnest = 0.1, kThickest = 5.0, kFallbackWidth = 1.0;

// Cuts towards zero and clamps to plus or minus 2147483647, because converting an out-of-range
// double to int is undefined. 12.9 gives 12, -12.9 gives -12 and 1e12 gives 2147483647. The first
// test is written as a negation so that a NaN, which fails every comparison, also ends at the
// lower limit.
int Trunc(double v) {
  constexpr double kLimit = 2147483647.0;
  if (!(v > -kLimit)) return -2147483647;
  return v > kLimit ? 2147483647 : int(v);
}

// Drops the top byte, which a COLORREF keeps at zero: 0xFF102030 becomes 0x00102030. The colour
// handler in ProcessWindowMessage puts 0xFF back before storing.
COLORREF ToButton(uint32_t word) { return COLORREF(word & 0x00FFFFFFu); }
}  // namespace

// One object shared by all instances, created on the first call; OnDestroy writes to it through
// the returned reference.
PKWInsertTextFrameDlg::Placement& PKWInsertTextFrameDlg::RememberedPlacement() {
  static Placement placement;
  return placement;
}

// Shared by all instances and kept until the process ends. Finish overwrites it on apply, and
// NewBalloonRecord reads it.
PKWInsertTextFrameDlg::BalloonDefaults& PKWInsertTextFrameDlg::LastBalloonSettings() {
  static BalloonDefaults defaults;
  return defaults;
}

// Only the line, tail width and fill fields are taken over. The others keep the Record defaults:
// scale 1.0, no offset, no tails, no starting frame and an unlocked list, so OnInitDialog goes on
// to load a material.
PKWInsertTextFrameDlg::Record PKWInsertTextFrameDlg::NewBalloonRecord(PKLayer* text) {
  const BalloonDefaults& d = LastBalloonSettings();
  Record record;
  record.textLayer = text;
  record.lineWidth = d.lineWidth;
  record.tailWidth = d.tailWidth;
  record.lineColor = d.lineColor;
  record.fill = d.fill;
  record.fillColor = d.fillColor;
  return record;
}

PKWInsertTextFrameDlg::PKWInsertTextFrameDlg()
    : m_lineWidthButton(KxWFlatButton::kPopup), m_tailWidthButton(KxWFlatButton::kPopup) {}

// A frame loaded from a material belongs to the dialog; the starting frame is borrowed and must
// not be deleted here.
PKWInsertTextFrameDlg::~PKWInsertTextFrameDlg() {
  if (m_bFrameOwned) delete m_pFrame;
}

// Without a text layer there is nothing to fit the frame to, so fitting is switched off and the
// frame list is locked whatever the record says.
void PKWInsertTextFrameDlg::SetParameters(PKPageDocument* document, const Record& record, PKTextGroupLayer* balloon) {
  m_pDocument = document;
  m_record = record;
  m_pBalloon = balloon;
  if (!m_record.textLayer) {
    m_record.listLocked = 1;
    m_record.fitToText = 0;
  }
  // A frame layer that is not a PKTextGroupLayer gives null here, and the dialog then behaves as
  // if no starting frame had been passed. Both pointers begin on the same borrowed layer, hence
  // the ownership flag of 0.
  m_pStartingFrame = dynamic_cast<PKTextGroupLayer*>(record.frameLayer);
  m_pFrame = m_pStartingFrame;
  m_bFrameOwned = 0;
}

// A null balloon leaves the default record, which has no text layer, so SetParameters locks the
// list.
void PKWInsertTextFrameDlg::SetFromBalloon(PKPageDocument* document, PKTextGroupLayer* balloon) {
  Record r;
  if (balloon) {
    BalloonSettings s;
    balloon->GetSettings(s);
    r.textLayer = s.textLayer;
    r.frameLayer = s.frameTemplate;
    // Every kind other than the ruler frame is treated as an image frame; CopyRecordTo makes the
    // same two-way split on the way back.
    r.frameKind = s.frameKind == int32_t(PKTextGroupLayer::kRulerFrame) ? kRulerFrame : kImageFrame;
    r.fillLocked = s.tailsUnavailable;
    r.fitToText = s.fitMode;
    r.keepRatio = s.keepAspect;
    r.offsetX = s.textOffsetX;
    r.offsetY = s.textOffsetY;
    r.scaleX = s.scaleX;
    r.scaleY = s.scaleY;
    r.lineWidth = s.lineWidth;
    r.tailWidth = s.tailWidth;
    r.lineColor = s.outlineColour;
    r.fill = s.fillEnabled;
    r.fillColor = s.fillColour;
    r.tails = s.tails;
  }
  SetParameters(document, r, balloon);
}

const PkDialogTemplate* PKWInsertTextFrameDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

// Only the controls with a member object are tied to their ids here; the frame list and the check
// boxes are reached by id through the window handle.
void PKWInsertTextFrameDlg::BindControls() {
  RegisterControls({{&m_lineWidthEdit, kLineWidthEdit}, {&m_tailWidthEdit, kTailWidthEdit}, {&m_lineColor, kLineColor},
                    {&m_fillColor, kFillColor}, {&m_lineWidthButton, kLineWidthSlider},
                    {&m_tailWidthButton, kTailWidthSlider}});
}

// Fetched afresh on each use and null without a document, so callers test the result.
PKTextFrameControl* PKWInsertTextFrameDlg::FrameControl() const {
  return m_pDocument ? m_pDocument->GetTextFrameControl() : nullptr;
}

// Joins two sources: the changed flag kept by the frame control, which OnInitDialog clears, and
// m_bChanged, which the handlers of this page set.
int PKWInsertTextFrameDlg::IsModified() {
  const PKTextFrameControl* control = FrameControl();
  return (control && control->GetChanged()) || m_bChanged ? 1 : 0;
}

void PKWInsertTextFrameDlg::UpdateViews() {
  pkGetPageServices()->UpdatePageViews(m_pDocument, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
}

int PKWInsertTextFrameDlg::OnInitDialog() {
  // While this is 0 the width handlers store a new value but neither touch the control nor mark
  // the page changed, so filling the edits below does not count as a user edit.
  m_bInitialised = 0;
  HWND h = m_hWnd;
  ::EnableWindow(::GetDlgItem(h, kFrameList), m_record.listLocked ? FALSE : TRUE);
  ::EnableWindow(::GetDlgItem(h, kFitToText), m_record.textLayer ? TRUE : FALSE);
  // The frame list: the starting frame first, then the balloon materials.
  if (m_pStartingFrame) {
    KxString text;
    LoadDialogsString(text, kStringStartingFrame);
    ::SendDlgItemMessageA(h, kFrameList, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  // Cleared first so that a second initialisation does not list materials twice. The order must
  // stay that of the list entries, because SelectFrame turns an entry index straight into an index
  // of this vector.
  m_materials.clear();
  pkGetStoryHost()->CollectBalloonMaterials(m_materials);
  for (const PKStoryHost::BalloonMaterial& material : m_materials)
    ::SendDlgItemMessageA(h, kFrameList, CB_ADDSTRING, 0, (LPARAM)material.name.GetStr());
  ::SendDlgItemMessageA(h, kFrameList, CB_SETCURSEL, 0, 0);
  // A new balloon without a starting frame begins with the first material.
  if (!m_pFrame && !m_record.listLocked)
    for (int n = 0; n < static_cast<int>(m_materials.size()) && !m_pFrame; ++n)
      if (PKTextGroupLayer* frame = LoadMaterialFrame(n)) {
        // Setting m_pFrame also ends the loop. Materials that fail to load are passed over, and n
        // can be selected directly because without a starting frame entry n is material n.
        m_pFrame = frame;
        m_bFrameOwned = 1;
        ::SendDlgItemMessageA(h, kFrameList, CB_SETCURSEL, n, 0);
      }

  for (KxWEdit* edit : {&m_lineWidthEdit, &m_tailWidthEdit}) {
    edit->SetRealFormat(1.0, kThickest, kThinnest, kFallbackWidth, 0, "%.1f");
    edit->SetUnitText("mm");
  }
  // Each slider is bound to its edit, so the width handlers, which listen to the edits, are the
  // one place where a new width is taken in.
  m_lineWidthSlider.BindEdit(&m_lineWidthEdit, 1);
  m_tailWidthSlider.BindEdit(&m_tailWidthEdit, 1);
  m_lineWidthButton.SetPopup(&m_lineWidthSlider);
  m_tailWidthButton.SetPopup(&m_tailWidthSlider);
  m_lineWidthEdit.SetReal(m_record.lineWidth, nullptr);
  m_tailWidthEdit.SetReal(m_record.tailWidth, nullptr);
  ::CheckDlgButton(h, kFitToText, m_record.fitToText ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kKeepRatio, m_record.keepRatio ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kFill, m_record.fill ? BST_CHECKED : BST_UNCHECKED);
  for (PKWColorButtonSelect* b : {&m_lineColor, &m_fillColor}) b->ModifyStyle(0, KxWFlatButton::kColor, 0);
  m_lineColor.SetColor(ToButton(m_record.lineColor), 1);
  m_fillColor.SetColor(ToButton(m_record.fillColor), 1);

  if (PKTextFrameControl* control = FrameControl()) {
    // The control belongs to the document, not to this page, so tails and a changed flag left from
    // an earlier use are dropped before the new settings go in.
    control->GetTails().RemoveAll();
    control->SetChanged(0);
    control->SetLineStyle(m_record.lineWidth, 0, m_record.lineColor, FillWord());
    control->SetTailWidth(m_record.tailWidth);
    control->SetKeepAspect(m_record.keepRatio);
    control->ShowHandles(m_record.fitToText && m_record.textLayer ? 1 : 0);
    if (m_pFrame) control->AttachBalloon(m_pFrame);
    if (m_record.textLayer) control->SetTextLayer(m_record.textLayer, 1);
  }
  // Opened before the frame is applied to the control; on a discard Finish drops it again with
  // DropEditUndo.
  if (m_pBalloon) m_pBalloon->BeginEditUndo(m_pDocument);
  if (m_pFrame) ApplyFrame(m_pFrame);
  if (PKTextFrameControl* control = FrameControl()) {
    // Tails go in after ApplyFrame has sized and placed the frame, since their points are measured
    // from its top-left corner.
    for (int i = 0; i < m_record.tails.GetCount(); ++i) control->AddTail(m_record.tails[i]);
    control->RebuildPreview();
  }
  m_bInitialised = 1;
  // The layer being edited is hidden while the control shows the frame in its place; Finish makes
  // it visible again whether the edit is applied or discarded.
  if (m_pBalloon) m_pBalloon->SetVisible(0);
  if (PKPageEditViewBase* view = m_pDocument ? PKPageDocument::FindPageEditView(m_pDocument) : nullptr)
    view->SetTextFrameMode(1);
  UpdateViews();
  return 1;
}

// With a window the check box decides, because m_record.fill is not refreshed until Finish. White
// with the fill on gives 0xFFFFFFFF, while no fill is 0x00FFFFFF: the two differ in the top byte
// alone, so it must not be masked off here.
uint32_t PKWInsertTextFrameDlg::FillWord() const {
  const int fill = m_hWnd ? ::IsDlgButtonChecked(m_hWnd, kFill) == BST_CHECKED : m_record.fill != 0;
  return fill && m_record.fillLocked != 1 && !m_bFrameFixed ? m_record.fillColor : kNoFill;
}

// Callers push the new style, width or tail into the control first; this then rebuilds the frame
// from it, redraws the views and marks the page changed.
void PKWInsertTextFrameDlg::FrameChanged() {
  if (PKTextFrameControl* control = FrameControl()) control->UpdateFrame();
  UpdateViews();
  SetChanged(1);
}

// Depends on frameKind and m_bFrameFixed, so ApplyFrame sets both before calling it. The fill
// colour also needs the fill box checked, and fitting needs a text layer.
void PKWInsertTextFrameDlg::EnableControls() {
  HWND h = m_hWnd;
  if (!h) return;
  const BOOL line = m_record.frameKind == kRulerFrame;
  const BOOL editable = line && !m_bFrameFixed;
  for (int id : {kLineWidthEdit, kLineWidthSlider, kLineColor}) ::EnableWindow(::GetDlgItem(h, id), line);
  const BOOL fillable = editable && !m_record.fillLocked;
  ::EnableWindow(::GetDlgItem(h, kFill), fillable);
  ::EnableWindow(::GetDlgItem(h, kFillColor), fillable && ::IsDlgButtonChecked(h, kFill) == BST_CHECKED);
  for (int id : {kTailWidthEdit, kTailWidthSlider, kAddTail, kDeleteTail}) ::EnableWindow(::GetDlgItem(h, id), editable);
  ::EnableWindow(::GetDlgItem(h, kFitToText), m_record.textLayer ? TRUE : FALSE);
  ::EnableWindow(::GetDlgItem(h, kKeepRatio), TRUE);
}

// Corners 0 and 2 are opposite each other, top-left and bottom-right, in the order Finish writes
// them. Millimetres become pixels at the base resolution: 25.4 mm at 96 per inch is 96 pixels.
// Without a frame or document the rectangle is empty, so callers guard their divisions by its
// size.
KxRect PKWInsertTextFrameDlg::FrameLayerRect(const PKTextGroupLayer* frame) const {
  if (!frame || !m_pDocument) return KxRect();
  KxPointD corners[4];
  frame->GetCornerPoints(corners);
  const double base = m_pDocument->GetPageInfo()->GetBaseResolution();
  auto px = [base](double mm) { return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(base); };
  return KxRect(px(corners[0].x), px(corners[0].y), px(corners[2].x), px(corners[2].y));
}

KxRect PKWInsertTextFrameDlg::TextRect() const {
  const PKTextFrameControl* control = FrameControl();
  return control ? control->GetText().rect : KxRect();
}

// The unique_ptr frees the layer on every early return; only a usable frame is released to the
// caller, who then owns it. SelectFrame passes that ownership on to ApplyFrame.
PKTextGroupLayer* PKWInsertTextFrameDlg::LoadMaterialFrame(int n) const {
  if (!m_pDocument || n < 0 || n >= static_cast<int>(m_materials.size())) return nullptr;
  KxWaitCursor wait(1);
  PKPageInfo* page = m_pDocument->GetPageInfo();
  std::unique_ptr<PKLayer> layer(pkGetStoryHost()->OpenBalloonMaterial(m_materials[n].folder, page));
  if (!dynamic_cast<PKTextGroupLayer*>(layer.get())) return nullptr;
  layer->SetPageInfo(page);
  // A frame kept at another resolution than the page's for balloons is used as a copy at that one.
  const double res = layer->GetResolution();
  const double wanted = m_pDocument->NearestResolution(res);
  // reset destroys the original once the copy exists. If no copy can be made, the original is used
  // at its own resolution, which FitToText and FrameCentre allow for by scaling with base / res.
  if (res > 0.0 && wanted > 0.0 && wanted != res)
    if (PKLayer* copy = layer->Duplicate(1, wanted, nullptr, nullptr)) layer.reset(copy);
  auto* frame = dynamic_cast<PKTextGroupLayer*>(layer.get());
  // The type is tested again because the layer may now be the copy. A frame without children is
  // refused here, since ApplyFrame would return before taking ownership of it.
  if (!frame || !frame->GetChildArray() || frame->GetChildArray()->GetCount() == 0) return nullptr;
  layer.release();
  return frame;
}

void PKWInsertTextFrameDlg::SelectFrame(int index) {
  if (m_record.listLocked) return;
  // With a starting frame, entry 0 is that frame and entry 3 is material 2; without one, entry 3
  // is material 3.
  const int first = m_pStartingFrame ? 1 : 0;
  if (index < first) {
    if (m_pStartingFrame && m_pStartingFrame->GetChildArray() && m_pStartingFrame->GetChildArray()->GetCount() > 0)
      ApplyFrame(m_pStartingFrame);
  } else if (PKTextGroupLayer* frame = LoadMaterialFrame(index - first)) {
    ApplyFrame(frame);
  } else {
    // A material that cannot be loaded leaves the current frame in place and the page unmarked.
    return;
  }
  SetModified(1);
}

// Makes the frame current, then sizes it in one of three ways: fitted to the text, laid over the
// balloon being edited, or scaled and offset from the record. A null or empty frame changes
// nothing.
void PKWInsertTextFrameDlg::ApplyFrame(PKTextGroupLayer* frame) {
  if (!frame || !frame->GetChildArray() || frame->GetChildArray()->GetCount() == 0) return;
  PKTextFrameControl* control = FrameControl();
  m_record.frameKind = frame->GetFrameKind() == PKTextGroupLayer::kRulerFrame ? kRulerFrame : kImageFrame;
  // An image frame cannot be redrawn with other lines or fills.
  m_bFrameFixed = m_record.frameKind == kRulerFrame ? 0 : 1;
  // OnInitDialog passes the frame that is already current. Skipping the swap then keeps the
  // ownership flag it has just set and avoids deleting the frame still in use.
  if (m_pFrame != frame) {
    if (m_bFrameOwned) delete m_pFrame;
    m_pFrame = frame;
    // Any frame other than the starting one counts as owned and is deleted later, so a caller must
    // not pass a layer that belongs to the page.
    m_bFrameOwned = frame != m_pStartingFrame ? 1 : 0;
  }
  if (control && control->GetBalloon() != frame) control->AttachBalloon(frame);
  EnableControls();
  // Once the window exists the check boxes hold the user's choice; the record catches up in
  // Finish.
  const int fit = m_hWnd ? ::IsDlgButtonChecked(m_hWnd, kFitToText) == BST_CHECKED : m_record.fitToText;
  const int keep = m_hWnd ? ::IsDlgButtonChecked(m_hWnd, kKeepRatio) == BST_CHECKED : m_record.keepRatio;
  if (!control) return;
  if (fit && m_record.textLayer) {
    FitToText(0);
  } else if (m_pBalloon) {
    // An edited balloon keeps the size and place it has on the page, even when another frame is
    // chosen for it.
    const KxRect r = FrameLayerRect(m_pBalloon);
    control->SetFrameWidth(r.right - r.left, keep, 0);
    control->SetFrameHeight(r.bottom - r.top, keep, 0);
    control->SetFrameLeft(r.left);
    control->SetFrameTop(r.top);
  } else {
    const KxRect r = FrameLayerRect(frame);
    // The scale applies to the frame's own size: 200 pixels wide with scaleX 1.5 gives 300. The
    // size has to be set before CentreOnText, which works from the control's current rectangle.
    control->SetFrameWidth(Trunc(r.Width() * m_record.scaleX), 0, 0);
    control->SetFrameHeight(Trunc(r.Height() * m_record.scaleY), 0, 0);
    CentreOnText(m_record.offsetX, m_record.offsetY);
  }
  control->SetLineStyle(m_record.lineWidth, 0, m_record.lineColor, FillWord());
  control->RebuildPreview();
  UpdateViews();
}

// Scales the frame so that its text area matches the text. A text area of 400 by 200 pixels at
// resolution 300 is 200 by 100 at a base of 150; text of 300 by 120 then gives scales 1.5 and 1.2.
// With the ratio kept both become 1.5, and a frame 240 wide becomes 360.
void PKWInsertTextFrameDlg::FitToText(int rescaleTails) {
  PKTextFrameControl* control = FrameControl();
  if (!m_record.textLayer || !control || !m_pFrame || !m_pDocument) return;
  const double base = m_pDocument->GetPageInfo()->GetBaseResolution();
  const double res = m_pFrame->GetResolution() > 0 ? m_pFrame->GetResolution() : base;
  const KxRect area = m_pFrame->GetFrameRect();
  const KxRect text = TextRect();
  const double fw = area.Width() * base / res, fh = area.Height() * base / res;
  // A frame without a text area keeps its size.
  double sx = fw > 0 ? text.Width() / fw : 1.0, sy = fh > 0 ? text.Height() / fh : 1.0;
  // The larger scale is taken so that the text area is not smaller than the text in either
  // direction.
  if (::IsDlgButtonChecked(m_hWnd, kKeepRatio) == BST_CHECKED) sx = sy = std::max(sx, sy);
  // Measured from the frame layer rather than from the control, so fitting the same text again
  // gives the same size instead of growing from the last result.
  const KxRect start = FrameLayerRect(m_pFrame);
  // Read before the resize, because ScaleTails is given the centre of the frame as it stood
  // before.
  const KxRect old = control->GetFrameRect();
  control->SetFrameWidth(Trunc(start.Width() * sx), 0, 0);
  control->SetFrameHeight(Trunc(start.Height() * sy), 0, 0);
  CentreOnText(0, 0);
  if (rescaleTails) control->ScaleTails(sx, sy, KxPoint(old.left + old.Width() / 2, old.top + old.Height() / 2));
  control->RebuildPreview();
  UpdateViews();
}

void PKWInsertTextFrameDlg::CentreOnText(int offsetX, int offsetY) {
  PKTextFrameControl* control = FrameControl();
  if (!control || !m_pDocument) return;
  // With no text to centre on, the frame takes its layer's own rectangle, size included, and the
  // offsets are not used.
  if (!m_record.textLayer) {
    control->SetFrameRect(FrameLayerRect(m_pFrame));
    return;
  }
  const PKPageInfo* info = m_pDocument->GetPageInfo();
  const double base = info->GetBaseResolution();
  // Falls back to the base resolution when no high one is set, which makes the factor below 1 and
  // avoids a division by zero.
  const double high = info->GetHighResolution() > 0 ? info->GetHighResolution() : base;
  const KxRect text = TextRect(), frame = control->GetFrameRect();
  // Offsets are kept in high-resolution pixels: 60 at 600 becomes 15 at a base of 150.
  const int cx = text.left + text.Width() / 2 + Trunc(offsetX * base / high);
  const int cy = text.top + text.Height() / 2 + Trunc(offsetY * base / high);
  const KxPoint centre = FrameCentre(frame);
  // The frame is placed by its own centre: a text centre at 500 and a frame centre 120 from the
  // left edge put that edge at 380.
  control->SetFrameLeft(cx - centre.x);
  control->SetFrameTop(cy - centre.y);
}

KxPoint PKWInsertTextFrameDlg::FrameCentre(const KxRect& frame) const {
  // The frame's own centre is the centre of its text area (a balloon's tail
  // side may put it off the middle), scaled as the frame is; a frame without
  // a text area is centred as a whole.
  double fx = frame.Width() / 2.0, fy = frame.Height() / 2.0;
  const KxRect start = m_pFrame ? FrameLayerRect(m_pFrame) : KxRect();
  const KxRect area = m_pFrame ? m_pFrame->GetFrameRect() : KxRect();
  // An empty text area or a frame without size keeps the plain middle computed above and so never
  // reaches the divisions.
  if (m_pDocument && !area.IsRectEmpty() && start.Width() > 0 && start.Height() > 0) {
    const double base = m_pDocument->GetPageInfo()->GetBaseResolution();
    const double res = m_pFrame->GetResolution() > 0 ? m_pFrame->GetResolution() : base;
    // Text area left 50, width 400 at resolution 300 has its centre at 125 for a base of 150. If
    // the frame's own width is 300 and it now measures 450, that becomes 187.5, cut to 187, where
    // the plain middle would be 225.
    fx = (area.left + area.Width() / 2.0) * base / res * frame.Width() / start.Width();
    fy = (area.top + area.Height() / 2.0) * base / res * frame.Height() / start.Height();
  }
  return KxPoint(Trunc(fx), Trunc(fy));
}

void PKWInsertTextFrameDlg::AddTail() {
  PKTextFrameControl* control = FrameControl();
  if (!control || !m_pDocument) return;
  const double base = m_pDocument->GetPageInfo()->GetBaseResolution();
  const KxRect r = control->GetFrameRect();
  // The middle of the frame in 1/9600 inch, relative to its top-left corner, so the frame's
  // position is not added. The halving is done in integers: a width of 301 at base 96 gives 150,
  // and so 15000.
  const double x = (r.Width() / 2) * 9600.0 / base, y = (r.Height() / 2) * 9600.0 / base;
  _TAILINFO tail;
  // All points of the new tail start together on the middle of the frame.
  for (KxPointD& p : tail.point) p = KxPointD(x, y);
  control->AddTail(tail);
  FrameChanged();
}

void PKWInsertTextFrameDlg::OnLineWidthChanged(int, HWND, int) {
  double width = 0;
  // Text that does not read as a number leaves the last good width in force.
  if (!m_lineWidthEdit.GetReal(&width, 0)) return;
  // Setting the edit to the width already stored stops here, so it causes no redraw and no change
  // mark.
  if (width == m_record.lineWidth) return;
  m_record.lineWidth = width;
  if (!m_bInitialised) return;
  if (PKTextFrameControl* control = FrameControl()) control->SetLineStyle(width, 1, m_record.lineColor, FillWord());
  FrameChanged();
}

// Takes the same path as OnLineWidthChanged but hands the width to SetTailWidth, leaving line
// style and fill alone.
void PKWInsertTextFrameDlg::OnTailWidthChanged(int, HWND, int) {
  double width = 0;
  if (!m_tailWidthEdit.GetReal(&width, 0)) return;
  if (width == m_record.tailWidth) return;
  m_record.tailWidth = width;
  if (!m_bInitialised) return;
  if (PKTextFrameControl* control = FrameControl()) control->SetTailWidth(width);
  FrameChanged();
}

void PKWInsertTextFrameDlg::OnDeleteTail(int, HWND, int) {
  if (m_record.frameKind != kRulerFrame) return;
  PKTextFrameControl* control = FrameControl();
  // The alert below is reached when no tail was deleted; an image frame has already returned
  // without a message.
  if (control && control->DeleteSelectedTails()) {
    FrameChanged();
    return;
  }
  KxAlert alert;
  alert.SetAlertID(kAlertNoTailSelected, 0);
  alert.doAlert(kxwGetMainWnd());
}

void PKWInsertTextFrameDlg::OnDestroy() {
  // Kept as the stream-line page keeps its place; the palette places this
  // page itself each time it shows it, so nothing reads it back yet.
  RememberedPlacement().Keep(m_hWnd);
}

// ---- Closing ----

void PKWInsertTextFrameDlg::Finish(int apply) {
  // The order matters: settings and geometry are read while the control still holds the frame,
  // then the preview is taken down, and only then are layers changed.
  PKTextFrameControl* control = FrameControl();
  if (apply && control && m_hWnd) {
    HWND h = m_hWnd;
    m_record.fill = ::IsDlgButtonChecked(h, kFill) == BST_CHECKED;
    m_record.fitToText = ::IsDlgButtonChecked(h, kFitToText) == BST_CHECKED;
    m_record.keepRatio = ::IsDlgButtonChecked(h, kKeepRatio) == BST_CHECKED;
    if (!m_record.fill || m_bFrameFixed) m_record.fillColor = kNoFill;
    // Works out the scale that ApplyFrame multiplies by: 300 pixels now over 200 of its own is
    // 1.5. A frame without width or height counts as unscaled.
    const KxRect frame = FrameLayerRect(m_pFrame), now = control->GetFrameRect();
    m_record.scaleX = frame.Width() > 0 ? double(now.Width()) / frame.Width() : 1.0;
    m_record.scaleY = frame.Height() > 0 ? double(now.Height()) / frame.Height() : 1.0;
    const KxRect text = TextRect();
    const PKPageInfo* info = m_pDocument->GetPageInfo();
    const double base = info->GetBaseResolution();
    const double high = info->GetHighResolution() > 0 ? info->GetHighResolution() : base;
    if (m_record.textLayer) {
      const KxPoint centre = FrameCentre(now);
      // The reverse of CentreOnText: a frame centre at 515 and a text centre at 500 give 15 pixels
      // at base 150, stored as 60 at 600. FrameCentre is used in both directions so that a text
      // area off the middle does not shift the frame on the next edit.
      m_record.offsetX = Trunc((now.left + centre.x - (text.left + text.Width() / 2)) * high / base);
      m_record.offsetY = Trunc((now.top + centre.y - (text.top + text.Height() / 2)) * high / base);
    }
    m_record.tails.RemoveAll();
    // Copied before the control is detached, since the record is what CopyRecordTo passes on.
    for (int i = 0; i < control->GetTails().GetCount(); ++i) m_record.tails.Add(control->GetTail(i));
    // The balloon's corners follow the frame's handles: the next edit starts
    // from the frame where the user left it.
    const auto mm = [base](int px) { return KxLength(double(px), KxLength::kUnitPixel, base).GetAs(KxLength::kUnitMillimeter); };
    // Top-left, bottom-left, bottom-right, top-right: FrameLayerRect relies on corners 0 and 2
    // being opposite.
    m_frameCorners[0] = KxPointD(mm(now.left), mm(now.top));
    m_frameCorners[1] = KxPointD(mm(now.left), mm(now.bottom));
    m_frameCorners[2] = KxPointD(mm(now.right), mm(now.bottom));
    m_frameCorners[3] = KxPointD(mm(now.right), mm(now.top));
    m_haveFrameCorners = 1;
    // The values follow the member order of BalloonDefaults. A discarded edit does not reach this
    // point and leaves the remembered settings alone.
    LastBalloonSettings() = {m_record.lineWidth, m_record.tailWidth, m_record.lineColor, m_record.fill,
                             m_record.fillColor};
  }
  // Both ways: the page is shown as it is again.
  if (PKPageEditViewBase* view = m_pDocument ? PKPageDocument::FindPageEditView(m_pDocument) : nullptr)
    view->SetTextFrameMode(0);
  if (m_pBalloon) m_pBalloon->SetVisible(1);
  if (control) {
    // The control lets go of the text and the frame before MakeBalloon can remove those layers
    // from the page.
    control->RemovePreviewLayers();
    control->SetTextLayer(nullptr, 0);
    control->AttachBalloon(nullptr);
  }
  if (m_pBalloon && m_pDocument) m_pBalloon->SetSelected(0);
  // Apply updates the edited balloon or, without one, makes a new one. A discard has an open undo
  // to drop only when a balloon was being edited.
  if (apply && m_pBalloon) ApplyToBalloon();
  else if (apply) MakeBalloon();
  else if (m_pBalloon) m_pBalloon->DropEditUndo();
  UpdateViews();
}

// Leaves textLayer and tailsUnavailable untouched: ApplyToBalloon keeps the balloon's own values
// for them, and MakeBalloon fills them in itself.
void PKWInsertTextFrameDlg::CopyRecordTo(BalloonSettings& s) const {
  s.frameTemplate = m_pFrame;
  s.frameKind = m_record.frameKind == kRulerFrame ? int32_t(PKTextGroupLayer::kRulerFrame) : 1;
  s.fitMode = m_record.fitToText;
  s.keepAspect = m_record.keepRatio;
  s.textOffsetX = m_record.offsetX;
  s.textOffsetY = m_record.offsetY;
  s.scaleX = m_record.scaleX;
  s.scaleY = m_record.scaleY;
  s.lineWidth = m_record.lineWidth;
  s.tailWidth = m_record.tailWidth;
  s.outlineColour = m_record.lineColor;
  s.fillEnabled = m_record.fill;
  s.fillColour = m_record.fillColor;
  s.tails = m_record.tails;
}

void PKWInsertTextFrameDlg::ApplyToBalloon() {
  BalloonSettings s;
  // Starting from the balloon's current settings preserves the fields that CopyRecordTo does not
  // write.
  m_pBalloon->GetSettings(s);
  CopyRecordTo(s);
  if (m_haveFrameCorners) m_pBalloon->SetCornerPoints(m_frameCorners);
  m_pBalloon->ApplyTemplateAndSettings(s);
}

void PKWInsertTextFrameDlg::MakeBalloon() {
  // Needs a real text layer, a frame and a document; otherwise, or when the template yields no
  // balloon, the page's layers stay as they are.
  auto* text = dynamic_cast<PKTextLayer*>(m_record.textLayer);
  if (!text || !m_pFrame || !m_pDocument) return;
  BalloonSettings s;
  s.textLayer = text;
  CopyRecordTo(s);
  s.tailsUnavailable = m_record.fillLocked;
  PKTextGroupLayer* balloon = m_pFrame->CreateFromTemplate(s, m_pDocument);
  if (!balloon) return;
  if (m_haveFrameCorners) balloon->SetCornerPoints(m_frameCorners);
  PKPageDocument& doc = *m_pDocument;
  const PKLayerArray* list = doc.GetActiveLayerArray();
  // The text's place is looked up before anything is inserted, so the balloon takes that position
  // and the text's folder depth. A text that is not in the active array leaves the choice to
  // PlaceLayerAboveCurrent.
  const int at = list ? list->IndexOf(text) : -1;
  balloon->SetFolderDepth(text->GetFolderDepth());
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(&doc);
  doc.InsertLayer(balloon, at >= 0 ? at : doc.PlaceLayerAboveCurrent(balloon), 1);
  // Insertion and removals are gathered in one item so that a single undo takes them all back. The
  // removal items are made while the layers are still in the document, before the RemoveLayer
  // calls below.
  auto step = std::make_unique<PKDoItemMulti>();
  NameDoItem(*step, kStringAddBalloon);
  if (PKDoItem* added = CreateLayerAddedItem(&doc, balloon, nullptr)) step->AddChild(added);
  if (PKDoItem* removed = CreateLayerRemovedItem(&doc, text, nullptr)) step->AddChild(removed);
  // With the list locked, a frame layer that itself lies on the page is used up by the new balloon
  // and is removed along with the text.
  const int dropFrame = m_record.listLocked && m_record.frameLayer && list && list->IndexOf(m_record.frameLayer) >= 0;
  if (dropFrame)
    if (PKDoItem* removed = CreateLayerRemovedItem(&doc, m_record.frameLayer, nullptr)) step->AddChild(removed);
  doc.AddUndoItem(step.release(), view);
  doc.RemoveLayer(text, 1);
  // The layer has left the page, so the record must not point to it any longer.
  m_record.textLayer = nullptr;
  if (dropFrame) {
    // The current and starting frame may be the very layer about to be removed, so both pointers
    // are cleared first.
    if (m_pFrame == m_record.frameLayer) m_pFrame = nullptr, m_pStartingFrame = nullptr;
    doc.RemoveLayer(m_record.frameLayer, 1);
    m_record.frameLayer = nullptr;
  }
}

int PKWInsertTextFrameDlg::OnClose(int result) {
  // Only the first close runs Finish, which detaches the control and alters layers and so must not
  // be repeated.
  if (m_nCloseCount++ > 0) return 1;  // a nested close
  Finish(result == 1 ? 1 : 0);
  return 1;
}

int PKWInsertTextFrameDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (id == kLineWidthEdit && code == EN_CHANGE)
      return RunMapEntry(result, [&] { OnLineWidthChanged(id, control, code); });
    if (id == kTailWidthEdit && code == EN_CHANGE)
      return RunMapEntry(result, [&] { OnTailWidthChanged(id, control, code); });
    if (id == kDeleteTail && code == BN_CLICKED) return RunMapEntry(result, [&] { OnDeleteTail(id, control, code); });
    if (id == kAddTail && code == BN_CLICKED) return RunMapEntry(result, [&] { AddTail(); });
    if (id == kFrameList && code == CBN_SELCHANGE)
      return RunMapEntry(result, [&] {
        SelectFrame(int(::SendDlgItemMessageA(m_hWnd, kFrameList, CB_GETCURSEL, 0, 0)));
      });
    if (id == kFitToText && code == BN_CLICKED)
      return RunMapEntry(result, [&] {
        PKTextFrameControl* frame = FrameControl();
        const int on = ::IsDlgButtonChecked(m_hWnd, kFitToText) == BST_CHECKED;
        if (frame) frame->ShowHandles(on);
        // Switching fitting on resizes the frame and takes the tails with it; switching it off
        // leaves the frame as it stands and just redraws.
        if (on) FitToText(1);
        else UpdateViews();
        SetModified(1);
      });
    if (id == kKeepRatio && code == BN_CLICKED)
      return RunMapEntry(result, [&] {
        const int on = ::IsDlgButtonChecked(m_hWnd, kKeepRatio) == BST_CHECKED;
        PKTextFrameControl* frame = FrameControl();
        if (frame) frame->SetKeepAspect(on);
        if (::IsDlgButtonChecked(m_hWnd, kFitToText) == BST_CHECKED) {
          FitToText(1);
        } else if (on && frame && m_pFrame) {
          // Both sides take the larger of their scales (compared in hundredths).
          const KxRect start = FrameLayerRect(m_pFrame), now = frame->GetFrameRect();
          const double sx = start.Width() > 0 ? double(now.Width()) / start.Width() : 1.0;
          const double sy = start.Height() > 0 ? double(now.Height()) / start.Height() : 1.0;
          // Scales of 1.504 and 1.509 both count as 150 and leave the frame alone, so rounding to
          // whole pixels does not trigger a resize.
          if (Trunc(sx * 100) != Trunc(sy * 100)) {
            const double s = std::max(sx, sy);
            frame->SetFrameWidth(Trunc(start.Width() * s), 0, 0);
            frame->SetFrameHeight(Trunc(start.Height() * s), 0, 0);
            // The tails get the remaining factor, not the full scale: going from 1.5 and 1.2 to
            // 1.5 on both sides multiplies them by 1 and 1.25. The pivot is the frame's centre
            // before the resize.
            frame->ScaleTails(s / sx, s / sy, KxPoint(now.left + now.Width() / 2, now.top + now.Height() / 2));
            frame->RebuildPreview();
            UpdateViews();
          }
        }
        SetModified(1);
      });
    if (id == kFill && code == BN_CLICKED)
      return RunMapEntry(result, [&] {
        if (m_record.frameKind != kRulerFrame || m_record.fillLocked) return;
        // The box has already changed when the click arrives, so FillWord below reads the new
        // state without m_record.fill being updated.
        const int on = ::IsDlgButtonChecked(m_hWnd, kFill) == BST_CHECKED;
        ::EnableWindow(::GetDlgItem(m_hWnd, kFillColor), on ? TRUE : FALSE);
        if (PKTextFrameControl* frame = FrameControl())
          frame->SetLineStyle(m_record.lineWidth, 0, m_record.lineColor, FillWord());
        FrameChanged();
      });
    if ((id == kLineColor || id == kFillColor) && code == kColorChanged)
      return RunMapEntry(result, [&] {
        if (m_record.frameKind != kRulerFrame) return;
        const COLORREF chosen = (id == kLineColor ? m_lineColor : m_fillColor).GetColor();
        // The picked colour has no top byte, and the stored form needs 0xFF there: 0x00102030
        // becomes 0xFF102030. Without it a picked white would equal kNoFill.
        const uint32_t word = 0xFF000000u | uint32_t(chosen & 0x00FFFFFFu);
        uint32_t& stored = id == kLineColor ? m_record.lineColor : m_record.fillColor;
        // Picking the colour already in use neither redraws nor marks the page changed.
        if (stored == word) return;
        stored = word;
        if (PKTextFrameControl* frame = FrameControl())
          frame->SetLineStyle(m_record.lineWidth, 0, m_record.lineColor, FillWord());
        FrameChanged();
      });
  }
  // The colour and slider buttons draw themselves: their owner hands the
  // drawing back to them, or they stay blank.
  if (message == WM_DRAWITEM) return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  // The window still exists during WM_DESTROY, so its placement can be read now. The message is
  // then answered with 0, like those not handled here.
  if (message == WM_DESTROY) OnDestroy();
  return 0;
}

}  // namespace PKTOOL
