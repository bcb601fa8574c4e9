// Paste (edit menu): copies of the layer clipboard's layers go into the page
// above the current layer, in the clipboard's order, as new selected layers
// and one undo step. Rulers take the role of the layer they are pasted onto,
// content that would land off the page (or the opened panel) is brought to
// its centre, and folder members keep their folders. The clipboard keeps its
// layers. Answers 1 when layers were inserted.
//
// Paste transparent is the same paste with the clipboard's copied area only:
// white pixels inside it become transparent, and the layers stay where they
// were copied.
#pragma once

#include <vector>

#include "KxPoint.h"
#include "PKCommandBase.h"

namespace PKTOOL {

class PKDoItemMulti;
class PKLayer;
class PKLayerArray;
class PKLayerClipboard;
class PKPageDocument;
class PKPageEditViewBase;

class PKCommandEditPaste : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditPaste;
  PKCommandEditPaste();
  int Execute(PKCommandContext* context) override;

protected:
  explicit PKCommandEditPaste(int transparent);

private:
  // The refusals and the resolution question; 1 to go on.
  int MayPaste(PKLayerClipboard* clipboard, PKPageEditViewBase* view, PKLayerArray* list, double base);
  // Gives pasted rulers the role of the layer they go onto; a change of that
  // layer's settings goes to group. Answers the layer whose setting changed.
  PKLayer* AssignRulerRoles(PKLayerClipboard* clipboard, PKLayerArray* list, PKDoItemMulti* group);
  // Where content lying wholly off the frame is moved to (position units).
  KxPoint CentringOffset(PKLayerClipboard* clipboard, PKPageDocument* page) const;
  // Inserts the copies; pasted receives them, first to last.
  void InsertCopies(PKLayerClipboard* clipboard, PKPageDocument* page, PKPageEditViewBase* view,
                    std::vector<PKLayer*>& pasted, int& relayout);

  int m_transparent;
};

}  // namespace PKTOOL
