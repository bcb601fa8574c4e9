/*
 * Puts a page's crop-mark geometry back from a record that holds it before and after one edit. The
 * receiver wraps each record in an undo item and hands that item to the page's undo manager. Undo
 * and Redo share Restore and differ only in which copy of the record they read.
 */
#include "PKDoItemTombowSettings.h"

#include "PKDocumentStrings.h"
#include "PKDoItemTombowLayerSetting.h"
#include "PKUndoManager.h"
#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"

namespace PKTOOL {

PKDoItemTombowSettings::PKDoItemTombowSettings(PKPageDocument* doc, PKDoItemTombowLayerSetting* record)
    : PKDoItem(kKindPlain), m_doc(doc), m_record(record) {
  if (record) NameDoItem(*this, record->GetNameId());
}

PKDoItemTombowSettings::~PKDoItemTombowSettings() = default;

// Only the crop-mark settings move; the rest of the page geometry stays.
int PKDoItemTombowSettings::Restore(int after) {
  const PKPageInfo* saved = after ? m_record->GetAfter() : m_record->GetBefore();
  if (!m_doc || !saved) return 0;
  PKPageInfo& page = *m_doc->GetPageInfo();
  page.SetFinishDimensions(saved->GetFinishDimensions());
  page.SetFinishSize(saved->GetFinishWidth(), saved->GetFinishHeight());
  page.SetBleed(saved->GetBleed());
  page.SetFrameSize(saved->GetFrameWidth(), saved->GetFrameHeight());
  page.SetFrameOffset(saved->GetFrameOffset());
  page.SetUnit(saved->GetUnit());
  page.SetMerge(saved->GetMerge(), saved->GetMergeGap());
  // The layer is looked up by id at each restore, so the item holds no layer pointer. If the layer
  // is gone, the page geometry is still restored and the result is 1.
  if (PKLayer* layer = m_doc->GetLayers().FindById(m_record->GetLayerId())) layer->PushModify();
  return 1;
}

int PKDoItemTombowSettings::Undo(PKEditContext*) { return Restore(0); }
int PKDoItemTombowSettings::Redo(PKEditContext*) { return Restore(1); }

void PKPageUndoReceiver::AddItem(PKDoItemTombowLayerSetting* item) {
  // Owns the record from the start, so an early return deletes it.
  std::unique_ptr<PKDoItemTombowLayerSetting> owned(item);
  if (!item || !m_doc || !m_doc->GetUndoManager()) return;
  m_doc->GetUndoManager()->AddItem(new PKDoItemTombowSettings(m_doc, owned.release()), m_view);
}

}  // namespace PKTOOL
