// Base of the selection tool steps that the selection tools record while an
// action is recorded: played back, a step redoes the same selection on the
// active page without the tool. A step is named by its mode ("建立 : 选区",
// "追加 : 选区", ...), set again whenever its record is read.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSettingsDataToolSelect;
class PKPageDocument;

class PKCommandToolSelect : public PKCommandBase {
public:
  // Only while the top document window is a page window.
  int IsEnabled() override;
  int HasDialog() override { return 0; }
  void SerializeSettings(KxArchive& ar) override;

  // The step's text from its record's mode.
  void UpdateText();

protected:
  PKCommandToolSelect(int32_t number);
  PKCommandSettingsDataToolSelect* SelectRecord() const;
  // The clear step: the page's selection is cleared as one undo step
  // ("取消选择") when there was one; 1 when it changed.
  static int ClearSelection(PKPageDocument* page);
  // Millimetres to whole pixels of the page's base resolution.
  static int ToPagePixels(const PKPageDocument& page, double mm);
  // Ends a step's change: the selection display restarts and the views
  // repaint.
  static void Refresh(PKPageDocument* page);
  // A step with a shrink mode keeps of the shape just selected what the
  // selection tools' shrink keeps, grown as recorded. A failure leaves the
  // shape as selected and is not passed on.
  static void ApplyShrinkMode(PKPageDocument* page, const PKCommandSettingsDataToolSelect& record);
};

}  // namespace PKTOOL
