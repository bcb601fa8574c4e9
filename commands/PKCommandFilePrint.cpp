#include "PKCommandFilePrint.h"

#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKPageDocument.h"
#include "PKPrintSettings.h"
#include "PKSelectArea.h"
#include "PKStoryDocument.h"

namespace PKTOOL {

namespace {
constexpr int32_t kAreaSelection = 3;
}  // namespace

PKCommandFilePrint::PKCommandFilePrint() { SetupFromTable(kNumber); }

int PKCommandFilePrint::Execute(PKCommandContext* context) {
  PKDocument* document = context ? context->document : nullptr;
  int wholePage = 0;
  if (auto* page = dynamic_cast<PKPageDocument*>(document)) {
    PKPrintSettings settings;
    page->GetOutputSettings(settings);
    const PKSelectArea* selection = page->GetSelectArea();
    wholePage = settings.Details.OutputArea == kAreaSelection && (!selection || selection->IsEmpty());
  } else if (!dynamic_cast<PKStoryDocument*>(document)) {
    return 0;
  }
  const int result = pkGetCommandHost()->PrintDocument(document, wholePage);
  if (result) RecordWithoutSettings();
  return result;
}

}  // namespace PKTOOL
