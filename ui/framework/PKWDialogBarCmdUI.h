// Command states for the controls of a dialog bar (the main tool bar): each
// control is recorded with the menu group whose update concerns it; an update
// of that group records enable and check states, and Update applies only the
// states that were recorded, so a control the application does not mention
// keeps its state.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "PKCmdUI.h"
#include "win32/base.h"

namespace PKTOOL {

class PKWDialogBarCmdUI : public PKCmdUI {
public:
  struct Record {
    int32_t controlId;
    int32_t group;
    int32_t enable;
    int32_t check;
    int32_t enableSet;
    int32_t checkSet;
  };

  void SetDialog(HWND dialog) { m_hDialog = dialog; }
  void SetGroup(int group) { m_nGroup = group; }
  int GetGroup() const { return m_nGroup; }
  void AddControl(HWND control, int group);

  // By command only (flag 0 is ignored); records for the group being updated.
  void Enable(unsigned id, int byCommand, int enable) override;
  void Check(unsigned id, int byCommand, int check) override;
  void SetText(unsigned, int, const char*) override {}
  // Enable (id, 1, enable) for every child window of the bar.
  void EnableWholeMenu(int enable) override;
  // Applies the recorded states of the current group, then clears every record.
  void Update();

  int GetRecordCount() const { return m_records.GetCount(); }
  const Record& GetRecord(int index) const { return m_records[index]; }

private:
  Record* Find(unsigned id);

  HWND m_hDialog = nullptr;
  int32_t m_nGroup = 0;
  KxTArray<Record> m_records;
};

}  // namespace PKTOOL
