// The saved sets of an effect line's settings (concentration or stream
// lines): record the settings being edited as a new set, rename or delete a
// set. OK replaces the program's set list by the edited one; Cancel leaves it
// alone. PKWFilterSetRenameDlg asks for the name of a set. User-interface
// thread only.
#pragma once

#include <vector>

#include "KxString.h"
#include "KxWDialogImplT.h"

namespace PKTOOL {

// Data: the settings record (with its Name field); DefaultName: the string
// the numbered default name of a new set is formatted from.
template <typename Data, UINT DefaultName>
class PKWEffectLineSetDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplateId = 693 };
  enum : int { kList = 1360, kRecordButton = 1357, kRenameButton = 1358, kDeleteButton = 1363 };

  // sets: the list OK replaces; current: the settings being edited; start:
  // the entry to select first (0 when negative).
  PKWEffectLineSetDlg(std::vector<Data>& sets, const Data& current, int start);

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The list's operations, as the buttons run them.
  void RecordCurrent();
  void RenameFocused();
  void DeleteFocused();
  // The entry OK chose; -1 with an empty list.
  int GetChosen() const { return m_chosen; }
  const std::vector<Data>& GetWorkingList() const { return m_working; }
  // The number the next default set name takes; it goes up with every
  // request, confirmed or not.
  static int& NameCounter();

protected:
  // The name dialog (a test answers it without a window); 1 on OK.
  virtual int AskName(KxString& name);

private:
  int FocusedEntry() const;

  std::vector<Data>& m_sets;
  const Data& m_current;
  int m_start = 0;
  int m_chosen = -1;
  std::vector<Data> m_working;
};

// The name of a saved set of effect-line settings.
class PKWFilterSetRenameDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : UINT { kTemplateId = 694 };
  enum : int { kNameEdit = 1000 };
  enum : int { kMaxName = 259 };

  explicit PKWFilterSetRenameDlg(const KxString& name) : m_name(name) {}
  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int OnOK() override;
  const KxString& GetName() const { return m_name; }

private:
  KxString m_name;
};

}  // namespace PKTOOL
