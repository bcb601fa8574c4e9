/*
 * Runs the host's save on the first document window and turns a single error code into a quiet 0.
 */
#include "PKCommandFileSave.h"

#include "KxException.h"
#include "PKActionPalette.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"

namespace PKTOOL {

namespace {
constexpr int kErrReadOnlyFile = 0x20012EE1;
}  // namespace

PKCommandFileSave::PKCommandFileSave() { SetupFromTable(kNumber); }

int PKCommandFileSave::Execute(PKCommandContext*) { return SaveTopWindow(kNumber, 0); }

int PKCommandFileSave::SaveWindow(PKDocWindowHandle window, int saveAs) {
  try {
    return pkGetCommandHost()->SaveDocWindow(window, saveAs);
  } catch (const KxException& e) {
    // The bare throw passes on the original exception object, so its derived type survives.
    if (e.GetErrorCode() == kErrReadOnlyFile) return 0;
    throw;
  }
}

int PKCommandFileSave::SaveTopWindow(int32_t number, int saveAs) {
  PKDocWindowHandle window = pkGetCommandHost()->GetFirstDocWindow();
  if (!window) return 0;
  const int result = SaveWindow(window, saveAs);
  // The step carries the caller's number, so a save as plays back as a save as.
  if (result && PKActionPalette::IsRecording()) CreateAndRecordCommand(number);
  return result;
}

}  // namespace PKTOOL
