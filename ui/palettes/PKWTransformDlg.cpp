/*
 * Drives a selected area's transform frame from numeric fields, popup sliders, a kind list and
 * buttons, and writes the frame's geometry back into those fields. An edit or slider message leads
 * to StartChange, which opens the change and saves an undo state, then to LiveChange, which
 * previews the value through the transform tool. CommitEdit or the slider's final message then
 * folds the value into the remembered absolute values. Two flags hold this together: updating
 * marks writes made by the code itself, so their notifications are ignored, and idle is 0 while a
 * change is open. SetTarget has to run first, because it sets the base size that percentages refer
 * to and clears both histories.
 */
#include "PKWTransformDlg.h"

#include <cmath>

#include "KxLength.h"
#include "KxRectD.h"
#include "KxString.h"
#include "PKDialogReflect.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKSelectArea.h"
#include "PKServices.h"
#include "PKToolManager.h"
#include "PKWModelessDlgBase.h"
#include "PKToolService.h"
#include "PKToolTransform.h"
#include "PKTransform.h"
#include "PKTransformHost.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

// The string ids and kKindModes share one order: the combo's selected index is used directly as an
// index into kKindModes, so an entry added or moved in one must be moved in the other.
constexpr uint32_t kKindStrings[5] = {7601, 7602, 7603, 7604, 7605};
// The view's transform kinds for the combo's items.
constexpr int kKindModes[5] = {PKToolTransform::kModeScale, PKToolTransform::kModeRotate,
                               PKToolTransform::kModeFreeDistort, PKToolTransform::kModeSkew,
                               PKToolTransform::kModePerspective};
constexpr uint32_t kStringDegree = 7625;
// Command numbers that OnFlip hands to the page window.
constexpr int kFlipVerticalCommand = 307, kFlipHorizontalCommand = 306;

// How one field is formatted and limited. The neutral value is what OnInitDialog shows before a
// target is set: 100 for sizes, 0 for positions and angles. A null unit means the degree text
// loaded from the string table.
struct FieldFormat {
  int whole;  // percent fields show whole numbers
  double maximum, minimum, fallback, neutral;
  const char* unit;
  int shiftStep;
};
// Rows are looked up by field number, so their order must follow the field enumeration. Fields
// with whole set to 1 are written as integers, the others with one decimal.
constexpr FieldFormat kFormats[PKWTransformDlg::kFieldCount] = {
    {1, 200, 50, 100, 100, "%", 10},   {1, 200, 50, 100, 100, "%", 10},   {1, 5000, 1, 1, 100, "%", 10},
    {1, 5000, 1, 1, 100, "%", 10},     {0, 50, -50, 0, 0, "mm", 100},     {0, 50, -50, 0, 0, "mm", 100},
    {0, 999, -999, 0, 0, "mm", 100},   {0, 999, -999, 0, 0, "mm", 100},   {0, 90, -90, 0, 0, nullptr, 100},
    {0, 360, -360, 0, 0, nullptr, 100}};

// Relative fields hold a step to be added or multiplied in. After a commit they go back to 0, or
// to 100 for sizes, while the absolute field beside them takes the result.
bool IsRelative(int field) {
  return field == PKWTransformDlg::kWidthRel || field == PKWTransformDlg::kHeightRel ||
         field == PKWTransformDlg::kLeftRel || field == PKWTransformDlg::kTopRel || field == PKWTransformDlg::kAngleRel;
}

// The absolute field beside a relative one.
int AbsoluteOf(int field) {
  // Absolute fields fall through the switch and come back unchanged.
  switch (field) {
    case PKWTransformDlg::kWidthRel: return PKWTransformDlg::kWidthAbs;
    case PKWTransformDlg::kHeightRel: return PKWTransformDlg::kHeightAbs;
    case PKWTransformDlg::kLeftRel: return PKWTransformDlg::kLeftAbs;
    case PKWTransformDlg::kTopRel: return PKWTransformDlg::kTopAbs;
    case PKWTransformDlg::kAngleRel: return PKWTransformDlg::kAngleAbs;
  }
  return field;
}

// An angle brought into (-360, 360).
double WrapAngle(double a) {
  while (a <= -360.0) a += 360.0;
  while (a >= 360.0) a -= 360.0;
  // For example 350 + 20 = 370 becomes 10, and exactly 360 or -360 becomes 0. The sign is kept, so
  // -90 stays -90 and does not turn into 270.
  return a;
}

double Distance(KxPoint a, KxPoint b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

}  // namespace

// The slider buttons are spelled out one by one because each array element needs the popup style
// as its constructor argument. There is one for each of the ten fields.
PKWTransformDlg::PKWTransformDlg()
    : undoButton(KxWFlatButton::kImageLeft),
      redoButton(KxWFlatButton::kImageLeft),
      flipVButton(KxWFlatButton::kImageLeft),
      flipHButton(KxWFlatButton::kImageLeft),
      sliderButtons{KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup),
                    KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup),
                    KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup),
                    KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup),
                    KxWFlatButton(KxWFlatButton::kPopup), KxWFlatButton(KxWFlatButton::kPopup)} {
  m_nKind = kKindTransform;
}

PKWTransformDlg::~PKWTransformDlg() {
  // The popup's window goes before the popup that answers it.
  if (adjustPopup && adjustPopup->GetHandle() && ::IsWindow(adjustPopup->GetHandle()))
    ::DestroyWindow(adjustPopup->GetHandle());
}

const PkDialogTemplate* PKWTransformDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWTransformDlg::BindControls() {
  RegisterControls({{&undoButton, kUndo}, {&redoButton, kRedo}, {&flipVButton, kFlipVertical},
                    {&flipHButton, kFlipHorizontal}, {&keepAspect, kKeepAspect}, {&autoAdjust, kAutoAdjust}});
  // An edit and its slider button share the field index, which is what lets the handle lookups
  // below turn a window into a field number. The sliders are not registered here; OnInitDialog
  // ties them to their edits and buttons.
  for (int i = 0; i < kFieldCount; ++i) {
    RegisterControl(&edits[i], kEditIds[i]);
    RegisterControl(&sliderButtons[i], kButtonIds[i]);
  }
}

