// The program: the entry over the application core's libraries.
#include "PKAppStoryHost.h"
#include "PKDialogsWiring.h"
#include "PKServicesWiring.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWMaterialPalette.h"
#include "PKWLayerPalette.h"
#include "PKWApp.h"
#include "PKWinMain.h"

int main(int argc, char** argv) {
  // The palettes first: the tools' start-up set defers to the tool palette.
  pkAddServicesWiring(pkWirePalettes);
  pkAddServicesWiring(pkWireLayerPalette);
  pkAddServicesWiring(pkWireTools);
  pkAddServicesWiring(PKTOOL::pkWireDialogs);
  // The story host: the dialogs, deleted pages kept as materials, the submission exports.
  pkAddServicesWiring(PKTOOL::pkWireAppStoryHost);
  pkAddServicesWiring(PKTOOL::pkWireMaterialPalette);
  return pkProgramMain(argc, argv);
}
