/*
 * Answers the transform's host calls by forwarding them to the action palette, the command host
 * and the application hosts, and keeps no state of its own. The tool application, command and
 * application hosts are used without a null check, so they must exist before these calls are made.
 */
#include "PKTransformHost.h"

#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCaughtException.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKToolAppHost.h"
#include "PKWModelessHost.h"
#include "kxwWindowState.h"

namespace PKTOOL {

PKTransformHost::~PKTransformHost() = default;

int PKTransformHost::IsRecordingAction() { return PKActionPalette::IsRecording(); }

void PKTransformHost::RecordCommandNumber(int number) { CreateAndRecordCommand(number); }

void PKTransformHost::EnableProgram() {
  // Does nothing while there is no modeless host.
  if (PKWModelessHost* app = pkGetModelessHost()) app->SetModal(1, 1, 0, nullptr);
}

PKPlacementRecorder* PKTransformHost::GetRecordingScan() { return pkGetToolAppHost()->GetRecordingScan(); }

int PKTransformHost::IsPlayingAction() { return PKActionPalette::IsPlaying(); }

void PKTransformHost::RequestPlaybackStop() { pkGetCommandHost()->SetStopRequested(1); }

// The application's busy flag is what a playback waits on.
int PKTransformHost::IsPlaybackWaiting() { return pkGetCommandHost()->IsBusy(); }

// Clears the same busy flag that IsPlaybackWaiting reads, so its other readers see the change too.
void PKTransformHost::ClearPlaybackWait() { pkGetCommandHost()->SetBusy(0); }

void PKTransformHost::ShowCaughtException() { pkAlertCaughtException(kxwGetMainWnd()); }

double PKTransformHost::GetLayerMoveDistance(int vertical) { return pkGetAppHost()->GetNudgeDistance(vertical); }

}  // namespace PKTOOL