int PKWTransformDlg::OnInitDialog() {
  const struct {
    KxWFlatButton* button;
    uint32_t caption, hint;
  } buttons[] = {{&undoButton, 7617, 7620}, {&redoButton, 7618, 7621},
                 {&flipVButton, 7619, 7622}, {&flipHButton, 7623, 7624}};
  for (const auto& b : buttons) {
    KxString text;
    LoadPalettesString(text, b.caption);
    b.button->SetItemText(text.GetStr(), 0);
    LoadPalettesString(text, b.hint);
    b.button->SetItemHint(text.GetStr(), 0, b.button->GetHintWindow(), 1);
  }
  KxString degree;
  LoadPalettesString(degree, kStringDegree);
  // Filling the edits raises change notifications. With updating set, OnEditNotify drops them, so
  // opening the dialog does not start a transform.
  updating = 1;
  for (int i = 0; i < kFieldCount; ++i) {
    const FieldFormat& f = kFormats[i];
    edits[i].SetRealFormat(f.whole ? 0 : 1, f.maximum, f.minimum, f.fallback, 1, f.whole ? "%d" : "%.1f");
    edits[i].SetUnitText(f.unit ? f.unit : degree.GetStr());
    WriteField(i, f.neutral);
    sliders[i].BindEdit(&edits[i], 1);
    if (i == kWidthAbs || i == kHeightAbs || i == kLeftAbs || i == kTopAbs || i == kAngleAbs)
      sliders[i].SetStyle(4, 0);
    sliderButtons[i].SetPopup(&sliders[i]);
  }
  updating = 0;
  PKToolTransform* tool = Tool();
  // The check box starts from the tool's setting. After that KeepsAspect reads the box, and the
  // click handler passes each new state to the tool.
  keepAspect.SetCheck(tool && tool->GetKeepProportions() ? 1 : 0);
  UpdateUndoButtons();
  return 0;
}

// ---- Neighbours ---------------------------------------------------------------------------------

PKToolTransform* PKWTransformDlg::Tool() const {
  // Looked up on each call and not stored. The result is null when there is no manager or no
  // transform tool, so callers test it before use.
  PKToolManager* manager = pkGetToolManager();
  return manager ? dynamic_cast<PKToolTransform*>(manager->FindTool(PKToolTransform::kKind)) : nullptr;
}

// Gives 0 when no page or page info is available. The two conversions below treat that as "no
// scale" and return 0 instead of dividing by it.
double PKWTransformDlg::PageResolution() const {
  PKPageDocument* page = GetActivePageDocument();
  return page && page->GetPageInfo() ? page->GetPageInfo()->GetBaseResolution() : 0.0;
}

double PKWTransformDlg::ToPixels(double millimetres) const {
  const double res = PageResolution();
  return res > 0 ? KxLength(millimetres, KxLength::kUnitMillimeter).GetAsPixel(res) : 0.0;
}

double PKWTransformDlg::ToMillimetres(double pixels) const {
  const double res = PageResolution();
  return res > 0 ? KxLength(pixels, KxLength::kUnitPixel, res).GetAs(KxLength::kUnitMillimeter) : 0.0;
}

int PKWTransformDlg::KeepsAspect() const { return keepAspect.GetHandle() && keepAspect.GetCheck() ? 1 : 0; }

double PKWTransformDlg::ReadField(int field) {
  // The start value of 0 is what the caller gets if GetReal leaves the variable untouched.
  double value = 0;
  edits[field].GetReal(&value, 0);
  return value;
}

// Tells whether a size field holds a usable size. Positions and angles may be zero or negative, so
// fields past kHeightAbs pass at once. The typed text is parsed here, so a typed 0 is seen as 0
// and refused.
int PKWTransformDlg::HasSize(int field) {
  if (field > kHeightAbs) return 1;
  KxString text;
  if (!edits[field].GetTextWithoutUnit(text)) return 0;
  const double typed = text.GetDOUBLE();
  return typed > 0.0 ? 1 : 0;
}

// Does not raise updating itself: callers set it around the call, or the write would come back as
// a user edit. Whole fields are rounded to the nearest integer, so 99.6 is shown as 100. An edit
// without a window is skipped.
void PKWTransformDlg::WriteField(int field, double value) {
  if (!edits[field].GetHandle()) return;
  if (kFormats[field].whole)
    edits[field].SetInt(static_cast<int>(std::lround(value)));
  else
    edits[field].SetReal(value, "%.1f");
}

// The handle test matters when edit is null, as in a menu command: without it, an edit that has no
// window yet would match. The -1 for "none" is rejected by the range checks in the notification
// handlers.
int PKWTransformDlg::FieldOfEdit(HWND edit) const {
  for (int i = 0; i < kFieldCount; ++i)
    if (edits[i].GetHandle() && edits[i].GetHandle() == edit) return i;
  return -1;
}

int PKWTransformDlg::FieldOfSlider(HWND slider) const {
  for (int i = 0; i < kFieldCount; ++i)
    if (sliders[i].GetHandle() && sliders[i].GetHandle() == slider) return i;
  return -1;
}

// With orSlider set, focus on the field's slider or its button counts as well, since dragging
// changes the edit without giving it the focus.
int PKWTransformDlg::FocusIsOn(int field, int orSlider) const {
  HWND focus = ::GetFocus();
  if (!focus) return 0;
  if (focus == edits[field].GetHandle()) return 1;
  if (!orSlider) return 0;
  return focus == sliders[field].GetHandle() || focus == sliderButtons[field].GetHandle();
}

// Switches the absolute width, height and angle fields together with their sliders. The position
// fields stay usable, because the left and top of any quadrilateral can still be read.
void PKWTransformDlg::EnableAbsolute(int on) {
  for (int field : {kWidthAbs, kHeightAbs, kAngleAbs}) {
    if (edits[field].GetHandle()) ::EnableWindow(edits[field].GetHandle(), on ? TRUE : FALSE);
    if (sliderButtons[field].GetHandle()) ::EnableWindow(sliderButtons[field].GetHandle(), on ? TRUE : FALSE);
    if (sliders[field].GetHandle()) ::EnableWindow(sliders[field].GetHandle(), on ? TRUE : FALSE);
  }
}

