#include "PKWFrameLineChangeDlg.h"

#include "PKAppHost.h"
#include "PKDialogsModule.h"
#include "PKLayerKindTable.h"
#include "PKLayerNames.h"
#include "PKLayerProperties.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKWFrameLineChangeSingleDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kHolderText = 10112;  // "draw into this frame ruler's layer"
constexpr uint32_t kRasterText = 10110;  // "new raster layer"
constexpr uint32_t kVectorText = 10111;  // "new vector layer"

void SelectResolution(HWND h, int id, int kind, int32_t resolution) {
  PKLayerKindChoice current{};
  current.resolution = resolution;
  const double max = pkGetAppHost()->GetPageResolutionStandard();
  FillResolutionCombo(::GetDlgItem(h, id), kind, max, current, 0);
  PKLayerKindChoice choices[4];
  const int n = GetLayerKindChoices(kind, max, choices, 4);
  for (int i = 0; i < n; ++i)
    if (choices[i].resolution == resolution) ::SendDlgItemMessageA(h, id, CB_SETCURSEL, (WPARAM)i, 0);
}

const PKLayerKindChoice* ChosenResolution(HWND h, int id) {
  const LRESULT item = ::SendDlgItemMessageA(h, id, CB_GETCURSEL, 0, 0);
  const LRESULT data = item >= 0 ? ::SendDlgItemMessageA(h, id, CB_GETITEMDATA, (WPARAM)item, 0) : 0;
  return data && data != CB_ERR ? reinterpret_cast<const PKLayerKindChoice*>(data) : nullptr;
}

KxString EditText(const KxWEdit& edit) {
  char text[256] = "";
  ::GetWindowTextA(edit.GetHandle(), text, sizeof text);
  return KxString(text);
}

bool Checked(HWND h, int id) { return ::IsDlgButtonChecked(h, id) == BST_CHECKED; }

void Enable(HWND h, int id, bool on) { ::EnableWindow(::GetDlgItem(h, id), on ? TRUE : FALSE); }

}  // namespace

PKWFrameLineChangeDlg::PKWFrameLineChangeDlg(int32_t pageResolution, int rasterOnly, int holderOffered,
                                             int keepForced)
    : m_rasterOnly(rasterOnly),
      m_holderOffered(holderOffered),
      m_keepForced(keepForced) {
  const PKAppHost* app = pkGetAppHost();
  PKAppHost::FrameBorderDefaults remembered;
  app->GetFrameBorderDefaults(remembered);
  m_single = remembered.frameSingle;
  m_keep = keepForced ? 1 : remembered.leaveLayer;
  m_outputRaster = remembered.outputRaster;
  m_outputRuler = remembered.outputRuler;
  m_outputFrame = remembered.outputFrame;
  PKLayerProperties raster, panel;
  app->CopyLayerKindSettings(raster, kTargetRaster);
  app->CopyLayerKindSettings(panel, kUiKindPanel);
  m_resolution = raster.resolution;
  m_previewResolution = panel.resolution;
  m_previewDepth = panel.bitDepth;
  m_marginMm = app->GetRulerFrameMargin();
  if (rasterOnly) {
    m_outputRaster = 1;
    m_outputRuler = m_outputFrame = 0;
  }
}

PKWFrameLineChangeDlg::~PKWFrameLineChangeDlg() = default;

const PkDialogTemplate* PKWFrameLineChangeDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWFrameLineChangeDlg::BindControls() {
  RegisterControls({{&m_layerNameEdit, kLayerNameId}, {&m_rulerNameEdit, kRulerNameId},
                    {&m_frameNameEdit, kFrameNameId}, {&m_marginEdit, kMarginId}});
  // The names of outputs not asked for may stay empty; OK checks the outputs itself.
  for (KxWEdit* edit : {&m_layerNameEdit, &m_rulerNameEdit, &m_frameNameEdit, &m_marginEdit})
    edit->m_bValidateEnabled = 0;
}

