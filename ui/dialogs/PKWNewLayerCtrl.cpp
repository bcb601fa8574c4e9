/*
 * Runs the panel on which a new, merged or converted layer gets its kind, name, resolution, depth,
 * method and threshold. Setup has to run before the window exists: it stores mode and purpose and
 * builds m_kinds, which the kind combo mirrors index by index. OnInitDialog fills the controls;
 * kind and depth changes go through ShowKindControls and SettleMethodArea, which decide what is
 * shown and enabled, before the parent is told. Validate is the way out: it runs the checks, then
 * copies the controls into the members and the vectorizing settings into the shared dialog memory.
 */
#include "PKWNewLayerCtrl.h"

#include <cstdio>

#include "KxAlert.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerDialogMemory.h"
#include "PKLayerKindTable.h"
#include "PKLayerNames.h"
#include "PKLayerProperties.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageWindowBase.h"
#include "PKWVectorizeDlg.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {


constexpr int kSep = PKWNewLayerCtrl::kSeparator;
constexpr const char kSeparatorText[] = "---------------------------";

// Texts of this panel in the library's string table.
constexpr uint32_t kTextUnnamed = 4;
constexpr uint32_t kTextRulerItem = 17100;       // "(尺子)"
constexpr uint32_t kTextRasterFrameItem = 17101;  // "光栅+框线尺"
// Combo entry i shows text 7526 + i, so the list position is the value kept in m_nReduction.
constexpr uint32_t kTextReduction = 7526;         // four methods from here
constexpr uint32_t kTextBinarize = 17110;         // three methods from here
constexpr uint32_t kTextPreviewResolution = 17104, kTextPreviewDepth = 17105;
constexpr uint32_t kTextResolution = 17106, kTextDepth = 17107;

// The children EnableControls visits, in its order.
constexpr int kEnableOrder[] = {
    PKWNewLayerCtrl::kKindId, PKWNewLayerCtrl::kDepthId, PKWNewLayerCtrl::kResolutionId,
    PKWNewLayerCtrl::kNameId, PKWNewLayerCtrl::kDraftId, PKWNewLayerCtrl::kFinishedId,
    PKWNewLayerCtrl::kResolutionLabelId, PKWNewLayerCtrl::kDepthLabelId, PKWNewLayerCtrl::kReductionId,
    PKWNewLayerCtrl::kBinarizeId, PKWNewLayerCtrl::kThresholdId, PKWNewLayerCtrl::kThresholdButtonId,
    PKWNewLayerCtrl::kReductionLabelId, PKWNewLayerCtrl::kBinarizeLabelId, PKWNewLayerCtrl::kThresholdLabelId,
    PKWNewLayerCtrl::kVectorizeId,
};

PKPageEditViewBase* ActiveView() { return PKPageWindowBase::GetActiveEditView(); }

// Member layers of the panel frame opened in the view; null without one.
PKLayerArray* OpenedFrameLayers(PKPageEditViewBase* view) {
  PKLayer* frame = view ? view->GetOpenedFrame() : nullptr;
  return frame ? frame->GetChildArray() : nullptr;
}

// One row of the tables below: the key, the kind selected at first and the combo entries in order.
// The rows are at namespace scope, which keeps the arrays behind the initializer lists alive as
// long as the program runs.
struct KindListRow {
  int mode, purpose, defaultKind;
  std::initializer_list<int> kinds;
};

constexpr int kRasterV3 = kUiKindRasterV3, kVector = kUiKindVector, kTone = kUiKindTone, kReverse = kUiKindReverse,
              kFolder = kUiKindFolder, kTextFolder = kUiKindTextFolder, kSelectArea = kUiKindSelectArea,
              kRuler = kUiKindRuler, kFrameLine = kUiKindFrameLine, kGuide = kUiKindGuide, kMask = kUiKindMask,
              kTemplate = kUiKindTemplate;