// Has to follow each change to either history, otherwise a button could stay enabled with nothing
// to step to.
void PKWTransformDlg::UpdateUndoButtons() {
  if (undoButton.GetHandle()) ::EnableWindow(undoButton.GetHandle(), undoStates.empty() ? FALSE : TRUE);
  if (redoButton.GetHandle()) ::EnableWindow(redoButton.GetHandle(), redoStates.empty() ? FALSE : TRUE);
}

// ---- Target and state ---------------------------------------------------------------------------

void PKWTransformDlg::SetTarget(PKSelectArea* area) {
  updating = 1;
  // The pointer is kept and used by later calls, so the area must stay alive until another target
  // or null is set here.
  target = area;
  KxRect bounds;
  if (area) {
    area->GetAreaRect(0, &bounds);
    PKPageDocument* page = GetActivePageDocument();
    if (page && area->GetLayer()) bounds = page->LayerRectToPage(bounds, area->GetLayer());
  }
  // This size is the 100 percent that SyncFromFrame measures against, and FitToPaper takes the
  // aspect ratio from it. It is in page coordinates whenever the area has a layer and a page is
  // active.
  baseWidth = bounds.Width();
  baseHeight = bounds.Height();
  WriteField(kLeftRel, 0);
  WriteField(kTopRel, 0);
  WriteField(kAngleRel, 0);
  WriteField(kLeftAbs, ToMillimetres(bounds.left));
  WriteField(kTopAbs, ToMillimetres(bounds.top));
  for (int field : {kWidthRel, kHeightRel, kWidthAbs, kHeightAbs}) WriteField(field, 100);
  WriteField(kAngleAbs, 0);
  idle = 1;
  // Saved states hold corner positions of the previous target's frame, so they must not be applied
  // to the new one.
  undoStates.clear();
  redoStates.clear();
  UpdateUndoButtons();
  // The remembered values are read back from the fields, so later differences such as value -
  // absLeft start from what the field reports and not from the unrounded conversion.
  absLeft = ReadField(kLeftAbs);
  absTop = ReadField(kTopAbs);
  absWidth = ReadField(kWidthAbs);
  absHeight = ReadField(kHeightAbs);
  absAngle = ReadField(kAngleAbs);
  EnableAbsolute(1);
  if (HWND combo = ::GetDlgItem(m_hWnd, kKind)) {
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint32_t id : kKindStrings) {
      KxString text;
      LoadPalettesString(text, id);
      ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
    }
    // The first item is selected when there is no view or its mode matches none of the five.
    // CB_SETCURSEL sends no CBN_SELCHANGE, so OnKindChanged does not run from here.
    int item = 0;
    PKPageDocument* page = GetActivePageDocument();
    if (auto* view = page ? dynamic_cast<PKPageEditView*>(PKPageDocument::FindPageEditView(page)) : nullptr)
      for (int i = 0; i < 5; ++i)
        if (kKindModes[i] == view->transformMode) item = i;
    ::SendMessageA(combo, CB_SETCURSEL, item, 0);
  }
  updating = 0;
}

// Captures the frame corners, the absolute values and the reference point. With a record pointer
// it just fills that in; with null it pushes the state as a new undo step and drops the redo
// history, since a fresh change makes the undone states unreachable.
void PKWTransformDlg::RecordUndoState(_UNDOINFO* record) {
  _UNDOINFO state;
  if (PKToolTransform* tool = Tool())
    for (int i = 0; i < 4; ++i) state.corners[i] = tool->GetFramePage()[i];
  // A field being typed into or dragged may show the new value already.
  auto value = [&](int field, double remembered) { return FocusIsOn(field, 1) ? remembered : ReadField(field); };
  // Example: the width was 100 and the user types 120. By the time the state is recorded the field
  // reads 120, but it has the focus, so the remembered 100 is saved and undo goes back to it.
  state.width = value(kWidthAbs, absWidth);
  state.height = value(kHeightAbs, absHeight);
  state.left = value(kLeftAbs, absLeft);
  state.top = value(kTopAbs, absTop);
  state.angle = value(kAngleAbs, absAngle);
  if (PKTransform* t = target ? target->GetTransform() : nullptr) {
    state.refX = t->reference.x;
    state.refY = t->reference.y;
    state.refMode = t->autoCentreFlag;
  }
  if (record) {
    *record = state;
    return;
  }
  undoStates.push_back(state);
  redoStates.clear();
  UpdateUndoButtons();
}