void PKWFrameLineChangeDlg::ProposeName(KxString& name, const KxString& remembered, int kind, int unique) {
  if (!name.IsEmpty()) return;
  name = remembered;
  if (!name.IsEmpty()) return;
  PKLayerProperties stored;
  pkGetAppHost()->CopyLayerKindSettings(stored, kind);
  name = stored.name;
  PKPageEditViewBase* view = PKPageWindowBase::GetActiveEditView();
  if (unique && view) pkMakeUniqueLayerName(view->GetLayerArray(), name);
}

int PKWFrameLineChangeDlg::ChosenTarget() const {
  HWND list = ::GetDlgItem(m_hWnd, kTargetId);
  const LRESULT item = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (item < 0) return kTargetRaster;
  return static_cast<int>(::SendMessageA(list, CB_GETITEMDATA, (WPARAM)item, 0));
}

void PKWFrameLineChangeDlg::EnableAll() const {
  HWND h = m_hWnd;
  if (m_rasterOnly) {
    for (int id : {int(kKeepId), int(kOutputRasterId), int(kOutputRulerId), int(kOutputFrameId), int(kRulerNameId),
                   int(kFrameNameId), int(kPreviewResolutionId), int(kPreviewDepthId), int(kMarginId),
                   int(kMarginButtonId), int(kEachId), int(kSingleId)})
      Enable(h, id, false);
  }
  const bool draw = Checked(h, kOutputRasterId);
  const int target = ChosenTarget();
  Enable(h, kTargetId, draw);
  Enable(h, kLayerNameId, draw && target != kTargetHolder);
  Enable(h, kRasterStaticId, draw && target != kTargetHolder);
  Enable(h, kResolutionId, draw && target == kTargetRaster);
  if (!m_keepForced && !m_rasterOnly) Enable(h, kKeepId, !draw || target != kTargetHolder);
  if (m_rasterOnly) return;
  Enable(h, kRulerNameId, Checked(h, kOutputRulerId));
  const bool panels = Checked(h, kOutputFrameId);
  for (int id : {int(kFrameNameId), int(kPreviewResolutionId), int(kPreviewDepthId), int(kMarginId),
                 int(kMarginButtonId), int(kEachId), int(kSingleId)})
    Enable(h, id, panels);
}

int PKWFrameLineChangeDlg::OnInitDialog() {
  HWND h = m_hWnd;
  HWND list = ::GetDlgItem(h, kTargetId);
  auto add = [&](uint32_t text, int code) {
    KxString label;
    LoadDialogsString(label, text);
    const LRESULT at = ::SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)label.GetStr());
    ::SendMessageA(list, CB_SETITEMDATA, (WPARAM)at, (LPARAM)code);
    if (code == m_target) ::SendMessageA(list, CB_SETCURSEL, (WPARAM)at, 0);
  };
  if (m_holderOffered) add(kHolderText, kTargetHolder);
  add(kRasterText, kTargetRaster);
  add(kVectorText, kTargetVector);
  if (::SendMessageA(list, CB_GETCURSEL, 0, 0) < 0) ::SendMessageA(list, CB_SETCURSEL, 0, 0);

  PKAppHost::FrameBorderDefaults remembered;
  pkGetAppHost()->GetFrameBorderDefaults(remembered);
  ProposeName(m_layerName, remembered.rasterLayerName, ChosenTarget() == kTargetVector ? kUiKindVector : kUiKindRasterV3, 1);
  ProposeName(m_rulerName, remembered.rulerLayerName, kUiKindRuler, 1);
  ProposeName(m_frameName, remembered.frameLayerName, kUiKindPanel, 0);
  ::SetWindowTextA(m_layerNameEdit.GetHandle(), m_layerName.GetStr());
  ::SetWindowTextA(m_rulerNameEdit.GetHandle(), m_rulerName.GetStr());
  ::SetWindowTextA(m_frameNameEdit.GetHandle(), m_frameName.GetStr());

  SelectResolution(h, kResolutionId, kTargetRaster, m_resolution);
  SelectResolution(h, kPreviewResolutionId, kUiKindPanel, m_previewResolution);
  FillColorDepthCombo(::GetDlgItem(h, kPreviewDepthId), kUiKindPanel, m_previewDepth);

  ::CheckDlgButton(h, kOutputRasterId, m_outputRaster ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kOutputRulerId, m_outputRuler ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kOutputFrameId, m_outputFrame ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(h, kKeepId, m_keep || m_keepForced ? BST_CHECKED : BST_UNCHECKED);
  ::CheckRadioButton(h, kEachId, kSingleId, m_single ? kSingleId : kEachId);
  m_marginEdit.SetRealFormat(0.0, 20.0, 0.0, m_marginMm, 0, nullptr);
  m_marginEdit.SetUnitText("mm");
  m_marginEdit.SetInt(m_marginMm);
  pkAttachSliderButton(h, m_marginEdit, m_marginSlider, m_marginButton, kMarginButtonId);
  if (m_keepForced) Enable(h, kKeepId, false);
  EnableAll();
  CenterWindow(nullptr);
  return 1;
}

int PKWFrameLineChangeDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if ((id == kTargetId && HIWORD(wParam) == CBN_SELCHANGE) || id == kOutputRasterId || id == kOutputRulerId ||
        id == kOutputFrameId)
      EnableAll();
  }
  // The resolution lists own their items' records.
  if (message == WM_DESTROY) {
    ClearComboWithData(::GetDlgItem(hwnd, kResolutionId));
    ClearComboWithData(::GetDlgItem(hwnd, kPreviewResolutionId));
  }
  return KxWDialogImplT<KxWindow>::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

int PKWFrameLineChangeDlg::OnOK() {
  HWND h = m_hWnd;
  const int raster = Checked(h, kOutputRasterId), ruler = Checked(h, kOutputRulerId),
            frame = Checked(h, kOutputFrameId);
  // Nothing to make: the dialog stays open and says nothing.
  if (!raster && !ruler && !frame) return 0;
  m_target = ChosenTarget();
  if (m_target == kTargetVector) {
    m_resolution = static_cast<int32_t>(pkGetAppHost()->GetPageResolution());
    m_resolutionUnit = 2;
  } else if (const PKLayerKindChoice* c = ChosenResolution(h, kResolutionId)) {
    m_resolution = c->resolution;
  }
  if (const PKLayerKindChoice* c = ChosenResolution(h, kPreviewResolutionId)) m_previewResolution = c->resolution;
  const LRESULT depth = ::SendDlgItemMessageA(h, kPreviewDepthId, CB_GETCURSEL, 0, 0);
  if (depth >= 0)
    m_previewDepth = static_cast<int32_t>(::SendDlgItemMessageA(h, kPreviewDepthId, CB_GETITEMDATA, (WPARAM)depth, 0));
  m_layerName = EditText(m_layerNameEdit);
  m_rulerName = EditText(m_rulerNameEdit);
  m_frameName = EditText(m_frameNameEdit);
  m_outputRaster = raster;
  m_outputRuler = ruler;
  m_outputFrame = frame;
  m_keep = m_keepForced || Checked(h, kKeepId) ? 1 : 0;
  m_single = Checked(h, kSingleId) ? 1 : 0;
  int margin = m_marginMm;
  m_marginEdit.GetInt(&margin, 1);
  m_marginMm = margin;

  PKAppHost::FrameBorderDefaults remembered;
  remembered.rasterLayerName = m_layerName;
  remembered.rulerLayerName = m_rulerName;
  remembered.frameLayerName = m_frameName;
  remembered.frameSingle = m_single;
  remembered.leaveLayer = m_keep;
  remembered.outputRaster = m_outputRaster;
  remembered.outputRuler = m_outputRuler;
  remembered.outputFrame = m_outputFrame;
  pkGetAppHost()->SetFrameBorderDefaults(remembered);
  return KxWDialogImplT<KxWindow>::OnOK();
}

}  // namespace PKTOOL
