#include "PKLayerCommandScope.h"

#include "PKCommandBase.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"

namespace PKTOOL {

PKLayerCommandScope::PKLayerCommandScope(PKCommandBase& command, PKCommandContext* context, PKPageDocument* page)
    : view(nullptr), list(nullptr), m_command(command) {
  command.OpenUndoContext(context);
  view = PKPageDocument::FindPageEditView(page);
  list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
}

PKLayerCommandScope::~PKLayerCommandScope() { m_command.CloseUndoContext(); }

PKLayer* PKLayerCommandScope::Current() const { return list ? list->GetCurrentLayer() : nullptr; }

}  // namespace PKTOOL