// Searched by mode, but BuildKindList also takes row 7 by its index as the fallback, so a row
// inserted before it would change what unknown modes offer.
const KindListRow kModeLists[] = {
    {0, 0, kRasterV3,
     {kRasterV3, kVector, kTone, kSep, kReverse, kSep, kFolder, kTextFolder, kSep, kSelectArea, kSep, kRuler,
      kFrameLine, kSep, kGuide, kSep, kMask}},
    {1, 0, kRasterV3, {kRasterV3, kTemplate}},
    {2, 0, kRasterV3, {kRasterV3, kVector}},
    {3, 0, kSelectArea, {kSelectArea}},
    {4, 0, kRuler, {kRuler, kFrameLine}},
    {5, 0, kRasterV3, {kRasterV3, kVector, kReverse, kTone, kSelectArea}},
    {6, 0, kRasterV3, {kRasterV3, kVector, kReverse, kTone, kSelectArea}},
    {7, 0, kRasterV3, {kRasterV3}},
    {8, 0, kRasterV3, {kRasterV3, kTemplate}},
};
// Searched by purpose, and only in mode 0 with a purpose other than 0. As in the mode table, each
// default kind is also an entry of its row, so FindKindItem can find it.
const KindListRow kPurposeLists[] = {
    {0, 1, kRasterV3, {kRasterV3, kVector, kSep, kFrameLine, kReverse, kSep, kFolder, kTextFolder}},
    {0, 2, kMask, {kMask}},
    {0, 3, kSelectArea, {kSelectArea}},
    {0, 4, kRuler, {kRuler, kFrameLine}},
    {0, 5, kGuide, {kGuide}},
    {0, 6, kRasterV3, {kRasterV3, kVector, kSep, kFrameLine, kReverse, kSep, kFolder, kTextFolder, kSep, kRuler}},
    {0, 7, kMask, {kMask, kSep, kRuler}},
    {0, 8, kSelectArea, {kSelectArea, kSep, kRuler}},
};

}  // namespace

// Sets only the vectorizing values and silences Notify. Setup still has to follow before the
// window is created, and it replaces the vectorizing values with the remembered ones.
PKWNewLayerCtrl::PKWNewLayerCtrl() {
  m_dVectorizeWidth = 2.0;
  m_nVectorizeCorrection = 4;
  m_bVectorizeWhite = 0;
  m_bNotify = 0;
}

PKWNewLayerCtrl::PKWNewLayerCtrl(const KxLength& width, const KxLength& height, int32_t resolutionLimit,
                                 int16_t mode, int32_t purpose) {
  Setup(width, height, resolutionLimit, mode, purpose);
}

PKWNewLayerCtrl::~PKWNewLayerCtrl() = default;

const PkDialogTemplate* PKWNewLayerCtrl::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

// Puts the panel back to its starting values. It clears the name and the preset flag, so a caller
// that wants either has to set them after this call and before the window is created.
void PKWNewLayerCtrl::Setup(const KxLength& width, const KxLength& height, int32_t resolutionLimit, int16_t mode,
                            int32_t purpose) {
  // 1.
  m_width = width;
  m_height = height;
  m_nResolutionLimit = resolutionLimit;
  m_nMode = mode;
  m_nPurpose = purpose;
  m_nResolution = static_cast<int32_t>(pkGetAppHost()->GetPageResolutionStandard());
  m_nDepth = 1;
  m_bDraft = 0;
  m_nThreshold = 127;
  m_nReduction = 3;
  // Binarizing methods are kept as 100 plus the combo position: 100 is the first entry, 102 the
  // third.
  m_nBinarize = 100;
  m_strName.Empty();
  m_bUsePreset = 0;
  // 2.
  BuildKindList();
  // Has to follow BuildKindList, which sets m_nKind. OnKindChanged compares both kind and type
  // code to tell a real change.
  m_nTypeCode = LayerTypeFromItem(m_nKind);
  // 3.
  const PKLayerDialogMemory& memory = pkLayerDialogMemory();
  m_dVectorizeWidth = memory.vectorizeWidth;
  m_nVectorizeCorrection = memory.vectorizeCorrection;
  m_bVectorizeWhite = memory.vectorizeWhite;
}

// Fills m_kinds and m_nKind from one table row. The search loops don't stop at a match, so if two
// rows had the same key the later one would win; at present each key occurs once.
void PKWNewLayerCtrl::BuildKindList() {
  m_kinds.SetSize(0);
  const KindListRow* row = nullptr;
  if (m_nMode == 0 && m_nPurpose != 0) {
    for (const KindListRow& r : kPurposeLists)
      if (r.purpose == m_nPurpose) row = &r;
  } else {
    for (const KindListRow& r : kModeLists)
      if (r.mode == m_nMode) row = &r;
  }
  if (!row) row = &kModeLists[7];  // any other mode: merge into a raster layer
  for (int kind : row->kinds) m_kinds.Add(kind);
  m_nKind = row->defaultKind;
  // Two entries depend on the active view: a mask is offered inside an opened frame that has none
  // yet, and a ruler when the current layer is a vector layer. Without a view the list stays as
  // the table gave it.
  if (m_nMode == 5 || m_nMode == 6) {
    PKPageEditViewBase* view = ActiveView();
    if (!view) return;
    PKLayerArray* frameLayers = OpenedFrameLayers(view);
    if (frameLayers && frameLayers->CountByType(kLayerMask) == 0) m_kinds.Add(kUiKindMask);
    PKLayer* current = view->GetCurrentLayer();
    if (current && current->GetTypeCode() == kLayerVector) m_kinds.Add(kUiKindRuler);
  }
}

uint32_t PKWNewLayerCtrl::LayerTypeFromItem(int32_t kind) { return GetNewLayerType(kind); }

