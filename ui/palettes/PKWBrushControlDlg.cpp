/*
 * Shows a tab for each brush value the record has and lets its page edit a copy of the matching
 * control. The record's pressure and tilt curves go into the shared PKBrushControlCurves store
 * before the pages are made, and OK copies them back to the record ahead of the controls. A page
 * number picks caption, sources and control, while a tab position counts just the pages that were
 * created. OpenBrushControlDialog finds the brush, runs the dialog and has the brush rebuild its
 * tables after OK.
 */
#include "PKWBrushControlDlg.h"

#include <memory>

#include "KxString.h"
#include "PKBrushControlCurves.h"
#include "PKBrushParam.h"
#include "PKCustombrushParam.h"
#include "PKPalettesTemplates.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolPaletteWindows.h"
#include "PKWToolOptionPalette.h"
#include "kxwWindowState.h"
#include "PKWBrushControlChildDlg.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Tab captions by page: size, opacity, thickness, direction, interval,
// spray range, density.
constexpr uint32_t kCaptions[PKWBrushControlDlg::kPageCount] = {5270, 5272, 5273, 5274, 5275, 5277, 5278};
constexpr uint32_t kSizeSources = kDrivePressure | kDriveTilt | kDriveStrokeSpeed | kDriveRandom;
constexpr uint32_t kPressureOrRandom = kDrivePressure | kDriveRandom;

}  // namespace

// The record is borrowed and has to outlive the dialog. Null is accepted: OnInitDialog then makes
// no pages and OnOK writes nothing.
PKWBrushControlDlg::PKWBrushControlDlg(int firstPage, PKBrushParam* record)
    : m_firstPage(firstPage), m_record(record) {}

PKWBrushControlDlg::~PKWBrushControlDlg() {
  // OnInitDialog releases the pages from their unique_ptr into this list, so they are freed here.
  for (PKWBrushControlChildDlg* page : m_pages) delete page;
}

const PkDialogTemplate* PKWBrushControlDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWBrushControlDlg::BindControls() { RegisterControl(&m_tab, kTab); }

int PKWBrushControlDlg::PageExists(int page, PKBrushParam& record) {
  switch (page) {
    case 0:
    case 1:
    case 2:
    // Page 4 needs both tests to agree, because ControlOfPage reaches the interval through the
    // same cast and would give null for another type.
    case 4: return record.GetToolKind() == kToolKindCustombrush && dynamic_cast<PKCustombrushParam*>(&record);
    case 3: return 1;
    case 5:
    case 6: return (record.GetFlags() & PKBrushParam::kStoreAirbrush) ? 1 : 0;
    default: return 0;
  }
}

uint32_t PKWBrushControlDlg::AllowedSources(int page) {
  switch (page) {
    case 0:
    case 1: return kSizeSources;
    case 3: return kDrivePenDirection | kDriveStrokeDirection | kDriveRandom | kDriveBarrelRotation;
    case 4: return kDriveStrokeSpeed | kDriveRandom;
    default: return kPressureOrRandom;
  }
}

// The result is null for an unknown page and for page 4 of another brush type. Callers ask
// PageExists first and can then dereference it.
PKBrushControlParam* PKWBrushControlDlg::ControlOfPage(int page, PKBrushParam& record) {
  switch (page) {
    case 0: return &record.general.sizeControl;
    case 1: return &record.color.opacityControl;
    case 2: return &record.shape.roundnessControl;
    case 3: return &record.shape.orientationControl;
    case 4: {
      auto* custom = dynamic_cast<PKCustombrushParam*>(&record);
      return custom ? &custom->stroke.intervalControl : nullptr;
    }
    case 5: return &record.airbrush.sprayControl;
    case 6: return &record.airbrush.densityControl;
    default: return nullptr;
  }
}

