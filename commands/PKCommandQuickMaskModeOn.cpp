/*
 * Turns quick mask on for the page in the context and records a step without settings once the
 * mode really changes.
 */
#include "PKCommandQuickMaskModeOn.h"

#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace PKTOOL {

PKCommandQuickMaskModeOn::PKCommandQuickMaskModeOn() { SetupFromTable(kNumber); }

int PKCommandQuickMaskModeOn::IsEnabled() {
  PKCommandContext top;
  return pkGetCommandHost()->GetTopDocWindow(top) == PKCommandHost::kPageWindow;
}

int PKCommandQuickMaskModeOn::Execute(PKCommandContext* context) {
  PKPageDocument* page = context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
  if (!page) return 0;
  // A mask already on still answers 1, but nothing is recorded.
  if (page->IsQuickMaskMode()) return 1;
  page->SetQuickMaskMode(1, 1, nullptr);
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