// Gives the position in m_kinds, which is also the combo position. The separator and a kind that
// isn't listed both give 0, so the result alone doesn't tell whether the kind was found.
int PKWNewLayerCtrl::FindKindItem(int32_t kind) const {
  if (kind == kSeparator) return 0;
  for (int i = 0; i < m_kinds.GetCount(); ++i)
    if (m_kinds[i] == kind) return i;
  return 0;
}

// Asks for the kind's choices under the same resolution limit that is used to fill the combo, and
// returns the position of the match. Without a match the answer is 0, which selects the first
// entry.
int PKWNewLayerCtrl::FindResolutionItem(int32_t kind, int32_t resolution) const {
  PKLayerKindChoice choices[4];
  const int n = GetLayerKindChoices(kind, m_nResolutionLimit, choices, 4);
  for (int i = 0; i < n; ++i)
    if (choices[i].resolution == resolution) return i;
  return 0;
}

// Works like FindResolutionItem: a depth the kind doesn't offer falls back to the first entry.
int PKWNewLayerCtrl::FindDepthItem(int32_t kind, int32_t depth) const {
  int depths[3] = {};
  const int n = GetLayerKindDepths(kind, depths);
  for (int i = 0; i < n; ++i)
    if (depths[i] == depth) return i;
  return 0;
}

void PKWNewLayerCtrl::BindControls() {
  RegisterControls({{&m_name, kNameId}, {&m_kindList, kKindId}, {&m_threshold, kThresholdId},
                    {&m_thresholdButton, kThresholdButtonId}});
  m_threshold.m_bValidateEnabled = 0;
}

// Makes the arrow keys skip separators. With raster, vector, tone, separator, reverse and tone
// chosen (2), Down finds a separator at 3 and settles on 4. The selection is then moved silently
// to 3, and returning 0 lets the list make the last step to 4 itself, so the usual change
// notification still comes. Returning 1 swallows the key when there is no entry to go to.
int PKWNewLayerCtrl::KindList::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                                     DWORD mapId) {
  if (mapId != 0 || message != WM_KEYDOWN || (wParam != VK_UP && wParam != VK_DOWN)) return 0;
  const int step = wParam == VK_DOWN ? 1 : -1;
  const int current = static_cast<int>(::SendMessageA(hwnd, CB_GETCURSEL, 0, 0));
  int target = current + step;
  while (target >= 0 && target < m_kinds.GetCount() && m_kinds[target] == kSeparator) target += step;
  if (target < 0 || target >= m_kinds.GetCount()) {
    *result = 0;  // only separators that way: the choice stays
    return 1;
  }
  // The list's own step, with its notification, goes from just before the target.
  if (target - step != current) ::SendMessageA(hwnd, CB_SETCURSEL, static_cast<WPARAM>(target - step), 0);
  return 0;
}

void PKWNewLayerCtrl::Enable(int id, bool on) const { ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE); }

void PKWNewLayerCtrl::Show(int id, bool on) const { ::ShowWindow(::GetDlgItem(m_hWnd, id), on ? SW_SHOWNA : SW_HIDE); }

