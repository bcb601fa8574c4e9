/*
 * Hands the revert to the command host and records a plain step once the host answers with
 * success.
 */
#include "PKCommandFileRevert.h"

#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKDocument.h"

namespace PKTOOL {

PKCommandFileRevert::PKCommandFileRevert() { SetupFromTable(kNumber, 1); }

int PKCommandFileRevert::Execute(PKCommandContext* context) {
  PKDocument* document = context ? context->document : nullptr;
  // The null tests come first because the later ones call into the document.
  if (!document || !context->window || !document->IsModified() || document->IsNewDocument()) return 0;
  const int ask = PKActionPalette::IsPlaying() ? GetDialogFlag() == 1 : 1;
  const int result = pkGetCommandHost()->RevertDocWindow(context->window, ask);
  if (result) RecordWithoutSettings();
  return result;
}

}  // namespace PKTOOL
