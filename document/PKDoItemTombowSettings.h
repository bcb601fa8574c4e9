// The page's undo step for a committed crop-mark settings edit: wraps the
// crop-mark layer's settings record (owned) and puts the page's crop-mark
// geometry back to its state before or after the edit.
#pragma once

#include <memory>

#include "PKDoItem.h"
#include "PKUndoReceiver.h"

namespace PKTOOL {

class PKDoItemTombowLayerSetting;
class PKPageDocument;
class PKPageViewBase;

class PKDoItemTombowSettings : public PKDoItem {
public:
  PKDoItemTombowSettings(PKPageDocument* doc, PKDoItemTombowLayerSetting* record);
  ~PKDoItemTombowSettings() override;

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;

private:
  int Restore(int after);

  PKPageDocument* m_doc;  // not owned
  std::unique_ptr<PKDoItemTombowLayerSetting> m_record;
};

// What a page window gives the crop-mark layer when a settings edit is
// committed: the record goes to the page's undo manager with the view.
class PKPageUndoReceiver : public PKUndoReceiver {
public:
  PKPageUndoReceiver(PKPageDocument* doc, PKPageViewBase* view) : m_doc(doc), m_view(view) {}
  void AddItem(PKDoItemTombowLayerSetting* item) override;

private:
  PKPageDocument* m_doc;  // not owned
  PKPageViewBase* m_view;     // not owned
};

}  // namespace PKTOOL