// Recomputes the absolute fields from the target's current corners. The five flags choose which
// fields are rewritten, but all five remembered values are read back afterwards. It leaves
// updating at 0, so a caller that needs the guard must raise it again.
void PKWTransformDlg::SyncFromFrame(int width, int height, int left, int top, int angle) {
  PKTransform* t = target ? target->GetTransform() : nullptr;
  if (!t || !Tool()) return;
  const KxPoint* p = t->quad;
  PKPageDocument* page = GetActivePageDocument();
  PKImageTransformer* job = page ? page->GetTransformer() : nullptr;
  const double jobScale = job && job->previewScale > 0 ? job->previewScale : 1.0;
  updating = 1;
  // The smallest x and y of all four corners are used because after a rotation or flip corner 0
  // need not be the left or top one.
  int minX = p[0].x, minY = p[0].y;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, p[i].x);
    minY = std::min(minY, p[i].y);
  }
  if (left) WriteField(kLeftAbs, ToMillimetres(minX));
  if (top) WriteField(kTopAbs, ToMillimetres(minY));
  // The corners run top left, bottom left, bottom right, top right in an unrotated frame. So a and
  // c are the vertical sides, b and d the horizontal ones.
  const double a = Distance(p[0], p[1]), b = Distance(p[1], p[2]), c = Distance(p[2], p[3]), d = Distance(p[3], p[0]);
  // The average of the two opposite sides against the base size. With a base width of 200 and both
  // sides 150 long this gives 75; dividing by a preview scale of 0.5 below turns it into 150
  // percent of the real size. An empty base counts as 100 percent.
  const double widthPercent = baseWidth > 0 ? (b + d) * 100.0 / (2.0 * baseWidth) : 100.0;
  const double heightPercent = baseHeight > 0 ? (a + c) * 100.0 / (2.0 * baseHeight) : 100.0;
  const KxPoint m1((p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2), m2((p[2].x + p[3].x) / 2, (p[2].y + p[3].y) / 2);
  // The angle of the line from the middle of the left side to the middle of the right side. Since
  // y grows downward, the negative factor makes counterclockwise positive: a line going 100 right
  // and 100 up gives 45. The result lies between -180 and 180, so a turn of 270 comes out as -90.
  const double degrees = std::atan2(double(m2.y - m1.y), double(m2.x - m1.x)) * -57.29577951308232;
  if (!KeepsAspect()) {
    if (width) WriteField(kWidthAbs, std::trunc(widthPercent / jobScale));
    if (height) WriteField(kHeightAbs, std::trunc(heightPercent / jobScale));
  } else if (width || height) {
    // With the aspect kept, both fields show the width's percentage, even when just the height was
    // asked for, so that they cannot drift apart through rounding.
    WriteField(kWidthAbs, std::trunc(widthPercent / jobScale));
    WriteField(kHeightAbs, std::trunc(widthPercent / jobScale));
  }
  if (angle) WriteField(kAngleAbs, degrees);
  // Opposite sides must differ by less than one percent of either: 200 against 201 passes, 200
  // against 203 fails. A side of length 0 fails too. Only lengths are compared, so a skewed
  // parallelogram also passes. On failure a single width, height or angle no longer describes the
  // frame, and those fields are disabled.
  const bool rectangular = a > 100 * std::fabs(a - c) && c > 100 * std::fabs(a - c) && b > 100 * std::fabs(b - d) &&
                           d > 100 * std::fabs(b - d);
  EnableAbsolute(rectangular ? 1 : 0);
  absLeft = ReadField(kLeftAbs);
  absTop = ReadField(kTopAbs);
  absWidth = ReadField(kWidthAbs);
  absHeight = ReadField(kHeightAbs);
  absAngle = ReadField(kAngleAbs);
  updating = 0;
}

void PKWTransformDlg::Apply() {
  if (PKToolTransform* tool = Tool()) tool->ApplyTransform(1);
}

void PKWTransformDlg::Discard() {
  if (PKToolTransform* tool = Tool()) tool->ApplyTransform(0);
}

int PKWTransformDlg::OnClose(int result) {
  // Just the first close acts; a second one must not apply or discard the transform again.
  if (closed) return 1;
  closed = 1;
  if (result == 1)
    Apply();
  else
    Discard();
  return 1;
}

// Sets the box and the tool together but leaves the frame as it is, unlike a click, which also
// brings the height to the width's percentage.
void PKWTransformDlg::SetKeepAspect(int state) {
  keepAspect.SetCheck(state ? 1 : 0);
  if (PKToolTransform* tool = Tool()) tool->SetKeepProportions(state ? 1 : 0);
}

void PKWTransformDlg::OnAutoAdjust() {
  // The popup is made on first use and kept. If its window has been destroyed since, the same
  // object gets a new one. Without a host the pointer stays null and the next click tries again.
  if (!adjustPopup) {
    PKCommandDialogHost* host = pkServices().commandDialogs;
    adjustPopup.reset(host ? host->MakeAdjustImagePopup(this) : nullptr);
  }
  if (adjustPopup && !(adjustPopup->GetHandle() && ::IsWindow(adjustPopup->GetHandle()))) adjustPopup->Create(m_hWnd);
}

void PKWTransformDlg::ShowAutoAdjust(int on) {
  // The button is disabled as well as hidden, because hiding alone would still let a keyboard
  // mnemonic reach it.
  if (HWND button = ::GetDlgItem(m_hWnd, kAutoAdjust)) {
    ::EnableWindow(button, on ? TRUE : FALSE);
    ::ShowWindow(button, on ? SW_SHOW : SW_HIDE);
  }
}

// ---- Changes ------------------------------------------------------------------------------------

void PKWTransformDlg::StartChange() {
  // Only the first notification of a change gets past this line. Typing 1, 12, 125 therefore makes
  // one undo step, not three.
  if (!idle) return;
  if (PKToolTransform* tool = Tool()) tool->BeginTransform(nullptr, 1);
  // The tool has its owner record the state; without an owner wired the
  // page records it itself.
  if (PKToolTransform* tool = Tool(); tool && !tool->GetHost()->HasOwnerView(1)) RecordUndoState(nullptr);
  idle = 0;
}

// Previews a value without committing it. Offsets are measured from the remembered values, which
// stay put until the commit, so each call passes the total since the start of the change: with
// absLeft at 10, typing 12.5 passes 2.5 mm in pixels.
void PKWTransformDlg::LiveChange(int field, double value) {
  PKToolTransform* tool = Tool();
  if (!tool) return;
  const int keep = KeepsAspect();
  switch (field) {
    case kLeftRel: tool->SetResizeNumeric(ToPixels(value), 0, 0, 0); break;
    case kTopRel: tool->SetResizeNumeric(0, ToPixels(value), 0, 0); break;
    case kLeftAbs: tool->SetResizeNumeric(ToPixels(value - absLeft), 0, 0, 0); break;
    case kTopAbs: tool->SetResizeNumeric(0, ToPixels(value - absTop), 0, 0); break;
    // Sizes are passed as a change in percent: 120 becomes 20, and 100 means no change. With the
    // aspect kept, both dimensions get the same change.
    case kWidthRel: tool->SetResizeNumeric(0, 0, value - 100, keep ? value - 100 : 0); break;
    case kHeightRel: tool->SetResizeNumeric(0, 0, keep ? value - 100 : 0, value - 100); break;
    case kWidthAbs:
      if (keep) {
        // The absolute size call takes complete percentages and the angle, so the values not being
        // edited come from the remembered ones.
        tool->SetScaleRotateNumeric(value, value, absAngle);
        // The other size field is kept in step while the user types. The guard stops that write
        // from being handled as an edit of its own, and its earlier value is put back instead of a
        // plain 0.
        const int32_t saved = updating;
        updating = 1;
        WriteField(kHeightAbs, std::trunc(value));
        updating = saved;
      } else {
        tool->SetScaleRotateNumeric(value, absHeight, absAngle);
      }
      break;
    case kHeightAbs:
      if (keep) {
        tool->SetScaleRotateNumeric(value, value, absAngle);
        const int32_t saved = updating;
        updating = 1;
        WriteField(kWidthAbs, std::trunc(value));
        updating = saved;
      } else {
        tool->SetScaleRotateNumeric(absWidth, value, absAngle);
      }
      break;
    case kAngleRel: tool->SetRotationNumeric(value); break;
    case kAngleAbs: tool->SetRotationNumeric(value - absAngle); break;
  }
}

