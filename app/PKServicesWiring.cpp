#include "PKServicesWiring.h"

#include "PKRasterDrawEntry.h"

PKServices pkDefaultServices() {
  static PKTOOL::PKRasterDrawEntry rasterDrawEntry;
  PKServices services;
  services.layerRenderer = &rasterDrawEntry;
  return services;
}

void pkWireServices() { pkInstallServices(pkDefaultServices()); }