int PKWBrushControlDlg::OnInitDialog() {
  if (!m_record) return 1;
  // The pages show the shared curves, so both are loaded before the first page is created.
  PKBrushControlCurves::Set(kDrivePressure, m_record->pressureCurve, m_record->pressureCount);
  PKBrushControlCurves::Set(kDriveTilt, m_record->tiltCurve, m_record->tiltCount);
  for (int page = 0; page < kPageCount; ++page) {
    if (!PageExists(page, *m_record)) continue;
    PKBrushControlParam allowed;
    allowed.drive = AllowedSources(page);
    auto made = std::make_unique<PKWBrushControlChildDlg>(page, allowed, *ControlOfPage(page, *m_record));
    // A page that cannot be created is freed by its unique_ptr and gets no tab, which keeps
    // m_pages and the tabs in step.
    if (!made->Create(m_hWnd)) continue;
    KxString caption;
    LoadPalettesString(caption, kCaptions[page]);
    // The position is the number of pages made so far, not the page number. A brush that has just
    // page 3 gets it at position 0.
    const int tab = m_tab.InsertPage(static_cast<int>(m_pages.size()), caption.GetStr(), made->GetHandle());
    m_pages.push_back(made.release());
    // If the requested page does not exist for this brush, no page is selected here.
    if (page == m_firstPage) m_tab.SelectPage(tab);
  }
  m_tab.ShowCurrentPage();
  return 1;
}

PKWBrushControlChildDlg* PKWBrushControlDlg::VisiblePage() const {
  // The selection is a tab position and so indexes m_pages directly; a position outside the list
  // gives null.
  const int current = m_tab.GetCurSel();
  return current >= 0 && current < static_cast<int>(m_pages.size()) ? m_pages[current] : nullptr;
}

int PKWBrushControlDlg::OnOK() {
  if (!m_record) return 1;
  // This check comes before the first write, so a refused OK leaves the record as it was. Hidden
  // pages are not checked again, since a page has to validate before its tab can be left.
  if (PKWBrushControlChildDlg* visible = VisiblePage())
    if (!visible->ValidatePage()) return 0;
  PKBrushControlCurves::CopyOut(*PKBrushControlCurves::Get(kDrivePressure), m_record->pressureCurve,
                                m_record->pressureCount);
  PKBrushControlCurves::CopyOut(*PKBrushControlCurves::Get(kDriveTilt), m_record->tiltCurve, m_record->tiltCount);
  for (PKWBrushControlChildDlg* page : m_pages) {
    // The page first takes its selected source into the working control, which is then copied to
    // the record below.
    page->OnOK();
    // A value the record no longer has is not written.
    if (!PageExists(page->GetPageNumber(), *m_record)) continue;
    ControlOfPage(page->GetPageNumber(), *m_record)->Copy(page->GetWorking());
  }
  return 1;
}

int PKWBrushControlDlg::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result,
                                             DWORD mapId) {
  if (mapId != 0 || message != WM_NOTIFY) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->idFrom != static_cast<UINT_PTR>(kTab)) return 0;
  if (header->code == static_cast<UINT>(TCN_SELCHANGING)) {
    // A page whose controls do not validate keeps its tab.
    PKWBrushControlChildDlg* visible = VisiblePage();
    *result = visible && !visible->ValidatePage() ? TRUE : FALSE;
    return 1;
  }
  if (header->code == static_cast<UINT>(TCN_SELCHANGE)) {
    // The page shown takes the curve another page may have edited
    // (PKWBrushControlChildDlg::OnShowWindow).
    m_tab.SelectPage(m_tab.GetCurSel());
    *result = 0;
    return 1;
  }
  // Other notifications of the tab control are left unhandled.
  return 0;
}

int OpenBrushControlDialog(int page, PKTool* tool) {
  auto* brush = tool ? dynamic_cast<PKBrushParam*>(tool->GetParam()) : nullptr;
  if (!brush) return 0;
  PKWBrushControlDlg dialog(page, brush);
  const int result = static_cast<int>(dialog.DoModal(kxwGetMainWnd()));
  // Any result but OK means the record was not written, so its tables still fit its curves.
  if (result != IDOK) return result;
  brush->BuildPressureTable();
  brush->BuildTiltTable();
  if (PKWToolOptionPalette* palette = PKToolPaletteWindows::OptionPalette()) palette->RefreshViews();
  return result;
}

}  // namespace PKTOOL
