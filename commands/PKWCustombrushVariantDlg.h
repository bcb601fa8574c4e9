// The information dialog of a custom brush setting: the name and icon of
// PKWToolVariantDlg and the brush style. A new setting offers "the current
// settings" (0), a separator, stamp (2), pen (1) and airbrush (3); an existing
// one the three styles. The chosen style's description shows below the list;
// OK is refused while the separator is chosen.
#pragma once

#include <vector>

#include "PKWToolVariantDlg.h"

namespace PKTOOL {

class PKWCustombrushVariantDlg : public PKWToolVariantDlg {
public:
  enum : int { kTemplateId = 954, kStyleListId = 1076, kDescriptionId = 1475 };
  enum : int { kStyleCurrent = 0, kStylePen = 1, kStyleStamp = 2, kStyleAirbrush = 3, kSeparator = -1 };

  // A new setting made in folder (style 0).
  explicit PKWCustombrushVariantDlg(const KxFilePath& folder);
  // An existing setting (style 2 until the caller sets its own).
  PKWCustombrushVariantDlg();

  int OnInitDialog() override;
  int OnOK() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int32_t style;                // in and out
  std::vector<int32_t> styles;  // the values listed, in order

private:
  int SelectedStyle() const;
  void ShowSelection();
};

}  // namespace PKTOOL
