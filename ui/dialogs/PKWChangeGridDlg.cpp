/*
 * Edits a grid layer's origin, line interval and divisions live on the layer itself. SetLayer must
 * come before OnInitDialog, because it copies the layer's settings into the edited values and
 * opens the undo step. After that a change in a control runs through ProcessWindowMessage to
 * Preview, which reads the controls and sends them on through Apply. Finish ends the edit with one
 * last Apply, either committing the values just read or sending back the copies OnInitDialog
 * saved. Until m_initialised is set, Preview and Finish leave the grid alone, so filling the
 * controls cannot alter it.
 */
#include "PKWChangeGridDlg.h"

#include <cmath>

#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKDoItem.h"
#include "PKGridLayer.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The origin and the places reach millimetres by different conversions and divisions, which can
// differ in the last digits of a double, so an exact comparison could miss a match.
constexpr double kSamePlace = 1e-8;  // mm

// The five places, in the order the controls are read.
constexpr int kPresetIds[5] = {PKWChangeGridDlg::kTopLeftId, PKWChangeGridDlg::kTopRightId,
                               PKWChangeGridDlg::kCentreId, PKWChangeGridDlg::kBottomLeftId,
                               PKWChangeGridDlg::kBottomRightId};

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

// The page's history, as the grid hands it the finished change.
struct PageUndo : PKGridUndoTarget {
  PKPageDocument* doc;
  explicit PageUndo(PKPageDocument* d) : doc(d) {}
  void AddSettingsUndoItem(PKDoItem* item) override { doc->AddUndoItem(item, PKPageDocument::FindPageEditView(doc)); }
};

}  // namespace

PKWChangeGridDlg::PKWChangeGridDlg()
    : m_intervalButton(KxWFlatButton::kPopup), m_divisionsButton(KxWFlatButton::kPopup) {}

PKWChangeGridDlg::~PKWChangeGridDlg() = default;

const PkDialogTemplate* PKWChangeGridDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWChangeGridDlg::SetLayer(PKGridLayer* layer) {
  m_layer = layer;
  // Cleared until OnInitDialog has run for this layer, so a message arriving early cannot write
  // old control contents into the new grid.
  m_initialised = 0;
  m_changed = 0;
  if (!layer) return;
  if (const PKPageInfo* info = layer->GetPageInfo()) m_pageInfo = *info;
  PKGridSettings settings;
  layer->GetSettings(settings);
  m_originX = settings.originX;
  m_originY = settings.originY;
  m_interval = settings.interval;
  m_divisions = settings.divisions;
  layer->BeginSettingsChange();
}

// Coordinates run right and down from the page's top-left corner, so the bottom places have y = h.
// On a 210 x 297 mm page the centre is (105, 148.5) and the bottom right (210, 297). An unknown id
// gives the top left.
void PKWChangeGridDlg::PresetOrigin(int id, double& x, double& y) const {
  const double w = Mm(m_pageInfo.GetPageWidth()), h = Mm(m_pageInfo.GetPageHeight());
  switch (id) {
    case kTopRightId: x = w, y = 0; break;
    case kCentreId: x = w / 2, y = h / 2; break;
    case kBottomLeftId: x = 0, y = h; break;
    case kBottomRightId: x = w, y = h; break;
    default: x = 0, y = 0; break;
  }
}

void PKWChangeGridDlg::BindControls() {
  RegisterControl(&m_moveOriginBox, kMoveOriginId);
  for (int i = 0; i < 5; ++i) RegisterControl(&m_presets[i], kPresetIds[i]);
  RegisterControl(&m_intervalEdit, kIntervalId);
  RegisterControl(&m_divisionsEdit, kDivisionsId);
}

int PKWChangeGridDlg::OnInitDialog() {
  // The place the origin is at, tried centre first.
  const double x = Mm(m_originX), y = Mm(m_originY);
  // 0 stands for an origin at none of the five places. The radio buttons then start unchecked and
  // disabled and the box is off, so previews carry moveOrigin 0 until the user ticks it.
  int matched = 0;
  for (int id : {kCentreId, kTopLeftId, kTopRightId, kBottomLeftId, kBottomRightId}) {
    double px = 0, py = 0;
    PresetOrigin(id, px, py);
    if (std::fabs(px - x) < kSamePlace && std::fabs(py - y) < kSamePlace) {
      matched = id;
      break;
    }
  }
  for (int id : kPresetIds) ::CheckDlgButton(m_hWnd, id, id == matched ? BST_CHECKED : BST_UNCHECKED);
  m_moveOrigin = matched ? 1 : 0;
  EnablePresets(m_moveOrigin);
  ::CheckDlgButton(m_hWnd, kMoveOriginId, m_moveOrigin ? BST_CHECKED : BST_UNCHECKED);

  const LPARAM font = ::SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
  const double cm = m_interval.GetAs(KxLength::kUnitCentimeter);
  // The upper limit is passed before the lower one: 5.0 and 0.5 cm here, 10 and 1 for the
  // divisions.
  m_intervalEdit.SetRealFormat(1.0, 5.0, 0.5, cm, 0, nullptr);
  m_intervalEdit.SetUnitText("cm");
  m_intervalEdit.SetReal(cm, nullptr);
  m_divisionsEdit.SetRealFormat(0.0, 10.0, 1.0, m_divisions, 0, nullptr);
  m_divisionsEdit.SetInt(m_divisions);
  struct Pair {
    KxWEdit& edit;
    KxWPopupSlider& slider;
    KxWFlatButton& button;
    int id;
  } pairs[] = {{m_intervalEdit, m_intervalSlider, m_intervalButton, kIntervalButtonId},
               {m_divisionsEdit, m_divisionsSlider, m_divisionsButton, kDivisionsButtonId}};
  for (Pair& p : pairs) {
    ::SendMessageA(p.edit.GetHandle(), WM_SETFONT, font, TRUE);
    p.slider.BindEdit(&p.edit, 1);
    // The popup button is a square as high as the edit, set against its right edge. The rectangle
    // is in screen coordinates until it is mapped to the dialog; an edit then at 40..100 across
    // and 20..38 down gets an 18 x 18 button at (100, 20).
    RECT r{};
    ::GetWindowRect(p.edit.GetHandle(), &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const int side = r.bottom - r.top;
    p.button.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, p.id, "", r.right, r.top, side, side);
    p.button.SetPopup(&p.slider);
  }

  m_savedMoveOrigin = m_moveOrigin;
  m_savedOriginX = m_originX;
  m_savedOriginY = m_originY;
  m_savedInterval = m_interval;
  m_savedDivisions = m_divisions;
  m_initialised = 1;
  return 1;
}

