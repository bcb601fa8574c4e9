#include "PKCommandFileNewStory.h"

#include "PKCommandHost.h"

namespace PKTOOL {

PKCommandFileNewStory::PKCommandFileNewStory() { SetupFromTable(kNumber); }

int PKCommandFileNewStory::Execute(PKCommandContext*) {
  if (!pkGetCommandHost()->NewDocWindow(PKCommandHost::kStoryWindow)) return 0;
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
