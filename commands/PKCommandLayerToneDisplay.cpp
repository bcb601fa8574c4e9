#include "PKCommandLayerToneDisplay.h"

#include <memory>

#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandFactory.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKLayer.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"

namespace PKTOOL {

PKCommandLayerToneDisplay::PKCommandLayerToneDisplay(int32_t number, int32_t area, int32_t value)
    : m_area(area), m_value(value) {
  SetupFromTable(number);
}

int PKCommandLayerToneDisplay::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayer* entered = view ? view->enteredGroup : nullptr;
  PKLayerArray* list = entered && entered->GetChildArray() ? entered->GetChildArray() : &page->GetLayers();

  auto group = std::make_unique<PKDoItemMulti>();
  KxString name;
  LoadCommandString(name, 17623);
  group->SetName(name.GetStr());
  if (m_area)
    page->ApplyToneMask(m_value, list, group.get());
  else
    page->ApplyToneDisplayMode(m_value, list, group.get());
  if (group->HasChildren()) {
    page->AddUndoItem(group.release(), view);
    if (m_area)
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::PropertyPalette);
    else
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  }
  if (PKActionPalette::IsRecording()) CreateAndRecordCommand(GetNumber());
  return 1;
}

}  // namespace PKTOOL
