// The editor of the colour set list: new, copied, renamed and deleted sets.
// It edits private copies; on OK the caller's list takes copies of them and
// the selected index is readable, on Cancel the caller's list is untouched.
#pragma once

#include "KxTArray.h"
#include "KxWDialogImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKColorSet;

class PKWColorSettingsPickerSetDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int { kTemplateId = 902, kListId = 1482, kNewId = 1470, kCopyId = 1469, kRenameId = 1468, kDeleteId = 1467 };

  PKWColorSettingsPickerSetDlg(KxTArray<PKColorSet*>* sets, int index);
  ~PKWColorSettingsPickerSetDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int GetSelectedIndex() const { return m_nSelected; }
  const KxTArray<PKColorSet*>& GetPrivateSets() const { return m_sets; }

private:
  void OnNew();
  void OnCopy();
  void OnRename();
  void OnDelete();
  // Asks for a name with the prompt string; false on cancel.
  bool AskName(unsigned prompt, KxString& name);
  int Caret() const;
  void InsertAt(int index, PKColorSet* set);

  KxTArray<PKColorSet*>* m_pCallerSets;
  KxTArray<PKColorSet*> m_sets;
  int32_t m_nSelected;
  int32_t m_bCallerHadSets = 0;
};

}  // namespace PKTOOL
