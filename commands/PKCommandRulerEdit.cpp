#include "PKCommandRulerEdit.h"

#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"

namespace PKTOOL {

int PKCommandRulerEditBase::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page || !Perform(*page)) return 0;
  RecordWithoutSettings();
  return 1;
}

int PKCommandRulerDeletePoint::Perform(PKPageDocument& page) { return page.RulerDeletePoint(0); }

int PKCommandRulerInsertPoint::Perform(PKPageDocument& page) { return page.RulerInsertPoint(0); }

int PKCommandRulerVertical::Perform(PKPageDocument& page) { return page.RulerVertical(0); }

int PKCommandRulerHorizonal::Perform(PKPageDocument& page) { return page.RulerHorizontal(0); }

int PKCommandRulerAlignEdge::Perform(PKPageDocument& page) { return page.RulerAlignEdge(0); }

int PKCommandRulerAlignParallel::Perform(PKPageDocument& page) { return page.RulerAlignParallel(0); }

}  // namespace PKTOOL
