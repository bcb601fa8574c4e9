// The cursor page of the preferences: the drawing cursor of each of the six
// brush tools (its type and, for the arrow, its direction). Every change is
// stored in the working record at once.
#pragma once

#include "PKWPrefChildDlg.h"

namespace PKTOOL {

class PKWPrefCursorDlg : public PKWPrefChildDlg {
public:
  enum : int {
    kTemplateId = 468, kToolId = 1178, kTypeId = 1179, kPreviewId = 1180, kFirstDirectionId = 1181,
    kLastDirectionId = 1188, kSizeBitmapId = 1195,
  };
  static constexpr int kToolCount = 6, kTypeCount = 6;

  explicit PKWPrefCursorDlg(PKAppPreferences* preferences) : PKWPrefChildDlg(preferences, {kTemplateId, 2, 14001}) {}
  ~PKWPrefCursorDlg() override;

  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  void CopySection(const PKAppPreferences& source) override;
  void LoadControls() override;

  // The tool kind of the selected entry of the tool list (15 when none).
  int SelectedToolKind() const;

private:
  void ShowCursor(int type, int direction);
  void OnToolChange();
  void OnTypeChange();
  void OnDirection(int id);

  HCURSOR m_preview = nullptr;
};

}  // namespace PKTOOL
