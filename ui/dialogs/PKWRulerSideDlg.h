// Lines the selected ruler sides up on the line of the base side: against a
// horizontal base their points move vertically onto it, against any other
// they move horizontally. See PKWRulerAlignDlgBase for the run.
#pragma once

#include "PKWRulerAlignDlgBase.h"

namespace PKTOOL {

class PKWRulerSideDlg : public PKWRulerAlignDlgBase {
public:
  enum : int { kTemplateId = 584 };

  PKWRulerSideDlg();
  ~PKWRulerSideDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;

  // Sets the dialog up for one run on the sides (see the base) and lays them out once.
  void Prepare(const KxTArray<PKLayer*>& layers, const KxTArray<PKRulerObject*>& objects,
               const KxTArray<int>& indices, PKPageEditViewBase* view);

protected:
  void Arrange(int refreshFrames) override;
};

}  // namespace PKTOOL