void PKWTransformDlg::OnEditNotify(int field, int code) {
  if (updating || field < 0 || field >= kFieldCount) return;
  if (!Tool() || !GetActivePageDocument()) return;
  if (code == EN_KILLFOCUS) {
    // A refused size has to be handled even if no change was opened, otherwise the field would
    // keep showing the rejected value.
    if (!idle || refused == field) CommitEdit(field);
    return;
  }
  if (code != EN_CHANGE) return;
  // For a relative field, changes that its slider writes into the edit are accepted here too. For
  // an absolute field they are ignored, because OnSliderNotify previews those itself and they
  // would be applied twice.
  if (!FocusIsOn(field, IsRelative(field))) return;
  // A size of nothing is refused: the frame keeps its last size and the
  // field shows it again when the change ends.
  if (!HasSize(field)) {
    refused = field;
    return;
  }
  // A valid size typed after a refused one clears the refusal, so leaving the field commits
  // normally.
  refused = -1;
  const double value = ReadField(field);
  StartChange();
  LiveChange(field, value);
}

// Code 2 opens the change and previews absolute fields; relative ones are previewed through the
// edit's own change notification. Code 16 ends the change and moves the result into the remembered
// values.
void PKWTransformDlg::OnSliderNotify(int field, int code) {
  if (updating || field < 0 || field >= kFieldCount) return;
  PKToolTransform* tool = Tool();
  if (!tool || !GetActivePageDocument()) return;
  if (code == 2) {
    StartChange();
    if (!IsRelative(field) && HasSize(field)) LiveChange(field, ReadField(field));
    return;
  }
  if (code != 16) return;
  if (IsRelative(field)) {
    updating = 1;
    const int abs = AbsoluteOf(field);
    const double rel = ReadField(field);
    if (field == kLeftRel || field == kTopRel) {
      // The step is folded into the position: 10 plus 2.5 gives 12.5, and the relative field
      // returns to 0, ready for the next step.
      const double sum = ReadField(abs) + rel;
      WriteField(abs, sum);
      (field == kLeftRel ? absLeft : absTop) = sum;
      WriteField(field, 0);
    } else if (field == kWidthRel || field == kHeightRel) {
      // Example: 33 percent scaled by 50 gives 16.5. The field shows 17, but 16.5 is remembered,
      // so repeated steps do not pile up rounding errors.
      const double product = ReadField(abs) * rel / 100.0;
      WriteField(abs, std::lround(product));
      (field == kWidthRel ? absWidth : absHeight) = product;
      if (KeepsAspect()) {
        const int other = field == kWidthRel ? kHeightAbs : kWidthAbs;
        WriteField(other, std::lround(product));
        (field == kWidthRel ? absHeight : absWidth) = product;
      }
      WriteField(field, 100);
    } else {
      absAngle = WrapAngle(absAngle + rel);
      WriteField(kAngleAbs, absAngle);
      WriteField(field, 0);
    }
    tool->UpdatePreview(0, 1, 1, 1, 1, 1);
    updating = 0;
  } else {
    tool->UpdatePreview(0, 1, 1, 1, 1, 1);
    // Read after the preview refresh, so the remembered value is what the field holds at the end
    // of the change.
    const double value = ReadField(field);
    switch (field) {
      case kLeftAbs: absLeft = value; break;
      case kTopAbs: absTop = value; break;
      case kAngleAbs: absAngle = value; break;
      default:
        if (KeepsAspect()) {
          // LiveChange has written the paired size field as well, so both values are taken over.
          absWidth = ReadField(kWidthAbs);
          absHeight = ReadField(kHeightAbs);
        } else {
          (field == kWidthAbs ? absWidth : absHeight) = value;
        }
    }
  }
  // The next notification now counts as a new change with its own undo step.
  idle = 1;
}

