/*
 * Moves the current layer one place through the active layer array. FindTarget only works out an
 * index and changes nothing; Execute then makes that layer the selected one, sets it as current in
 * both the array and the page, and last tells the view, the page and the palettes. Having nowhere
 * to go still counts as done and answers 1; 0 means there is no page.
 */
#include "PKCommandExtraLayerSelect.h"

#include "PKCommandContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

namespace {

bool IsTemplateText(const PKLayer* layer) {
  return layer->GetTypeCode() == kLayerText && layer->GetRoleKind() == kLayerTemplate;
}

}  // namespace

PKCommandExtraLayerSelect::PKCommandExtraLayerSelect(int32_t number, int upward) : m_upward(upward) {
  SetupFromTable(number, 0, kKindExtra);
}

int PKCommandExtraLayerSelect::IsEnabled() { return pkTopWindowIsPage(); }

int PKCommandExtraLayerSelect::FindTarget(const PKLayerArray& list, int upward) {
  const int current = list.GetCurrentIndex();
  const PKLayer* layer = list.GetCurrentLayer();
  if (!layer || !layer->IsSelected()) return -1;
  const int first = list.First();
  const int top = list.GetCount() - 1;
  if (upward) {
    // With first 1 and top 5, a step up from 5 gives 1 and from 3 gives 4.
    int c = current + 1 > top ? first : current + 1;
    auto skipUp = [&](auto pass) {
      for (int i = c + 1; i <= top; ++i)
        if (!pass(list.GetLayer(i))) return i;
      return c;  // none left: the candidate stays
    };
    if (IsTemplateText(list.GetLayer(c))) c = skipUp(IsTemplateText);
    if (list.GetLayer(c)->IsAttachedRuler()) c = skipUp([](const PKLayer* l) { return l->IsAttachedRuler(); });
    return c;
  }
  int c = current - 1;
  // A drawing layer's own rulers lie below it: the step passes over them.
  if (layer->CanHoldRulers() && c >= first && list.GetLayer(c)->IsAttachedRuler()) {
    // With a drawing layer at 5 and rulers at 4 and 3, i stops at 2 and c becomes 2; if rulers
    // reach down to first, c stays at 4.
    int i = c;
    while (i >= first && list.GetLayer(i)->IsAttachedRuler()) --i;
    if (i >= first) c = i;
  }
  if (c < first) c = top;
  if (IsTemplateText(list.GetLayer(c))) {
    while (c >= first && IsTemplateText(list.GetLayer(c))) --c;
    if (c < first) c = top;
  }
  return c;
}

int PKCommandExtraLayerSelect::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerArray* list = page->GetActiveLayerArray();
  // FindTarget reads the layer at the index it picks, so at least one must exist from First() up.
  if (!list || list->GetCount() <= list->First()) return 1;
  const int target = FindTarget(*list, m_upward);
  if (target < 0) return 1;
  PKLayer* layer = list->GetLayer(target);
  // The target must end up selected, or FindTarget answers -1 on the next step.
  for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);
  layer->SetSelected(1);
  list->SetCurrentLayerByPointer(layer, 0, 0);
  page->SetCurrentLayer(layer);
  if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page)) view->SyncLayerArray();
  page->PushModify();
  pkGetPageServices()->NotifyLayerListChanged(page, 1);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  return 1;
}

}  // namespace PKTOOL
