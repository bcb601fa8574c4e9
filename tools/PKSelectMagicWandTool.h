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

  // One search of the wand on the page's selection in the view: from the
  // seed (selection-layer pixels) against the current layer (a folder's
  // members, or with all every layer unless the current one is a mask
  // layer), combined in mode (0 new, 1 add, 2 subtract, 3 intersect), grown
  // by expand pixels; gap and tolerance as the search takes them. The search
  // runs only on a reference that accepts says it takes. 0 without a
  // reference; a failure passes on with the selection partly changed.
  static int Search(PKPageEditView* view, PKPageDocument* page, PKLayer* current, int all, KxPoint seed, int mode,
                    int gap, int expand, int tolerance, int (*accepts)(uint32_t typeCode));

protected:
  int CursorForMode(int mode, int overSelection) const override;

private:
  void Click(PKToolEvent* event);
};

}  // namespace PKTOOL
