#include "PKAppStoryWindowHost.h"

#include "PKPrintSetup.h"
#include "PKApp.h"
#include "PKAppScanning.h"
#include "PKCommandAdministration.h"
#include "PKCommandContext.h"
#include "PKStoryDocument.h"
#include "PKStoryWindow.h"

namespace PKTOOL {

int PKAppStoryWindowHost::RunCommand(int number, PKStoryDocument* story, PKStoryWindow* window) {
  PKCommandAdministration* commands = m_app.GetCommandAdministration();
  if (!commands || !commands->FindByNumber(number)) return 0;
  PKCommandContext context;
  context.document = story;
  context.window = window;
  return commands->Execute(&context, number);
}

int PKAppStoryWindowHost::RegisterPagesAsMaterial(PKStoryDocument* story) {
  return story ? story->RegisterPagesAsMaterial() : 0;
}

int PKAppStoryWindowHost::InsertPagesFrom(PKStoryDocument* story, int target, PKStoryDocument* other) {
  return story ? story->CopyPagesFrom(target, other) : 0;
}

void PKAppStoryWindowHost::ScannerTakeImage(void* image, int pageFlag) {
  auto* record = static_cast<const PKWTwainImage*>(image);
  if (PKAppScanning* scanning = m_app.GetScanning())
    scanning->TakeAutoScanImage(record, pageFlag);
  else
    PKAppScanning::DeleteRecordContents(record);
}

void PKAppStoryWindowHost::ShowPrintSettings(PKStoryDocument* story) { PrintStorySetup(story); }

}  // namespace PKTOOL
