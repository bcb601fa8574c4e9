#include "PKTransformHost.h"

#include "PKActionPalette.h"
#include "PKAppPreferences.h"
#include "PKCaughtException.h"
#include "PKWApp.h"
#include "kxwWindowState.h"

namespace PKTOOL {

PKTransformHost::~PKTransformHost() = default;

int PKTransformHost::IsRecordingAction() { return PKActionPalette::IsRecording(); }

void PKTransformHost::ShowCaughtException() { pkAlertCaughtException(kxwGetMainWnd()); }

double PKTransformHost::GetLayerMoveDistance(int vertical) {
  const PKAppPreferences defaults;
  PKWApp* app = pkGetApp();
  const PKAppPreferences& prefs = app ? app->GetPreferences() : defaults;
  return vertical ? prefs.PageVertLayerMove : prefs.PageHorzLayerMove;
}

}  // namespace PKTOOL