// Ends an open change when its field loses the focus or Return is pressed. Relative values are
// merged into the absolute ones as for the sliders; absolute values are simply remembered.
void PKWTransformDlg::CommitEdit(int field) {
  PKToolTransform* tool = Tool();
  if (!tool) return;
  if (refused == field || !HasSize(field)) {
    refused = -1;
    // The refused size: the frame goes back to the start of the change and
    // the field shows the size it kept.
    updating = 1;
    // If nothing valid was typed before the refusal, the tool was never started and the frame
    // needs no reset.
    if (!idle) {
      tool->SetResizeNumeric(0, 0, 0, 0);
      tool->UpdatePreview(0, 1, 1, 1, 1, 1);
    }
    if (field == kWidthRel || field == kHeightRel)
      WriteField(field, 100);
    else
      WriteField(field, field == kWidthAbs ? absWidth : absHeight);
    updating = 0;
    idle = 1;
    return;
  }
  if (idle) return;
  updating = 1;
  const double value = ReadField(field);
  switch (field) {
    case kLeftRel:
    case kTopRel: {
      const int abs = AbsoluteOf(field);
      const double sum = ReadField(abs) + value;
      WriteField(abs, sum);
      (field == kLeftRel ? absLeft : absTop) = sum;
      WriteField(field, 0);
      tool->UpdatePreview(0, 1, 1, 1, 1, 1);
      break;
    }
    case kWidthRel:
    case kHeightRel: {
      const int abs = AbsoluteOf(field);
      const double product = ReadField(abs) * value / 100.0;
      WriteField(abs, std::lround(product));
      (field == kWidthRel ? absWidth : absHeight) = product;
      WriteField(field, 100);
      if (field == kWidthRel)
        tool->UpdatePreview(1, 0, 1, 1, 1, 1);
      else
        tool->UpdatePreview(1, 1, 0, 1, 1, 1);
      if (!tool->GetHost()->HasOwnerView(1)) {
        // Without a palette between the tool and this page the refresh of
        // the other fields is the page's own.
        updating = 0;
        // The size just committed is normally left out, because its field already shows the exact
        // product; with the aspect kept, both are rewritten from the frame.
        SyncFromFrame(field != kWidthRel, field != kHeightRel, 1, 1, 1);
        // SyncFromFrame has cleared the guard and reread the remembered sizes, so both are put
        // right: the guard is raised again and the unrounded product replaces the value read from
        // the field.
        updating = 1;
        (field == kWidthRel ? absWidth : absHeight) = product;
      }
      break;
    }
    case kAngleRel:
      absAngle = WrapAngle(absAngle + value);
      WriteField(kAngleAbs, absAngle);
      WriteField(field, 0);
      tool->UpdatePreview(1, 0, 0, 1, 1, 0);
      if (!tool->GetHost()->HasOwnerView(1)) {
        // The angle is left out of the refresh because the frame yields just -180 to 180, which
        // would turn 270 into -90. The sum is kept aside since SyncFromFrame rereads absAngle from
        // the field with its single decimal.
        const double kept = absAngle;
        updating = 0;
        SyncFromFrame(0, 0, 1, 1, 0);
        updating = 1;
        absAngle = kept;
      }
      break;
    case kLeftAbs: tool->UpdatePreview(0, 1, 1, 1, 1, 1); absLeft = value; break;
    case kTopAbs: tool->UpdatePreview(0, 1, 1, 1, 1, 1); absTop = value; break;
    case kAngleAbs: tool->UpdatePreview(0, 1, 1, 1, 1, 1); absAngle = value; break;
    case kWidthAbs:
    case kHeightAbs:
      tool->UpdatePreview(0, 1, 1, 1, 1, 1);
      if (KeepsAspect()) {
        absWidth = ReadField(kWidthAbs);
        absHeight = ReadField(kHeightAbs);
      } else {
        (field == kWidthAbs ? absWidth : absHeight) = value;
      }
      break;
  }
  updating = 0;
  idle = 1;
}

// Moving the focus away makes the edit send EN_KILLFOCUS, which commits the open change before
// SetFocus returns. The direct call then finds idle set and does nothing; it does the work when
// the edit did not have the focus. Finally the focus goes back so typing can continue.
void PKWTransformDlg::OnEditReturn(int field) {
  HWND edit = edits[field].GetHandle();
  ::SetFocus(m_hWnd);
  CommitEdit(field);
  if (edit) ::SetFocus(edit);
}

// ---- Undo, redo, reset --------------------------------------------------------------------------

void PKWTransformDlg::RestoreState(const _UNDOINFO& state) {
  if (PKTransform* t = target ? target->GetTransform() : nullptr) {
    for (int i = 0; i < 4; ++i) t->MoveCorner(i, state.corners[i], 0);
    t->SetReferencePoint(KxPoint(state.refX, state.refY), state.refMode);
    target->UpdateTransformRecord();
  }
}

// Sizes are shown without their fraction but remembered in full, so a state of 16.5 shows 16 and
// still restores as 16.5.
void PKWTransformDlg::ShowState(const _UNDOINFO& state) {
  updating = 1;
  WriteField(kWidthAbs, std::trunc(state.width));
  WriteField(kHeightAbs, std::trunc(state.height));
  WriteField(kLeftAbs, state.left);
  WriteField(kTopAbs, state.top);
  WriteField(kAngleAbs, state.angle);
  absWidth = state.width;
  absHeight = state.height;
  absLeft = state.left;
  absTop = state.top;
  absAngle = state.angle;
  updating = 0;
}

void PKWTransformDlg::OnUndo() { StepHistory(undoStates, redoStates, undoButton, false); }

void PKWTransformDlg::OnRedo() { StepHistory(redoStates, undoStates, redoButton, true); }

// Undo and redo are the same move with the stacks swapped. With A and B saved and C on screen, an
// undo pushes C for redo, takes B off and shows it, leaving A.
void PKWTransformDlg::StepHistory(std::vector<_UNDOINFO>& from, std::vector<_UNDOINFO>& to, KxWFlatButton& button,
                                  bool redo) {
  PKToolTransform* tool = Tool();
  if (from.empty() || !tool || !GetActivePageDocument()) return;
  // Taking the focus from an edit commits what is pending there. It also makes RecordUndoState
  // read the fields themselves, as none of them has the focus any more.
  if (button.GetHandle()) ::SetFocus(button.GetHandle());
  tool->BeginTransform(nullptr, 0);
  _UNDOINFO current;
  // Must come before RestoreState, or it would capture the restored frame. Passing a record
  // matters as well: with null the call would add an undo step and clear the redo history being
  // used here.
  RecordUndoState(&current);
  to.push_back(current);
  // Copied because pop_back destroys the element.
  const _UNDOINFO state = from.back();
  from.pop_back();
  RestoreState(state);
  tool->UpdatePreview(1, 0, 0, 0, 0, 0);
  if (redo)
    tool->Steps().RedoStep();
  else
    tool->Steps().UndoStep();
  ShowState(state);
  UpdateUndoButtons();
}

