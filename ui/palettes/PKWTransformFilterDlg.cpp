/*
 * Fills the rows of filter lists, keeps each row's kind and confirmed values in step with the
 * import job, and renders the placed image again after a change. A change of list selection goes
 * through OnKindChanged; a settings button goes through OpenSettings, which lends the shared
 * dialog to one row, and the dialog's values come back through ApplyRecord. The confirmed record
 * of a row is both what the dialog starts from and what a cancel restores. SetJob has to run
 * before the dialog is initialised for the lists to show the job's kinds.
 */
#include "PKWTransformFilterDlg.h"

#include <algorithm>
#include <iterator>

#include "KxString.h"
#include "PKCommandDialogHost.h"
#include "PKCommandsModule.h"
#include "PKFiltersModule.h"
#include "PKImageTransformer.h"
#include "PKPageView.h"
#include "PKPageViewUpdates.h"
#include "PKPageWindow.h"
#include "PKPalettesTemplates.h"
#include "PKServices.h"
#include "PKWContrastDlg.h"
#include "PKWLevelFilterDlg.h"
#include "PKWPosterizeDlg.h"
#include "PKWToneCurveDlg.h"
#include "win32/user.h"
#include "win32/user_ctl.h"

namespace PKTOOL {

namespace {

// The list texts of the kinds, by kind.
constexpr uint32_t kKindNames[7] = {15424, 15403, 15404, 15406, 15423, 15425, 15405};

// The filter names live with the commands and filters that use them.
KxString KindName(int kind) {
  // Tries the palettes' strings first, then the commands module, then the filters; the result of
  // the last attempt is not checked. The kind indexes the table directly, so it must be 0 to 6.
  KxString text;
  const uint32_t id = kKindNames[kind];
  if (LoadPalettesString(text, id)) return text;
  if (text.LoadStringA(id, 0, pkCommandsModule()) > 0) return text;
  LoadFiltersString(text, id);
  return text;
}

bool HasSettings(int kind) {
  return kind == PKWTransformFilterDlg::kContrast || kind == PKWTransformFilterDlg::kToneCurve ||
         kind == PKWTransformFilterDlg::kPosterize || kind == PKWTransformFilterDlg::kLevels;
}

// The kind's kept dialog with the record loaded into it; null without one.
PKWFilterAdjustDlg* LoadedDialog(int kind, const _ADJUSTPARAM& record) {
  // Each dialog class has its own m_params, so the cast that succeeds decides where the record
  // goes. A missing host or dialog fails all four casts and ends in null.
  PKCommandDialogHost* host = pkServices().commandDialogs;
  PKWFilterAdjustDlg* dialog = host ? host->GetFilterStepDialog(kind) : nullptr;
  if (auto* d = dynamic_cast<PKWContrastDlg*>(dialog)) d->m_params = record;
  else if (auto* d = dynamic_cast<PKWToneCurveDlg*>(dialog)) d->m_params = record;
  else if (auto* d = dynamic_cast<PKWPosterizeDlg*>(dialog)) d->m_params = record;
  else if (auto* d = dynamic_cast<PKWLevelFilterDlg*>(dialog)) d->m_params = record;
  else return nullptr;
  return dialog;
}

}  // namespace

PKWTransformFilterDlg::PKWTransformFilterDlg() { m_nKind = kKindOther; }

PKWTransformFilterDlg::~PKWTransformFilterDlg() {
  // The job may be gone already: nothing is put back into it now.
  job = nullptr;
  LetGoOfSettings();
}

const PkDialogTemplate* PKWTransformFilterDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWTransformFilterDlg::BindControls() {
  // List and button ids alternate: row 3 has its list at 1499 + 6 = 1505 and its button at 1506.
  // ProcessWindowMessage relies on this layout to get the row back.
  for (int row = 0; row < kRows; ++row) {
    RegisterControl(&lists[row], kFirstList + 2 * row);
    RegisterControl(&buttons[row], kFirstButton + 2 * row);
  }
}

int PKWTransformFilterDlg::SameKept(const _ADJUSTPARAM& a, const _ADJUSTPARAM& b) {
  // Arrays are compared over their full length, so a difference in points beyond pointCount also
  // counts as a change.
  return a.brightness == b.brightness && a.contrast == b.contrast && a.reserved1 == b.reserved1 &&
         a.threshold == b.threshold && a.levelsCount == b.levelsCount && a.reserved2 == b.reserved2 &&
         std::equal(std::begin(a.levelInput), std::end(a.levelInput), std::begin(b.levelInput)) &&
         std::equal(std::begin(a.levelOutput), std::end(a.levelOutput), std::begin(b.levelOutput)) &&
         a.reserved3 == b.reserved3 && a.reserved4 == b.reserved4 &&
         std::equal(std::begin(a.reserved5), std::end(a.reserved5), std::begin(b.reserved5)) &&
         a.pointCount == b.pointCount &&
         std::equal(std::begin(a.points), std::end(a.points), std::begin(b.points),
                    [](const _ADJUSTPARAM::Point& p, const _ADJUSTPARAM::Point& q) {
                      return p.x == q.x && p.y == q.y;
                    }) &&
         std::equal(std::begin(a.curve), std::end(a.curve), std::begin(b.curve)) ? 1 : 0;
}

void PKWTransformFilterDlg::SetJob(PKImageTransformer* placing) {
  job = placing;
  // With a null job the kinds and confirmed values read earlier stay as they are.
  if (!job) return;
  for (int row = 0; row < kRows; ++row) {
    int kind = 0;
    job->GetStepParams(row, &kind, &committed[row]);
    kinds[row] = kind;
  }
}

int PKWTransformFilterDlg::OnInitDialog() {
  for (int row = 0; row < kRows; ++row) {
    HWND list = lists[row].GetHandle();
    if (!list) continue;
    // Only the first row offers all seven kinds; the others stop at kPosterize, which gives five
    // entries.
    const int count = row == 0 ? kLevels + 1 : kPosterize + 1;
    for (int kind = 0; kind < count; ++kind)
      ::SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)KindName(kind).GetStr());
    // A kind the row's list doesn't offer is shown as kNone: kLevels (6) in row 2, with five
    // entries, selects item 0. kinds[row] itself is not changed.
    const int kind = kinds[row] >= 0 && kinds[row] < count ? kinds[row] : kNone;
    lists[row].SetCurSel(kind);
    if (HWND button = buttons[row].GetHandle()) ::EnableWindow(button, HasSettings(kind) ? TRUE : FALSE);
  }
  modified = 0;
  return 0;
}

