// The magic wand: one click selects the connected region of similar pixels
// around the clicked point, compared against the current layer, a folder's
// members or every layer as shown; expansion and the combine modes act on the
// found region. The whole click is done at the press.
#pragma once

#include "PKSelectTool.h"

namespace PKTOOL {

class PKSelectMagicWandTool : public PKSelectTool {
public:
  PKSelectMagicWandTool();

  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;

  // The option "all layers", reversed while Ctrl is held.
  int SamplesAllLayers();
  // Layer kinds the wand compares against.
  static int IsAcceptedReference(uint32_t typeCode);
  static int ToleranceByte(int percent) { return percent * 255 / 100; }

protected:
  int CursorForMode(int mode, int overSelection) const override;

private:
  void Click(PKToolEvent* event);
};

}  // namespace PKTOOL
