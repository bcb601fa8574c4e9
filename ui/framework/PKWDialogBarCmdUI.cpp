/*
 * Collects enable and check states for one group of controls and applies them in one go. SetGroup
 * chooses the group, Enable and Check mark the states given for it, and Update sends the marked
 * ones to the dialog's controls and clears the marks. States given without a following Update stay
 * pending.
 */
#include "PKWDialogBarCmdUI.h"

#include <strings.h>

#include "win32/user.h"

namespace PKTOOL {

void PKWDialogBarCmdUI::AddControl(HWND control, int group) {
  Record r{};
  r.controlId = control ? ::GetDlgCtrlID(control) : 0;
  r.group = group;
  m_records.Add(r);
}

PKWDialogBarCmdUI::Record* PKWDialogBarCmdUI::Find(unsigned id) {
  for (int i = 0; i < m_records.GetCount(); ++i)
    if ((unsigned)m_records[i].controlId == id) return &m_records[i];
  return nullptr;
}

void PKWDialogBarCmdUI::Enable(unsigned id, int byCommand, int enable) {
  if (!byCommand) return;
  Record* r = Find(id);
  // A control recorded for another group is left alone, even when its id matches.
  if (!r || r->group != m_nGroup) return;
  r->enable = enable ? 1 : 0;
  r->enableSet = 1;
}

void PKWDialogBarCmdUI::Check(unsigned id, int byCommand, int check) {
  if (!byCommand) return;
  Record* r = Find(id);
  if (!r || r->group != m_nGroup) return;
  r->check = check ? 1 : 0;
  r->checkSet = 1;
}

void PKWDialogBarCmdUI::EnableWholeMenu(int enable) {
  if (!m_hDialog) return;
  for (HWND child = ::GetWindow(m_hDialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    Enable((unsigned)::GetDlgCtrlID(child), 1, enable);
}

void PKWDialogBarCmdUI::Update() {
  if (m_hDialog && ::IsWindow(m_hDialog)) {
    for (int i = 0; i < m_records.GetCount(); ++i) {
      const Record& r = m_records[i];
      if (r.group != m_nGroup) continue;
      HWND control = ::GetDlgItem(m_hDialog, r.controlId);
      if (!control) continue;
      if (r.enableSet && (::IsWindowEnabled(control) != 0) != (r.enable != 0)) ::EnableWindow(control, r.enable);
      if (r.checkSet) {
        char cls[16] = "";
        ::GetClassNameA(control, cls, sizeof cls);
        // BM_GETCHECK and BM_SETCHECK are button messages, so other window classes are passed
        // over.
        if (strcasecmp(cls, "BUTTON") == 0) {
          const int checked = ::SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
          if (checked != (r.check != 0)) ::SendMessageA(control, BM_SETCHECK, r.check ? BST_CHECKED : BST_UNCHECKED, 0);
        }
      }
    }
  }
  // Clears the records of all groups, also when there was no dialog to take them.
  for (int i = 0; i < m_records.GetCount(); ++i) {
    Record& r = m_records[i];
    r.enable = r.check = r.enableSet = r.checkSet = 0;
  }
}

}  // namespace PKTOOL