void PKWChangeGridDlg::EnablePresets(int enable) {
  for (int id : kPresetIds) ::EnableWindow(::GetDlgItem(m_hWnd, id), enable ? TRUE : FALSE);
}

// With the box off, m_originX and m_originY keep their last values and go to the layer together
// with moveOrigin 0.
void PKWChangeGridDlg::ReadControls() {
  const double base = m_pageInfo.GetBaseResolution();
  m_moveOrigin = ::IsDlgButtonChecked(m_hWnd, kMoveOriginId) == BST_CHECKED ? 1 : 0;
  if (m_moveOrigin) {
    // Bottom right is the fallback and is not tested itself, so it is also taken when no radio
    // button is checked, as when the box is ticked for an origin that matched no place.
    int chosen = kBottomRightId;
    for (int id : {kTopLeftId, kTopRightId, kCentreId, kBottomLeftId})
      if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) {
        chosen = id;
        break;
      }
    double x = 0, y = 0;
    PresetOrigin(chosen, x, y);
    m_originX = KxLength(x, KxLength::kUnitMillimeter, base);
    m_originY = KxLength(y, KxLength::kUnitMillimeter, base);
  }
  // Both edits keep their values inside their ranges, so neither is ever 0.
  double cm = 0;
  m_intervalEdit.GetReal(&cm, 0);
  m_interval = KxLength(cm, KxLength::kUnitCentimeter, base);
  int divisions = 0;
  m_divisionsEdit.GetInt(&divisions, 0);
  m_divisions = divisions;
}

PKPageDocument* PKWChangeGridDlg::TargetDocument() const {
  return m_targetDocument ? m_targetDocument : GetActivePageDocument();
}

// Three combinations are used: commit 0 without a document previews, commit 1 with a document
// keeps the edit, and commit 0 with a document gives it up. Callers check m_layer first, since
// this method relies on it.
void PKWChangeGridDlg::Apply(int moveOrigin, const KxLength& x, const KxLength& y, const KxLength& interval,
                             int divisions, int commit, PKPageDocument* document) {
  PageUndo undo(document);
  PKGridApplyInfo info;
  info.moveOrigin = moveOrigin;
  info.originX = x;
  info.originY = y;
  info.interval = interval;
  info.divisions = divisions;
  info.commit = commit;
  info.page = document ? &undo : nullptr;
  m_layer->ApplySettings(info);
  // The page's views show the grid as it now is.
  if (PKPageDocument* shown = TargetDocument())
    pkGetPageServices()->UpdatePageViews(shown, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
}

void PKWChangeGridDlg::Preview() {
  if (!m_layer || !m_initialised) return;
  ReadControls();
  Apply(m_moveOrigin, m_originX, m_originY, m_interval, m_divisions, 0, nullptr);
  // Stays set until SetChanged or SetLayer clears it, even after Finish has put the old settings
  // back.
  m_changed = 1;
}

void PKWChangeGridDlg::OnMoveOriginClicked() {
  EnablePresets(::IsDlgButtonChecked(m_hWnd, kMoveOriginId) == BST_CHECKED);
  Preview();
}

void PKWChangeGridDlg::Finish(int accept) {
  if (m_finishCount++ > 0 || !m_layer || !m_initialised) return;
  if (accept == 1) {
    ReadControls();
    Apply(m_moveOrigin, m_originX, m_originY, m_interval, m_divisions, 1, TargetDocument());
    return;
  }
  // The origin goes back as well: a preview may have moved it even when the
  // page opened with the origin left alone. Given the page, the grid drops its
  // open undo step.
  Apply(1, m_savedOriginX, m_savedOriginY, m_savedInterval, m_savedDivisions, 0, TargetDocument());
}

int PKWChangeGridDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == kIntervalId || id == kDivisionsId) && code == EN_CHANGE) {
      Preview();
      if (result) *result = 0;
      return 1;
    }
    // The radio ids run from 1220 to 1224 without gaps, the centre being the highest, so one range
    // test covers all five. Renumbering one of them means changing this test.
    if (id >= kTopLeftId && id <= kCentreId && code == BN_CLICKED) {
      Preview();
      if (result) *result = 0;
      return 1;
    }
    if (id == kMoveOriginId && code == BN_CLICKED) {
      OnMoveOriginClicked();
      if (result) *result = 0;
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
