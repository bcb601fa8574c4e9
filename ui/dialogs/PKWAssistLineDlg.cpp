/*
 * Edits the degree lines of a vanishing point directly on the ruler, with a saved copy to go back
 * to. SetTarget must run before the dialog opens: it copies the ruler to m_saved and reads the
 * point's values, which OnInitDialog puts into the controls. ProcessWindowMessage sends each
 * change of a control to Apply, which rebuilds the ruler from m_saved and the controls. OnOK
 * repeats that between the two halves of an undo item, while OnCancel only restores m_saved.
 * m_ready is 1 only from the moment the controls are filled until the run ends, and Apply does
 * nothing without it.
 */
#include "PKWAssistLineDlg.h"

#include <memory>

#include "KxString.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKDoItemRuler.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindow.h"
#include "PKRulerLayer.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kUndoName = 17403;
constexpr double kMinInterval = 0.05, kMaxInterval = 30.0, kStep = 1.0, kFallback = 5.0;
constexpr uint32_t kOpaque = 0xFF000000u;

}  // namespace

PKWAssistLineDlg::PKWAssistLineDlg() : m_sliderButton(KxWFlatButton::kPopup) {}

PKWAssistLineDlg::~PKWAssistLineDlg() = default;

const PkDialogTemplate* PKWAssistLineDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWAssistLineDlg::ClearTarget() {
  m_layer = nullptr;
  m_ruler = nullptr;
  m_point = -1;
  m_ready = 0;
  m_targetDocument = nullptr;
}

void PKWAssistLineDlg::SetTarget(PKRulerLayer* layer, PKRulerVanishV3* ruler, int point) {
  m_layer = layer;
  m_ruler = ruler;
  m_point = point;
  m_ready = 0;
  // An invalid point drops the ruler too; Apply, OnOK and OnCancel then leave the page's ruler
  // alone.
  if (!ruler || point < 0 || point >= ruler->GetVanishPointCount()) {
    m_ruler = nullptr;
    return;
  }
  m_saved.CopyFrom(*ruler);
  PKRulerVanishV3::_VANISHPOINTINFO2 p;
  ruler->GetVanishPoint(p, point);
  m_interval = p.assistInterval;
  m_show = p.showAssist;
  m_applyToAll = p.applyToAll;
  m_color = p.assistColor;
}

void PKWAssistLineDlg::BindControls() {
  RegisterControls({{&m_intervalEdit, kIntervalId}, {&m_sliderButton, kSliderButtonId}, {&m_hideRadio, kHideId},
                    {&m_showRadio, kShowId}, {&m_colorButton, kColorId}, {&m_applyToAllBox, kApplyToAllId}});
}

int PKWAssistLineDlg::OnInitDialog() {
  m_intervalEdit.SetRealFormat(kStep, kMaxInterval, kMinInterval, kFallback, 0, "%.2f");
  m_slider.BindEdit(&m_intervalEdit, 2);
  m_sliderButton.SetStyle(KxWFlatButton::kPopup, 0);
  m_sliderButton.SetPopup(&m_slider);
  m_colorButton.SetStyle(KxWFlatButton::kColor, 0);
  m_intervalEdit.SetReal(m_interval, nullptr);
  // The button gets the colour without its alpha byte, and Apply puts it back: 0xFFC0C0C0 goes in
  // as 0x00C0C0C0.
  m_colorButton.SetColor(m_color & 0x00FFFFFFu, 0);
  ::CheckDlgButton(m_hWnd, kHideId, m_show != 1 ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kShowId, m_show == 1 ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, kApplyToAllId, m_applyToAll ? BST_CHECKED : BST_UNCHECKED);
  EnableValueControls(m_show == 1);
  // Set only now, because filling the edit above can raise EN_CHANGE, and Apply would then read
  // controls that are not filled yet.
  m_ready = m_ruler ? 1 : 0;
  return PKWModelessDlg::OnInitDialog();
}

void PKWAssistLineDlg::EnableValueControls(int enable) {
  for (int id : {int(kIntervalId), int(kSliderButtonId), int(kColorId)})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), enable ? TRUE : FALSE);
}

PKPageDocument* PKWAssistLineDlg::TargetDocument() const {
  return m_targetDocument ? m_targetDocument : GetActivePageDocument();
}

void PKWAssistLineDlg::Repaint() {
  if (PKPageDocument* page = TargetDocument()) pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
}

void PKWAssistLineDlg::Apply() {
  if (!m_ruler || !m_ready) return;
  // Each change starts from the ruler as the dialog found it, so that taking
  // back "all points" leaves the other points as they were.
  m_ruler->CopyFrom(m_saved);
  double interval = kFallback;
  m_intervalEdit.GetReal(&interval, 0);
  m_interval = interval;
  m_show = ::IsDlgButtonChecked(m_hWnd, kShowId) == BST_CHECKED ? 1 : 0;
  EnableValueControls(m_show);
  m_applyToAll = ::IsDlgButtonChecked(m_hWnd, kApplyToAllId) == BST_CHECKED ? 1 : 0;
  m_color = uint32_t(m_colorButton.GetColor()) | kOpaque;
  for (int i = 0; i < m_ruler->GetVanishPointCount(); ++i) {
    PKRulerVanishV3::_VANISHPOINTINFO2 p;
    m_ruler->GetVanishPoint(p, i);
    // With three points, m_point 1 and the box off, only point 1 takes the values; points 0 and 2
    // keep what m_saved held, apart from applyToAll, which goes to every point.
    if (m_applyToAll || i == m_point) {
      p.showAssist = m_show;
      p.assistInterval = m_interval;
      p.assistColor = m_color;
    }
    p.applyToAll = m_applyToAll;
    m_ruler->SetVanishPoint(p, i);
  }
  Repaint();
}

int PKWAssistLineDlg::OnOK() {
  if (m_ruler && m_ready) {
    // The ruler already carries the edit, so it goes back first; otherwise SaveBefore would record
    // the changed state and undo would have nothing to take back.
    m_ruler->CopyFrom(m_saved);
    if (PKPageDocument* page = TargetDocument()) {
      auto item = std::make_unique<PKDoItemRuler>();
      KxString name;
      LoadDialogsString(name, kUndoName);
      item->SetName(name.GetStr());
      item->SaveBefore(m_layer, nullptr);
      Apply();
      if (m_layer) m_layer->PushModify();
      // The page takes the item over only when SaveAfter returns nonzero; otherwise unique_ptr
      // deletes it.
      if (item->SaveAfter(m_layer, nullptr)) page->AddUndoItem(item.release(), PKPageDocument::FindPageEditView(page));
    }
  }
  // From here a late change message no longer reaches the ruler.
  m_ready = 0;
  return EndOk();
}

int PKWAssistLineDlg::OnCancel() {
  if (m_ruler && m_ready) m_ruler->CopyFrom(m_saved);
  m_ready = 0;
  Repaint();
  return EndCancel();
}

int PKWAssistLineDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    const bool change = (id == kIntervalId && code == EN_CHANGE) ||
                        ((id == kHideId || id == kShowId || id == kApplyToAllId) && code == BN_CLICKED) ||
                        (id == kColorId && code == KxWFlatButton::kColorChosen);
    if (change) {
      Apply();
      if (result) *result = 0;
      return 1;
    }
  }
  if (PKWModelessDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId)) return 1;
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
