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
  // The program rows of the wiring list: the palettes, the tools and the parts
  // that open windows of their own, which the application core does not run.
#define PK_WIRE_CORE(wire)
#define PK_WIRE_PROGRAM(wire) pkAddServicesWiring(wire);
#include "PKWiringList.def"
#undef PK_WIRE_CORE
#undef PK_WIRE_PROGRAM
  return pkProgramMain(argc, argv);
}
