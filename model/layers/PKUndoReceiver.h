// What a crop-mark settings edit needs of the document window that commits
// it: the window hands the finished record to its page's undo manager, which
// owns it from then on.
#pragma once

namespace PKTOOL {

class PKDoItemTombowLayerSetting;

class PKUndoReceiver {
public:
  virtual ~PKUndoReceiver() = default;
  virtual void AddItem(PKDoItemTombowLayerSetting* item) = 0;
};

}  // namespace PKTOOL
