// The text tool's one option: whether new text goes into a text folder.
#pragma once

#include "KxWButton.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWTextOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 919 };
  enum : int { kFolderCheck = 1492 };

  PKWTextOptionView() : PKWToolOptionView(kOptionPanelText, kTemplate) {}

  void BindControls() override { RegisterControl(&m_folder, kFolderCheck); }
  void Refresh() override;

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  KxWButton m_folder;
};

}  // namespace PKTOOL
