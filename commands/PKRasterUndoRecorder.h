// Records the raster layer edits of one user action (erase or trim by the
// selection) as raster undo items in the action's grouped item: the page
// backs a layer up before it changes, and each edit that altered pixels
// becomes one child of the group.
#pragma once

#include <memory>

#include "PKEditContext.h"
#include "PKRasterEditRecorder.h"

namespace PKTOOL {

class PKDoItemBitmapLayer;
class PKDoItemMulti;
class PKPageDocument;

class PKRasterUndoRecorder : public PKRasterEditRecorder {
public:
  // Neither is owned; both outlive the recorder.
  PKRasterUndoRecorder(PKPageDocument* page, PKDoItemMulti* group);
  ~PKRasterUndoRecorder() override;
  PKRasterUndoRecorder(const PKRasterUndoRecorder&) = delete;
  PKRasterUndoRecorder& operator=(const PKRasterUndoRecorder&) = delete;

  void BackupLayer(PKLayer* layer) override;
  void BeginEdit(PKLayer* layer) override;
  void FinishEdit(PKLayer* layer, const KxRect& changed) override;
  bool AddUndoItem(PKDoItem* item) override;

private:
  PKPageDocument* m_page;
  PKDoItemMulti* m_group;
  PKEditContext m_context;
  std::unique_ptr<PKDoItemBitmapLayer> m_item;  // the open edit; a failed edit leaves it to the destructor
};

}  // namespace PKTOOL