void PKWTransformDlg::OnResetClicked() {
  PKToolTransform* tool = Tool();
  if (undoStates.empty() || !tool || !GetActivePageDocument()) return;
  // The oldest state is the frame before the first change. It is copied before RecordUndoState
  // pushes to the same vector, since growth could move the elements. Because that push happens,
  // the reset can itself be undone.
  const _UNDOINFO first = undoStates.front();
  tool->BeginTransform(nullptr, 1);
  if (!tool->GetHost()->HasOwnerView(1)) RecordUndoState(nullptr);
  RestoreState(first);
  tool->UpdatePreview(0, 1, 1, 1, 1, 1);
  tool->RecordResetStep();
  SyncFromFrame(1, 1, 1, 1, 1);
}

void PKWTransformDlg::OnKeepAspectClicked() {
  PKToolTransform* tool = Tool();
  if (!tool || !GetActivePageDocument()) return;
  if (keepAspect.GetHandle()) ::SetFocus(keepAspect.GetHandle());
  const int keep = KeepsAspect();
  tool->SetKeepProportions(keep);
  // Nothing to adjust when the box was cleared or both percentages already agree. A height of zero
  // is excluded because it is the divisor below.
  if (!keep || absWidth == absHeight || !(absHeight > 0.0)) return;
  updating = 1;
  // Opened before the height field is rewritten, so the undo state still holds the old height.
  StartChange();
  WriteField(kHeightAbs, std::trunc(ReadField(kWidthAbs)));
  // The height is brought to the width's percentage. With width 120 and height 80 this is 120 / 80
  // * 100 - 100 = 50, so the height grows by half. absHeight must still hold the old value here
  // and is updated afterwards.
  tool->SetResizeNumeric(0, 0, 0, ReadField(kWidthAbs) / absHeight * 100.0 - 100.0);
  tool->UpdatePreview(0, 1, 1, 1, 1, 1);
  absHeight = ReadField(kHeightAbs);
  idle = 1;
  updating = 0;
}

void PKWTransformDlg::OnKindChanged() {
  PKPageDocument* page = GetActivePageDocument();
  if (!page) return;
  HWND combo = ::GetDlgItem(m_hWnd, kKind);
  if (combo) ::SetFocus(combo);
  const int item = combo ? static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0)) : 0;
  auto* view = dynamic_cast<PKPageEditView*>(PKPageDocument::FindPageEditView(page));
  // CB_GETCURSEL gives -1 when nothing is selected, which would index before the start of the
  // table.
  if (!view || item < 0 || item > 4) return;
  view->transformMode = kKindModes[item];
  if (target) view->SetOverlayPainter(target->BeginTransform(1, 1, 0, nullptr));
}

void PKWTransformDlg::OnFlip(int vertical) {
  PKPageDocument* page = GetActivePageDocument();
  // The command carries no target of its own, so it is sent only while the target is still the
  // page's selection; otherwise a different area could be flipped.
  if (!page || !target || page->GetSelectArea() != target) return;
  if (auto* window = dynamic_cast<PKPageWindow*>(PKPageDocument::FindPageWindow(page)))
    window->ExecuteCommand(vertical ? kFlipVerticalCommand : kFlipHorizontalCommand, 0, nullptr);
}

// ---- Placement ----------------------------------------------------------------------------------

void PKWTransformDlg::RecordPlacement(int kind, const double* values, uint16_t flags) {
  PKToolTransform* tool = Tool();
  if (!tool || !tool->GetHost()->IsRecordingAction()) return;
  switch (kind) {
    case 0: tool->Steps().AddMoveScaleStep(KxPointD(values[0], values[1]), values[2], values[3], 3); break;
    case 1: tool->Steps().AddFitStep(flags, KeepsAspect()); break;
    default: tool->Steps().AddScaleValueStep(static_cast<int>(values[0])); break;
  }
}

// Moves the frame to the given corners as one undoable change. They come in the order top left,
// bottom left, bottom right, top right, which SyncFromFrame relies on when it tells widths from
// heights.
void PKWTransformDlg::PlaceCorners(const KxPointD corners[4], int record) {
  PKToolTransform* tool = Tool();
  PKTransform* t = target ? target->GetTransform() : nullptr;
  PKPageDocument* page = GetActivePageDocument();
  if (!tool || !t || !page) return;
  KxPoint origin;
  if (auto* view = dynamic_cast<PKPageEditView*>(PKPageDocument::FindPageEditView(page)))
    origin = view->GetFrameOrigin(page->GetPageInfo()->GetBaseResolution(), 0);
  // Each corner is rounded first and then made relative to the frame origin: 105.6 with an origin
  // of 20 gives 106 - 20 = 86. Without a view the origin is left at its default.
  KxPoint c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = KxPoint(static_cast<int>(std::lround(corners[i].x)) - origin.x,
                   static_cast<int>(std::lround(corners[i].y)) - origin.y);
  tool->BeginTransform(nullptr, 1);
  if (!tool->GetHost()->HasOwnerView(1)) RecordUndoState(nullptr);
  for (int i = 0; i < 4; ++i) t->MoveCorner(i, c[i], 1);
  target->UpdateTransformRecord();
  tool->UpdatePreview(0, 1, 1, 1, 1, 1);
  SyncFromFrame(1, 1, 1, 1, 0);
  if (!record) return;
  // The recorded step is relative to the initial frame: the offset of corner 0 and the ratio of
  // the diagonals. A frame first 200 wide and now 300 gives a factor of 1.5. An initial frame
  // without width or height has no ratio, so nothing is recorded.
  const KxPoint* placed = t->initialQuad;
  const double placedWidth = placed[2].x - placed[0].x, placedHeight = placed[2].y - placed[0].y;
  if (placedWidth == 0 || placedHeight == 0) return;
  const double values[4] = {ToMillimetres(c[0].x) - ToMillimetres(placed[0].x),
                            ToMillimetres(c[0].y) - ToMillimetres(placed[0].y),
                            (c[2].x - c[0].x) / placedWidth, (c[2].y - c[0].y) / placedHeight};
  RecordPlacement(0, values, 0);
}

