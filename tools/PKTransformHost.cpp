#include "PKTransformHost.h"

#include "PKActionPalette.h"
#include "PKAppPreferences.h"
#include "PKAppScanning.h"
#include "PKAutoScan.h"
#include "PKCaughtException.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKWApp.h"
#include "kxwWindowState.h"

namespace PKTOOL {

PKTransformHost::~PKTransformHost() = default;

int PKTransformHost::IsRecordingAction() { return PKActionPalette::IsRecording(); }

void PKTransformHost::RecordCommandNumber(int number) { CreateAndRecordCommand(number); }

void PKTransformHost::EnableProgram() {
  if (PKWApp* app = pkGetApp()) app->SetModal(1, 1, 0, nullptr);
}

PKAutoScan* PKTransformHost::GetRecordingScan() {
  PKWApp* app = pkGetApp();
  PKAppScanning* scanning = app ? app->GetScanning() : nullptr;
  return scanning && scanning->GetAutoScan().IsRecording() ? &scanning->GetAutoScan() : nullptr;
}

int PKTransformHost::IsPlayingAction() { return PKActionPalette::IsPlaying(); }

void PKTransformHost::RequestPlaybackStop() { pkGetCommandHost()->SetStopRequested(1); }

// The application's busy flag is what a playback waits on.
int PKTransformHost::IsPlaybackWaiting() { return pkGetCommandHost()->IsBusy(); }

void PKTransformHost::ClearPlaybackWait() { pkGetCommandHost()->SetBusy(0); }

void PKTransformHost::ShowCaughtException() { pkAlertCaughtException(kxwGetMainWnd()); }

double PKTransformHost::GetLayerMoveDistance(int vertical) {
  const PKAppPreferences defaults;
  PKWApp* app = pkGetApp();
  const PKAppPreferences& prefs = app ? app->GetPreferences() : defaults;
  return vertical ? prefs.PageVertLayerMove : prefs.PageHorzLayerMove;
}

}  // namespace PKTOOL
