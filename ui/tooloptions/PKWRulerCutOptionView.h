// The ruler-cut tool's options: the horizontal and vertical gaps a cut
// leaves between the two new frames, and the 45-degree direction lock. The
// gaps are the application's preferences shared with the other users of
// the panel gaps: a refresh takes them into the tool, an edit writes both.
#pragma once

#include "KxWEdit.h"
#include "PKOptionViewControls.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKRulerCutParam;

class PKWRulerCutOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 489 };
  enum : int { kHorizontal = 1211, kVertical = 1212, kAngleLock = 1233, kHorizontalPopup = 100, kVerticalPopup = 101 };

  PKWRulerCutOptionView();

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;

  KxWEdit& GapEdit(int vertical) { return vertical ? m_vertical.edit : m_horizontal.edit; }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKRulerCutParam* Param() const;

  PKOptionValueRow m_horizontal, m_vertical;
};

}  // namespace PKTOOL