// Fits the frame to a rectangle chosen by the flags. Crop marks win over the basic frame, that
// over the panel, and the paper is the fallback. Outer crop wins if both crop flags are set.
void PKWTransformDlg::FitToPaper(uint16_t flags) {
  PKPageDocument* page = GetActivePageDocument();
  if (!Tool() || !page || !page->GetPageInfo()) return;
  const PKPageInfo* info = page->GetPageInfo();
  // The pick helper reads these by reference, so it has to be called after the page info has
  // filled them in.
  int hasLeft = 0, hasRight = 0;
  KxRect left, right;
  auto pick = [&]() -> KxRect {
    // The second rectangle only for the right page of a spread.
    return (flags & kRightPage) && hasRight && hasLeft ? right : (hasLeft ? left : right);
  };
  KxRect reference;
  auto* view = dynamic_cast<PKPageEditView*>(PKPageDocument::FindPageEditView(page));
  if (flags & (kOuterCrop | kInnerCrop)) {
    info->GetPixelRects(100.0, 2, (flags & kOuterCrop) ? 0 : 1, (flags & kOuterCrop) ? 1 : 0, &hasLeft, &left,
                        &hasRight, &right);
    reference = pick();
  } else if (flags & kBasicFrame) {
    info->GetPixelLayout(100.0, 2, &hasLeft, &left, &hasRight, &right);
    reference = pick();
  } else if ((flags & kPanel) && view && view->GetFrameOriginPx(0) != KxPoint()) {
    reference = page->GetFrameRect();
  } else {
    info->GetPixelRects(100.0, 2, 0, 0, &hasLeft, &left, &hasRight, &right);
    reference = pick();
  }
  const KxRectD r = page->MapRectD(KxPoint(reference.left, reference.top), KxPoint(reference.right, reference.bottom), 0);
  const double L = r.left, T = r.top, R = r.right, B = r.bottom;
  double x = L, y = T, w = R - L, h = B - T;
  if (KeepsAspect()) {
    // A selection without width or height cannot keep its aspect: refused.
    if (baseWidth <= 0 || baseHeight <= 0) return;
    const double w0 = baseWidth, h0 = baseHeight;
    // One dimension fills the rectangle and the other follows the aspect. For a 100 by 50
    // selection in a 200 by 300 rectangle, top gives 200 by 100 at the upper edge and bottom the
    // same size at the lower edge. Left and right give 600 by 300, which extends past the opposite
    // side.
    if (flags & kAlignTop) {
      h = w * h0 / w0;
    } else if (flags & kAlignLeft) {
      w = h * w0 / h0;
    } else if (flags & kAlignRight) {
      w = h * w0 / h0;
      x = R - w;
    } else {
      h = w * h0 / w0;
      y = B - h;
    }
  }
  // Written as a negated comparison so that a NaN is refused too.
  if (!(w > 0.0) || !(h > 0.0)) return;
  const KxPointD corners[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
  // PlaceCorners is told not to record, because the fit is recorded here as a rule with its flags
  // and not as fixed numbers.
  PlaceCorners(corners, 0);
  RecordPlacement(1, nullptr, flags);
}

// Scales the initial frame, not the current one, so calling it twice with 2 gives the same size as
// calling it once. The preview scale is multiplied in because the corners are in preview size.
void PKWTransformDlg::ScaleAboutCentre(int ratio) {
  PKToolTransform* tool = Tool();
  PKPageDocument* page = GetActivePageDocument();
  PKImageTransformer* job = page ? page->GetTransformer() : nullptr;
  PKTransform* t = target ? target->GetTransform() : nullptr;
  if (!tool || !job || !t) return;
  const double factor = ratio * job->previewScale;
  // A frame scaled by nothing would vanish: refused.
  if (!(factor > 0.0)) return;
  const KxPoint* s = t->initialQuad;
  // The centre is the average of the corners. With corners at x 0 and 100 and a factor of 2, the
  // centre 50 stays put and the corners go to -50 and 150.
  const int cx = (s[0].x + s[1].x + s[2].x + s[3].x) / 4, cy = (s[0].y + s[1].y + s[2].y + s[3].y) / 4;
  KxPoint c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = KxPoint(static_cast<int>(std::lround(cx + (s[i].x - cx) * factor)),
                   static_cast<int>(std::lround(cy + (s[i].y - cy) * factor)));
  tool->BeginTransform(nullptr, 1);
  if (!tool->GetHost()->HasOwnerView(1)) RecordUndoState(nullptr);
  for (int i = 0; i < 4; ++i) t->MoveCorner(i, c[i], 1);
  target->UpdateTransformRecord();
  tool->UpdatePreview(0, 1, 1, 1, 1, 1);
  SyncFromFrame(1, 1, 1, 1, 0);
  const double value = ratio;
  RecordPlacement(2, &value, 0);
}

// ---- Messages -----------------------------------------------------------------------------------

int PKWTransformDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (message == KxWPopupSlider::kNotify) {
    OnSliderNotify(FieldOfSlider((HWND)lParam), HIWORD(wParam));
    *result = 0;
    return 1;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Edits are recognised by window handle before any id is looked at. This order matters because
    // the codes overlap: 1 means Return from an edit here but is also CBN_SELCHANGE for the combo.
    const int field = FieldOfEdit((HWND)lParam);
    if (field >= 0) {
      if (code == 1)
        OnEditReturn(field);
      else if (code == EN_KILLFOCUS || code == EN_CHANGE)
        OnEditNotify(field, code);
      return 1;
    }
    if (id == kKind && code == CBN_SELCHANGE) {
      OnKindChanged();
      return 1;
    }
    // Ids not listed fall out of the switch and go on to the framework controls and then to the
    // base class.
    if (code == BN_CLICKED) {
      switch (id) {
        case kReset: OnResetClicked(); return 1;
        case kKeepAspect: OnKeepAspectClicked(); return 1;
        case kUndo: OnUndo(); return 1;
        case kRedo: OnRedo(); return 1;
        case kFlipVertical: OnFlip(1); return 1;
        case kFlipHorizontal: OnFlip(0); return 1;
        case kAutoAdjust: OnAutoAdjust(); return 1;
        default: break;
      }
    }
  }
  // The flat buttons draw themselves, and a slider's button opens its slider.
  if (pkReflectToFrameworkControl(m_hWnd, message, wParam, lParam, result)) return 1;
  return PKWPropertyChildDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
