#include "PKLayerCommandScope.h"

#include "PKCommandBase.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

PKLayerCommandScope::PKLayerCommandScope(PKCommandBase& command, PKCommandContext* context, PKPageDocument* page)
    : view(nullptr), list(nullptr), m_command(command) {
  command.OpenUndoContext(context);
  view = PKPageDocument::FindPageEditView(page);
  list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
}

PKLayerCommandScope::~PKLayerCommandScope() { m_command.CloseUndoContext(); }

PKLayer* PKLayerCommandScope::Current() const { return list ? list->GetCurrentLayer() : nullptr; }

void PKLayerCommandScope::ShowNewLayer(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list,
                                       PKLayer* layer) {
  for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
  layer->SetSelected(1);
  list->SetCurrentLayerByPointer(layer, 0, 0);
  page->SetCurrentLayer(layer);
  if (view) view->SyncLayerArray();
  pkGetPageServices()->NotifyLayerListChanged(page, 1);
  page->BackupLayer(layer);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
}

}  // namespace PKTOOL