void PKWTransformFilterDlg::Render() {
  if (!job) return;
  // The render comes before the invalidation, so the windows repaint from the new pixels.
  job->Render(1);
  if (PKPageDocument* page = GetActivePageDocument()) UpdatePageViews(page, PageViewUpdate::Invalidate);
}

void PKWTransformFilterDlg::OnKindChanged(int row) {
  if (row < 0 || row >= kRows || !lists[row].GetHandle()) return;
  const int kind = lists[row].GetCurSel();
  if (kind < 0) return;
  if (HWND button = buttons[row].GetHandle()) ::EnableWindow(button, HasSettings(kind) ? TRUE : FALSE);
  // Choosing the same filter again must not reset its values. kNone is let through even when it is
  // already set.
  if (kind != kNone && kind == kinds[row]) return;
  if (!job) {
    kinds[row] = kind;
    return;
  }
  if (kind != kNone) {
    // A new kind starts from nothing: no values and the identity table.
    committed[row] = _ADJUSTPARAM();
    PKPixelFilter::MakeIdentityTable(committed[row].curve);
    // The job and committed[row] get the same record here, because the settings dialog is loaded
    // from committed[row] and a cancel puts it back.
    job->SetStepParams(row, kind, committed[row]);
  } else {
    // Off: the row's values stay in the job.
    int ignored = 0;
    job->GetStepParams(row, &ignored, &committed[row]);
    job->SetStepParams(row, kNone, committed[row]);
  }
  kinds[row] = kind;
  Render();
}