int PKWNewLayerCtrl::OnInitDialog() {
  HWND h = m_hWnd;
  // 1.
  HWND kinds = ::GetDlgItem(h, kKindId);
  // Separators are added as strings too, which keeps combo positions equal to m_kinds positions.
  // The purposes that give the ruler and the frame line another label are tested again in
  // ProposeName, so a change here belongs there as well.
  for (int i = 0; i < m_kinds.GetCount(); ++i) {
    const int kind = m_kinds[i];
    KxString label;
    if (kind == kSeparator) label = kSeparatorText;
    else if (kind == kUiKindRuler && m_nMode == 0 && m_nPurpose >= 6 && m_nPurpose <= 8)
      LoadDialogsString(label, kTextRulerItem);
    else if (kind == kUiKindFrameLine && m_nMode == 0 && (m_nPurpose == 1 || m_nPurpose == 6))
      LoadDialogsString(label, kTextRasterFrameItem);
    else GetUiKindName(label, kind);
    ::SendMessageA(kinds, CB_ADDSTRING, 0, (LPARAM)label.GetStr());
  }
  const int kindItem = FindKindItem(m_nKind);
  ::SendMessageA(kinds, CB_SETCURSEL, (WPARAM)kindItem, 0);
  m_nTypeCode = LayerTypeFromItem(m_nKind);
  // 2.
  m_threshold.SetRealFormat(0.0, 255.0, 0.0, 127.0, 0, "%d");
  m_thresholdSlider.BindEdit(&m_threshold, 0);
  m_thresholdButton.SetPopup(&m_thresholdSlider);
  // 3.
  HWND reduction = ::GetDlgItem(h, kReductionId);
  for (uint32_t i = 0; i < 4; ++i) {
    KxString text;
    LoadDialogsString(text, kTextReduction + i);
    ::SendMessageA(reduction, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  ::SendMessageA(reduction, CB_SETCURSEL, (WPARAM)m_nReduction, 0);
  // 4.
  HWND binarize = ::GetDlgItem(h, kBinarizeId);
  // The first entry is chosen for now. With a preset, ShowKindControls then selects m_nBinarize -
  // 100, so 101 gives entry 1.
  for (uint32_t i = 0; i < (m_nMode == 8 ? 2u : 3u); ++i) {
    KxString text;
    LoadDialogsString(text, kTextBinarize + i);
    ::SendMessageA(binarize, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  ::SendMessageA(binarize, CB_SETCURSEL, 0, 0);
  // 5.
  m_threshold.SetInt(m_nThreshold);
  // 6.
  ShowKindControls(kindItem, m_bUsePreset == 1 ? 0 : 1);
  // 7.
  ::SetFocus(m_name.GetHandle());
  Show(kVectorizeId, m_nMode >= 2 && m_nMode <= 7);
  // 8.
  char text[256] = "";
  ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
  // The text now in the edit counts as the proposal. Up to here ProposeName wrote the edit without
  // comparing; from m_bInitialized on it replaces only text that still equals m_strProposed.
  m_strProposed = text;
  m_bInitialized = 1;
  // Turned on at the end, because Notify sends nothing while this is 0.
  m_bNotify = 1;
  return 0;  // the focus is set
}

// Finds a name for the kind and puts it into the edit. A name given by the caller comes first,
// then the special texts, then the name stored for the kind. If "A" was proposed and the edit
// still says "A", a change of kind replaces it; if it says "B", the edit and m_strProposed both
// stay.
void PKWNewLayerCtrl::ProposeName(int32_t kind) {
  const PKAppHost* app = pkGetAppHost();
  KxString proposal;
  const bool given = !m_strName.IsEmpty();
  if (given) {
    proposal = m_strName;
  } else if (kind == kUiKindTone) {
    LoadDialogsString(proposal, kTextUnnamed);
  } else if (kind == kUiKindFrameLine && m_nMode == 0 && (m_nPurpose == 1 || m_nPurpose == 6)) {
    // In these purposes the frame line entry takes the stored name of the raster kind instead of
    // its own.
    PKLayerProperties raster;
    app->CopyLayerKindSettings(raster, kUiKindRasterV3);
    proposal = raster.name;
  } else if (kind == kUiKindRuler && m_nMode == 0 && m_nPurpose >= 6 && m_nPurpose <= 8) {
    LoadDialogsString(proposal, kTextRulerItem);
  } else {
    PKLayerProperties stored;
    app->CopyLayerKindSettings(stored, kind);
    proposal = stored.name;
  }
  // A name the caller gave for a merge or conversion is the layer's own: not renumbered.
  PKPageEditViewBase* view = ActiveView();
  if (view && !(given && m_nMode >= 2 && m_nMode <= 7)) pkMakeUniqueLayerName(view->GetLayerArray(), proposal);
  if (m_bInitialized) {
    char text[256] = "";
    ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
    if (m_strProposed.Compare(text) != 0) return;  // the user typed a name of their own
  }
  ::SetWindowTextA(m_name.GetHandle(), proposal.GetStr());
  m_strProposed = proposal;
}

// The depth is read from the item data, since the entries differ by kind and a position alone says
// nothing. No selection gives 0.
int PKWNewLayerCtrl::SelectedDepth() const {
  HWND list = ::GetDlgItem(m_hWnd, kDepthId);
  const LRESULT i = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (i < 0) return 0;
  return static_cast<int>(::SendMessageA(list, CB_GETITEMDATA, (WPARAM)i, 0));
}

// Here the item data is a pointer to a PKLayerKindChoice and not the number itself. An entry
// without data, like a missing selection, gives 0.
int PKWNewLayerCtrl::SelectedResolution() const {
  HWND list = ::GetDlgItem(m_hWnd, kResolutionId);
  const LRESULT i = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (i < 0) return 0;
  const LRESULT data = ::SendMessageA(list, CB_GETITEMDATA, (WPARAM)i, 0);
  return data && data != CB_ERR ? reinterpret_cast<const PKLayerKindChoice*>(data)->resolution : 0;
}

// A position outside m_kinds is reported as a separator, which Validate refuses.
void PKWNewLayerCtrl::SelectedKind(int32_t& kind) const {
  const LRESULT i = ::SendDlgItemMessageA(m_hWnd, kKindId, CB_GETCURSEL, 0, 0);
  kind = i >= 0 && i < m_kinds.GetCount() ? m_kinds[static_cast<int>(i)] : kSeparator;
}

// Brings the whole panel into line with one kind. With load set, the values stored for the kind
// overwrite the members; without it, the members are kept and written to the controls, as for a
// preset or after a depth change. The order matters: everything is enabled first and then narrowed
// down, and both combos must be filled before SettleMethodArea reads the depth.
void PKWNewLayerCtrl::ShowKindControls(int item, int load) {
  HWND h = m_hWnd;
  static const int kDependents[] = {kNameId, kDraftId, kFinishedId, kResolutionId, kDepthId,
                                    kVectorizeId, kReductionId, kBinarizeId, kThresholdId, kThresholdButtonId};
  // 1.
  const int32_t kind = item >= 0 && item < m_kinds.GetCount() ? m_kinds[item] : kSeparator;
  // A separator or an index out of range locks the dependent controls and stops, so the members
  // and the name stay as they were.
  if (kind == kSeparator) {
    for (int id : kDependents) Enable(id, false);
    return;
  }
  // 2.
  for (int id : kDependents) Enable(id, true);
  PKLayerProperties stored;
  pkGetAppHost()->CopyLayerKindSettings(stored, kind);
  // 3, 4.
  ProposeName(kind);
  HWND resolutions = ::GetDlgItem(h, kResolutionId);
  HWND depths = ::GetDlgItem(h, kDepthId);
  if (load) {
    // 5.
    double resolution = stored.resolution;
    // With a document open, the stored resolution is first moved to the nearest one the document
    // gives, so the combo and m_nResolution get the same value.
    if (PKPageDocument* doc = PKPageWindowBase::GetActiveDocument()) resolution = doc->NearestResolution(resolution);
    PKLayerKindChoice current{};
    current.resolution = static_cast<int32_t>(resolution);
    FillResolutionCombo(resolutions, kind, m_nResolutionLimit, current, 0);
    FillColorDepthCombo(depths, kind, stored.bitDepth);
    m_nDepth = stored.bitDepth;
    m_nReduction = stored.subtractiveMethod;
    m_nResolution = static_cast<int32_t>(resolution);
    // Reaches the edit in step 7, which both branches share. The binarizing method isn't loaded,
    // so a change of kind keeps the one chosen before.
    m_nThreshold = stored.threshold;
    m_bDraft = stored.outputAttribute == 2 ? 1 : 0;
    ::SendDlgItemMessageA(h, kReductionId, CB_SETCURSEL, (WPARAM)m_nReduction, 0);
  } else {
    // 6.
    ::SendDlgItemMessageA(h, kKindId, CB_SETCURSEL, (WPARAM)item, 0);
    PKLayerKindChoice current{};
    current.resolution = m_nResolution;
    FillResolutionCombo(resolutions, kind, m_nResolutionLimit, current, 0);
    FillColorDepthCombo(depths, kind, m_nDepth);
    ::SendMessageA(resolutions, CB_SETCURSEL, (WPARAM)FindResolutionItem(kind, m_nResolution), 0);
    ::SendMessageA(depths, CB_SETCURSEL, (WPARAM)FindDepthItem(kind, m_nDepth), 0);
    ::SendDlgItemMessageA(h, kReductionId, CB_SETCURSEL, (WPARAM)m_nReduction, 0);
    ::SendDlgItemMessageA(h, kBinarizeId, CB_SETCURSEL, (WPARAM)(m_nBinarize - 100), 0);
  }
  // 7.
  m_threshold.SetInt(m_nThreshold);
  // 8.
  const bool resolutionChoice = kind == kUiKindRaster || kind == kUiKindDraft || kind == kUiKindGreyTone ||
                                kind == kUiKindColor || kind == kUiKindTextFolder || kind == kUiKindRasterV3 ||
                                (kind == kUiKindTemplate && m_nMode == 8);
  // The combo is filled for other kinds as well but can't be changed there. A template has a
  // choice of resolution in mode 8 only.
  Enable(kResolutionId, resolutionChoice);
  Enable(kDepthId, kind == kUiKindDraft || kind == kUiKindGroup || kind == kUiKindPanel || kind == kUiKindRasterV3);
  // 9.
  if (kind == kUiKindRasterV3) {
    Enable(kDraftId, true);
    Enable(kFinishedId, true);
    ::CheckRadioButton(h, kDraftId, kFinishedId, m_bDraft ? kDraftId : kFinishedId);
  } else {
    // For these kinds the radio buttons show a fixed answer. m_bDraft isn't changed here, but
    // ReadControls later takes it from the button that is checked.
    Enable(kDraftId, false);
    Enable(kFinishedId, false);
    ::CheckRadioButton(h, kDraftId, kFinishedId, (kind == kUiKindDraft || kind == kUiKindTemplate) ? kDraftId : kFinishedId);
  }
  // 10.
  SettleMethodArea(kind);
  // 11.
  Enable(kVectorizeId, kind == kUiKindVector);
}

// Reduction and binarizing take turns in the panel, and this decides which one shows and whether
// the threshold can be edited. In modes 1 and 8 a raster layer shows reduction at depth 8 and
// binarizing at any other depth, while other layer types show reduction locked. The remaining
// modes show reduction alone, usable at depth 8. The threshold belongs to binarizing entry 0 and
// reduction entry 1: mode 1, raster, depth 1 and entry 0 leave it open.
void PKWNewLayerCtrl::SettleMethodArea(int32_t kind) {
  HWND h = m_hWnd;
  // Comes from the combo and not from m_nDepth, so the depth list must already hold the entries
  // and selection of the new kind.
  const int depth = SelectedDepth();
  const uint32_t type = LayerTypeFromItem(kind);
  const int reductionItem = static_cast<int>(::SendDlgItemMessageA(h, kReductionId, CB_GETCURSEL, 0, 0));
  auto threshold = [this](bool on) {
    Enable(kThresholdId, on);
    Enable(kThresholdButtonId, on);
  };
  if (m_nMode == 1 || m_nMode == 8) {
    if (type != kLayerRasterV3) {
      Show(kReductionId, true);
      Show(kReductionLabelId, true);
      Enable(kReductionId, false);
      Show(kBinarizeId, false);
      Show(kBinarizeLabelId, false);
      threshold(false);
    } else if (depth != 8) {
      Show(kBinarizeId, true);
      Show(kBinarizeLabelId, true);
      Enable(kBinarizeId, true);
      Show(kReductionId, false);
      Show(kReductionLabelId, false);
      threshold(::SendDlgItemMessageA(h, kBinarizeId, CB_GETCURSEL, 0, 0) == 0);
    } else {
      Show(kBinarizeId, false);
      Show(kBinarizeLabelId, false);
      Show(kReductionId, true);
      Show(kReductionLabelId, true);
      // A draft has no choice of reduction: the first entry is selected and locked together with
      // the threshold. m_nReduction isn't changed at this point.
      if (m_bDraft) {
        Enable(kReductionId, false);
        ::SendDlgItemMessageA(h, kReductionId, CB_SETCURSEL, 0, 0);
        threshold(false);
      } else {
        Enable(kReductionId, true);
        threshold(reductionItem == 1);
      }
    }
    // ShowKindControls enables the name on each pass, so mode 8 has to lock it again each time.
    if (m_nMode == 8) Enable(kNameId, false);
    return;
  }
  Show(kBinarizeId, false);
  Show(kBinarizeLabelId, false);
  Show(kReductionId, true);
  Show(kReductionLabelId, true);
  Enable(kReductionId, depth == 8);
  threshold(depth == 8 && reductionItem == 1);
}

// Speaks to the parent as a control would: the panel's id in the low word, the code in the high
// word and the window in lParam. The message is sent, so the parent's handler runs before this
// returns; the change handlers therefore update the panel first and notify last.
void PKWNewLayerCtrl::Notify(WORD code) {
  if (!m_bNotify) return;
  HWND parent = ::GetParent(m_hWnd);
  if (parent)
    ::SendMessageA(parent, WM_COMMAND, MAKELONG(::GetDlgCtrlID(m_hWnd), code), (LPARAM)m_hWnd);
}

void PKWNewLayerCtrl::OnKindChanged() {
  int32_t kind = kSeparator;
  SelectedKind(kind);
  const uint32_t type = LayerTypeFromItem(kind);
  // Choosing the same entry again must not reload the panel, because that would replace the depth,
  // resolution and threshold the user has set with the stored ones. The parent is told in both
  // cases.
  if (kind != m_nKind || type != m_nTypeCode) {
    m_nKind = kind;
    m_nTypeCode = type;
    ShowKindControls(static_cast<int>(::SendDlgItemMessageA(m_hWnd, kKindId, CB_GETCURSEL, 0, 0)), 1);
    if (m_nMode == 0) {
      KxString resolution, depth;
      LoadDialogsString(resolution, kind == kUiKindTextFolder ? kTextPreviewResolution : kTextResolution);
      LoadDialogsString(depth, kind == kUiKindTextFolder ? kTextPreviewDepth : kTextDepth);
      ::SetDlgItemTextA(m_hWnd, kResolutionLabelId, resolution.GetStr());
      ::SetDlgItemTextA(m_hWnd, kDepthLabelId, depth.GetStr());
    }
  }
  Notify(kChangedKind);
}

void PKWNewLayerCtrl::OnDepthChanged() {
  m_nDepth = SelectedDepth();
  // Load is 0 here so that the depth just chosen survives. The call is needed because the depth
  // decides which method combo applies: in mode 1 a raster layer going from 8 to 1 swaps reduction
  // for binarizing.
  ShowKindControls(FindKindItem(m_nKind), 0);
  Notify(kChangedDepth);
}

void PKWNewLayerCtrl::OnReductionChanged() {
  m_nReduction = static_cast<int32_t>(::SendDlgItemMessageA(m_hWnd, kReductionId, CB_GETCURSEL, 0, 0));
  // At other depths reduction doesn't govern the threshold, so its state is left alone.
  if (SelectedDepth() == 8) {
    Enable(kThresholdId, m_nReduction == 1);
    Enable(kThresholdButtonId, m_nReduction == 1);
  }
  Notify(kChangedReduction);
}

void PKWNewLayerCtrl::OnBinarizeChanged() {
  m_nBinarize = 100 + static_cast<int32_t>(::SendDlgItemMessageA(m_hWnd, kBinarizeId, CB_GETCURSEL, 0, 0));
  // The counterpart of OnReductionChanged. Entry 0 is stored as 100 and opens the threshold;
  // entries 1 and 2 become 101 and 102 and lock it.
  if (SelectedDepth() != 8) {
    Enable(kThresholdId, m_nBinarize == 100);
    Enable(kThresholdButtonId, m_nBinarize == 100);
  }
  Notify(kChangedBinarize);
}

void PKWNewLayerCtrl::OnVectorizeSettings() {
  PKWVectorizeDlg dialog;
  dialog.m_dMaxWidth = m_dVectorizeWidth;
  dialog.m_nCorrection = m_nVectorizeCorrection;
  dialog.m_bWhite = m_bVectorizeWhite;
  // Anything but OK drops the dialog's values. Accepted ones stay in this panel's members until
  // Validate succeeds and writes them to the shared memory.
  if (dialog.DoModal(nullptr) != IDOK) return;
  m_dVectorizeWidth = dialog.m_dMaxWidth;
  m_nVectorizeCorrection = dialog.m_nCorrection;
  m_bVectorizeWhite = dialog.m_bWhite;
}

// Copies the controls into the members. Validate calls it after its checks, so a refused panel
// doesn't get this far.
void PKWNewLayerCtrl::ReadControls() {
  SelectedKind(m_nKind);
  m_nTypeCode = LayerTypeFromItem(m_nKind);
  m_nResolution = SelectedResolution();
  m_nDepth = SelectedDepth();
  m_bDraft = ::IsDlgButtonChecked(m_hWnd, kDraftId) == BST_CHECKED ? 1 : 0;
  char text[256] = "";
  ::GetWindowTextA(m_name.GetHandle(), text, sizeof text);
  m_strName = text;
  // Starts from the old value, so a read that writes nothing keeps the threshold as it was.
  int threshold = m_nThreshold;
  m_threshold.GetInt(&threshold, 0);
  m_nThreshold = threshold;
  m_nReduction = static_cast<int32_t>(::SendDlgItemMessageA(m_hWnd, kReductionId, CB_GETCURSEL, 0, 0));
  m_nBinarize = 100 + static_cast<int32_t>(::SendDlgItemMessageA(m_hWnd, kBinarizeId, CB_GETCURSEL, 0, 0));
}

// A mask needs an opened frame that doesn't have one yet; otherwise an alert is shown and 0
// returned. Other types pass, and so does a mask when there is no active view.
int PKWNewLayerCtrl::CheckMask(uint32_t type) {
  PKPageEditViewBase* view = ActiveView();
  if (!view || type != kLayerMask) return 1;
  uint32_t alertId = 0;
  if (!view->GetOpenedFrame()) alertId = kAlertMaskOutsideFrame;
  else if (PKLayerArray* layers = OpenedFrameLayers(view); layers && layers->CountByType(kLayerMask) > 0)
    alertId = kAlertSecondMask;
  if (!alertId) return 1;
  KxAlert alert;
  alert.SetAlertID(alertId, 0);
  alert.doAlert(m_hWnd);
  return 0;
}

// The page at the chosen resolution, at the layer's bytes a pixel and twice
// over for the working copy, held against the image pool's memory. Computed in
// 64 bits: a large page at 1200 dpi in 32 bits a pixel passes 4 GiB.
int PKWNewLayerCtrl::CheckMemory(uint32_t type, int resolution) {
  const PKAppHost* app = pkGetAppHost();
  // Only templates from the low page resolution up and tones from the standard one up are
  // estimated; the rest pass without a question.
  const bool due = (type == kLayerTemplate && resolution >= app->GetPageResolutionLow()) ||
                   (type == kLayerTone && resolution >= app->GetPageResolutionStandard());
  const KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!due || !pool || resolution <= 0) return 1;
  const int64_t w = m_width.GetAsPixel(resolution), h = m_height.GetAsPixel(resolution);
  const int64_t bytesPerPixel = type == kLayerTemplate ? 4 : 1;
  // A template of 6000 by 8000 pixels comes to 6000 * 8000 * 4 * 2 = 384,000,000 bytes, a tone of
  // that size to 96,000,000. Negative sizes count as 0.
  const int64_t estimate = (w > 0 ? w : 0) * (h > 0 ? h : 0) * bytesPerPixel * 2;
  // An estimate equal to the pool's memory already raises the question, and only Yes lets the
  // layer through.
  if (estimate < static_cast<int64_t>(pool->GetPhysicalMemorySize())) return 1;
  KxAlert alert;
  alert.SetAlertID(kAlertLowMemory, 0);
  return alert.doAlert(m_hWnd) == IDYES ? 1 : 0;
}

// Returns 1 when the members hold the final choice. The checks work on values read straight from
// the controls and come before ReadControls, so a refusal leaves the members and the shared memory
// as they were. skipMemoryCheck leaves out only the memory question; the separator and mask checks
// still run.
int PKWNewLayerCtrl::Validate(int skipMemoryCheck) {
  // 1.
  int32_t kind = kSeparator;
  SelectedKind(kind);
  if (kind == kSeparator) return 0;
  // 2.
  const uint32_t type = LayerTypeFromItem(kind);
  const int resolution = SelectedResolution();
  // 3.
  if (!CheckMask(type)) return 0;
  // 4.
  if (!skipMemoryCheck && !CheckMemory(type, resolution)) return 0;
  // 5.
  ReadControls();
  // 6.
  PKLayerDialogMemory& memory = pkLayerDialogMemory();
  memory.vectorizeWidth = m_dVectorizeWidth;
  memory.vectorizeCorrection = m_nVectorizeCorrection;
  memory.vectorizeWhite = m_bVectorizeWhite;
  return 1;
}

// Locks or unlocks the whole panel. Only children that were enabled are noted and later restored,
// so controls locked for the current kind stay locked. Disabling and enabling calls have to
// alternate, since each disabling call starts the list anew.
void PKWNewLayerCtrl::EnableControls(int enable) {
  if (!enable) {
    // Each disabling call remembers afresh what it disabled itself.
    m_disabled.SetSize(0);
    ::EnableWindow(m_hWnd, FALSE);
    for (int id : kEnableOrder) {
      HWND item = ::GetDlgItem(m_hWnd, id);
      if (item && ::IsWindowEnabled(item)) {
        ::EnableWindow(item, FALSE);
        m_disabled.Add(item);
      }
    }
    return;
  }
  ::EnableWindow(m_hWnd, TRUE);
  for (int i = 0; i < m_disabled.GetCount(); ++i) ::EnableWindow(m_disabled[i], TRUE);
  m_disabled.SetSize(0);
}

// Gives 1 while the name or threshold edit has the keyboard, and 0 also when no window has the
// focus.
int PKWNewLayerCtrl::HasEditFocus() const {
  HWND focus = ::GetFocus();
  return focus && (focus == m_name.GetHandle() || focus == m_threshold.GetHandle()) ? 1 : 0;
}

// Resolution entries carry pointers and go through the helper that handles item data; depth
// entries carry plain numbers, so a reset is enough.
void PKWNewLayerCtrl::ClearCombos() {
  ClearComboWithData(::GetDlgItem(m_hWnd, kResolutionId));
  ::SendDlgItemMessageA(m_hWnd, kDepthId, CB_RESETCONTENT, 0, 0);
}

int PKWNewLayerCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId) return 0;
  // The combos still exist at this point, because a parent gets this message before its children
  // are destroyed. Returning 0 lets the destruction go on.
  if (message == WM_DESTROY) {
    ClearCombos();
    return 0;
  }
  // The threshold's popup slider (the panel's only one) closing is a change.
  if (message == KxWPopupSlider::kNotify && (wParam & KxWPopupSlider::kDestroyed)) {
    Notify(kChangedThreshold);
    return 1;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == CBN_SELCHANGE) {
      switch (id) {
        case kKindId: OnKindChanged(); return 1;
        case kDepthId: OnDepthChanged(); return 1;
        case kResolutionId:
          m_nResolution = SelectedResolution();
          Notify(kChangedResolution);
          return 1;
        case kReductionId: OnReductionChanged(); return 1;
        case kBinarizeId: OnBinarizeChanged(); return 1;
        default: break;
      }
    }
    if (id == kThresholdId && code == EN_CHANGE) {
      // The focus test keeps back changes written into the edit while the user is working
      // elsewhere in the panel, such as the value set after a change of kind.
      if (::GetFocus() == m_threshold.GetHandle()) Notify(kChangedThreshold);
      return 1;
    }
    if (id == kVectorizeId && code == BN_CLICKED) {
      OnVectorizeSettings();
      return 1;
    }
  }
  // Messages not taken above, including commands of the panel's other controls, are offered to the
  // framework controls.
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
