/*
 * Edits a list of colour sets through a list box. OnInitDialog fills m_sets with copies of the
 * caller's sets, and the button handlers change m_sets and the list box together, so that one
 * index names the same set in both. OnOK replaces the caller's sets with copies of the edited
 * ones. The caller's array must outlive the dialog's use of it, since only its pointer is kept.
 */
#include "PKWColorSettingsPickerSetDlg.h"

#include <memory>

#include "KxString.h"
#include "PKApp.h"
#include "PKColorSet.h"
#include "PKWColorSettingsDlg.h"
#include "PKWGetVariantDlg.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr unsigned kDefaultName = 7002, kNewPrompt = 7012, kRenamePrompt = 7013, kCopyPrompt = 7014;

// The buffer starts zeroed, so an id that fails to load gives an empty string; a text longer than
// 255 bytes is cut.
KxString LoadAppString(unsigned id) {
  char text[256] = {};
  ::LoadStringA(pkAppModule(), id, text, sizeof text);
  return KxString(text);
}

}  // namespace

PKWColorSettingsPickerSetDlg::PKWColorSettingsPickerSetDlg(KxTArray<PKColorSet*>* sets, int index)
    : m_pCallerSets(sets), m_nSelected(index < 0 ? 0 : index) {}

PKWColorSettingsPickerSetDlg::~PKWColorSettingsPickerSetDlg() { pkDeleteColorSets(m_sets); }

const PkDialogTemplate* PKWColorSettingsPickerSetDlg::GetTemplate() {
  static std::unique_ptr<PkDialogTemplate> tpl;
  if (!tpl) {
    tpl = std::make_unique<PkDialogTemplate>();
    // A failed load drops the template object, so the next call tries again instead of returning
    // an unusable one.
    if (!pkLoadDialogTemplate(pkAppModule(), kTemplateId, *tpl)) tpl.reset();
  }
  return tpl.get();
}

int PKWColorSettingsPickerSetDlg::OnInitDialog() {
  // Taken before the default set is added below, because OnOK needs to know whether the caller's
  // own list was empty.
  m_bCallerHadSets = m_pCallerSets->GetCount() > 0;
  pkAppendColorSetCopies(*m_pCallerSets, m_sets);
  if (!m_bCallerHadSets) m_sets.Add(PKWColorSettingsDlg::NewDefaultSet());
  for (PKColorSet* set : m_sets) ::SendDlgItemMessageA(m_hWnd, kListId, LB_ADDSTRING, 0, (LPARAM)set->m_strName.GetStr());
  ::SendDlgItemMessageA(m_hWnd, kListId, LB_SETCURSEL, (WPARAM)m_nSelected, 0);
  return 1;
}

// In a single-selection list the caret entry is the selected one.
int PKWColorSettingsPickerSetDlg::Caret() const {
  const int caret = (int)::SendDlgItemMessageA(m_hWnd, kListId, LB_GETCURSEL, 0, 0);
  return caret >= 0 && caret < m_sets.GetCount() ? caret : -1;
}

bool PKWColorSettingsPickerSetDlg::AskName(unsigned prompt, KxString& name) {
  PKWGetVariantDlg ask;
  ask.title = LoadAppString(prompt);
  ask.name = name;
  if (ask.DoModal(m_hWnd) != IDOK) return false;
  name = ask.name;
  return true;
}

void PKWColorSettingsPickerSetDlg::InsertAt(int index, PKColorSet* set) {
  pkInsertColorSet(m_sets, index, set);
  ::SendDlgItemMessageA(m_hWnd, kListId, LB_INSERTSTRING, (WPARAM)index, (LPARAM)set->m_strName.GetStr());
  ::SendDlgItemMessageA(m_hWnd, kListId, LB_SETCURSEL, (WPARAM)index, 0);
}

void PKWColorSettingsPickerSetDlg::OnNew() {
  KxString name = LoadAppString(kDefaultName);
  if (!AskName(kNewPrompt, name)) return;
  PKColorSet* set = PKWColorSettingsDlg::NewDefaultSet();
  set->m_strName = name;
  const int caret = Caret();
  // With nothing selected the set goes to index 0, which also covers an empty list; otherwise it
  // takes the selected set's place and pushes that one down.
  InsertAt(caret < 0 ? 0 : caret, set);
}

void PKWColorSettingsPickerSetDlg::OnCopy() {
  const int caret = Caret();
  if (caret < 0) return;
  KxString name = m_sets[caret]->m_strName;
  if (!AskName(kCopyPrompt, name)) return;
  auto* copy = new PKColorSet;
  copy->Assign(*m_sets[caret]);
  // Set after Assign, so the typed name stands whatever Assign copies.
  copy->m_strName = name;
  InsertAt(caret, copy);
}

void PKWColorSettingsPickerSetDlg::OnRename() {
  const int caret = Caret();
  if (caret < 0) return;
  KxString name = m_sets[caret]->m_strName;
  if (!AskName(kRenamePrompt, name)) return;
  m_sets[caret]->m_strName = name;
  ::SendDlgItemMessageA(m_hWnd, kListId, LB_DELETESTRING, (WPARAM)caret, 0);
  ::SendDlgItemMessageA(m_hWnd, kListId, LB_INSERTSTRING, (WPARAM)caret, (LPARAM)name.GetStr());
  ::SendDlgItemMessageA(m_hWnd, kListId, LB_SETCURSEL, (WPARAM)caret, 0);
}

void PKWColorSettingsPickerSetDlg::OnDelete() {
  const int caret = Caret();
  if (caret < 0) return;
  delete m_sets[caret];
  m_sets.RemoveAt(caret);
  ::SendDlgItemMessageA(m_hWnd, kListId, LB_DELETESTRING, (WPARAM)caret, 0);
  const int count = m_sets.GetCount();
  // The next set moves into the freed place and is selected, or the new last one if the end was
  // deleted: of three sets, deleting index 2 leaves count 2 and selects 1, deleting index 0
  // selects 0.
  if (count > 0) ::SendDlgItemMessageA(m_hWnd, kListId, LB_SETCURSEL, (WPARAM)(caret < count ? caret : count - 1), 0);
}

int PKWColorSettingsPickerSetDlg::OnOK() {
  pkDeleteColorSets(*m_pCallerSets);
  pkAppendColorSetCopies(m_sets, *m_pCallerSets);
  // A caller's list that was empty at the start gives 0 whatever is selected; otherwise
  // LB_GETCURSEL gives -1 when no set is selected.
  m_nSelected = m_bCallerHadSets ? (int)::SendDlgItemMessageA(m_hWnd, kListId, LB_GETCURSEL, 0, 0) : 0;
  return 1;
}

int PKWColorSettingsPickerSetDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                       LRESULT* result, DWORD mapId) {
  if (mapId || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  switch (LOWORD(wParam)) {
    case kNewId: OnNew(); return 1;
    case kCopyId: OnCopy(); return 1;
    case kRenameId: OnRename(); return 1;
    case kDeleteId: OnDelete(); return 1;
  }
  (void)hwnd;
  (void)lParam;
  (void)result;
  return 0;
}

}  // namespace PKTOOL
