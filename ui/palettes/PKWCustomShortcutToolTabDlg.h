// The tool page of the shortcut dialog: the main palette's tool kinds and the
// four drawing colours, each with its plain key. Several tools may share a
// key (a press cycles through them); a tool that takes a key another tool
// uses joins it without a question.
#pragma once

#include <vector>

#include "PKWCustomShortcutTabBaseDlg.h"

namespace PKTOOL {

class PKWCustomShortcutToolTabDlg : public PKWCustomShortcutTabBaseDlg {
public:
  enum : UINT { kTemplate = 952 };
  enum : int { kFirstColorKind = 47, kFirstColorString = 5330, kColorCount = 4, kSeparatorLength = 61 };

  PKWCustomShortcutToolTabDlg();
  ~PKWCustomShortcutToolTabDlg() override;

  void FillCategories() override;
  void FillCommands(int) override {}
  void OnCategoryChosen(int row) override;
  void OnCommandChosen(int) override {}
  void Assign(uint16_t keyCode, int16_t flags) override;
  void ClearKey() override;
  // The tool kinds of the main tool palette, in palette order.
  virtual std::vector<int> GetToolKinds() const;

private:
  int32_t SelectedKind() const;
};

}  // namespace PKTOOL