void PKWTransformFilterDlg::OpenSettings(int row) {
  if (!job || row < 0 || row >= kRows || !lists[row].GetHandle()) return;
  const int kind = lists[row].GetCurSel();
  if (!HasSettings(kind)) {
    openRow = -1;
    return;
  }
  // One settings dialog at a time: one still open for this page goes first.
  LetGoOfSettings();
  PKWFilterAdjustDlg* dialog = LoadedDialog(kind, committed[row]);
  if (!dialog) return;
  if (dialog->GetHandle() && ::IsWindow(dialog->GetHandle())) return;  // busy for another client
  dialog->SetClient(this);
  // The row and dialog are noted before Create, so a call to ApplyRecord during creation already
  // finds its row; a failed Create takes all three steps back.
  openRow = row;
  settings = dialog;
  if (!dialog->Create(m_hWnd)) {
    dialog->SetClient(nullptr);
    settings = nullptr;
    openRow = -1;
  }
}

int PKWTransformFilterDlg::ApplyRecord(const _ADJUSTPARAM* record, int preview) {
  const int row = openRow;
  if (!job || row < 0 || row >= kRows) return 0;
  // Stored before the comparison below. If a preview already put a brightness of 20 into the job,
  // confirming 20 renders nothing and returns 0, yet a later cancel must return to 20 and not to
  // the older value.
  if (record && !preview) committed[row] = *record;
  const _ADJUSTPARAM& wanted = record ? *record : committed[row];
  int kind = 0;
  _ADJUSTPARAM current;
  // The kind is taken from the job and written back with the values, so this call changes a row's
  // settings but not its filter.
  job->GetStepParams(row, &kind, &current);
  if (SameKept(current, wanted)) return 0;
  job->SetStepParams(row, kind, wanted);
  Render();
  return 1;
}

void PKWTransformFilterDlg::LetGoOfSettings() {
  PKWFilterAdjustDlg* dialog = settings;
  // Cleared before the window is destroyed: with openRow at -1, a call to ApplyRecord while the
  // dialog closes returns 0 and leaves the job alone.
  settings = nullptr;
  openRow = -1;
  // The dialog is shared, so one that now serves another client must not be closed from here.
  if (!dialog || dialog->GetClient() != this) return;
  // Its window goes while it still knows this page (it enables the palette
  // again then); without a window the attachment alone is dropped.
  if (dialog->GetHandle() && ::IsWindow(dialog->GetHandle())) ::DestroyWindow(dialog->GetHandle());
  if (dialog->GetClient() == this) dialog->SetClient(nullptr);
}

int PKWTransformFilterDlg::OnClose(int) {
  if (closed) return 1;
  closed = 1;
  // A settings dialog still open is cancelled: its row goes back to what
  // was confirmed.
  if (settings && settings->GetClient() == this) ApplyRecord(nullptr, 0);
  LetGoOfSettings();
  return 1;
}

int PKWTransformFilterDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result, DWORD mapId) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id >= kFirstList && id < kFirstList + 2 * kRows) {
      // Integer division gives the row and the remainder tells list from button: id 1506 is offset
      // 7, so row 3 and, being odd, its button. Other notifications from these controls go on to
      // the base class.
      const int row = (id - kFirstList) / 2;
      if ((id - kFirstList) % 2 == 0 && code == CBN_SELCHANGE) {
        OnKindChanged(row);
        modified = 1;
        *result = 0;
        return 1;
      }
      if ((id - kFirstList) % 2 == 1 && code == BN_CLICKED) {
        OpenSettings(row);
        modified = 1;
        *result = 0;
        return 1;
      }
    }
  }
  return PKWPropertyChildDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
