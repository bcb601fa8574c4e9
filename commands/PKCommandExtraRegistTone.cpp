/*
 * Pastes the tone held in the step's settings record onto the context's page; a record of the tone
 * type must be in place before Execute runs, which otherwise answers 0, as it does without a page.
 */
#include "PKCommandExtraRegistTone.h"

#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataToneRegist.h"
#include "PKLayerCommandSupport.h"
#include "PKTonePaste.h"

namespace PKTOOL {

PKCommandExtraRegistTone::PKCommandExtraRegistTone() { SetupFromTable(kNumber, 0, kKindExtra); }

void PKCommandExtraRegistTone::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataToneRegist()); }

int PKCommandExtraRegistTone::IsEnabled() { return pkTopWindowIsPage(); }

int PKCommandExtraRegistTone::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  auto* record = dynamic_cast<PKCommandSettingsDataToneRegist*>(GetSettings());
  if (!page || !record) return 0;
  return PasteToneAsLayer(page, record->tone, 1, 1) ? 1 : 0;
}

}  // namespace PKTOOL
