#include "PKCommandDialogHost.h"

#include "PKAppHost.h"
#include "PKServices.h"
#include "win32/user.h"

namespace PKTOOL {

PKCommandDialogHost::~PKCommandDialogHost() = default;

int PKCommandDialogHost::RunNewLayerDialog(const KxLength&, const KxLength&, int32_t, int32_t, int32_t,
                                         PKNewLayerDialogValues&) {
  return IDCANCEL;
}

int PKCommandDialogHost::RunLayerPropertyDialog(int32_t, uint32_t, int32_t, PKLayerProperties&) { return IDCANCEL; }

int PKCommandDialogHost::RunSelectScaleDialog(int32_t, int32_t, KxLength&, int32_t&) { return IDCANCEL; }

int PKCommandDialogHost::RunGroupLayerDialog(PKGroupLayerDialogValues&) { return IDCANCEL; }

void PKCommandDialogHost::GetRulerLineDefaults(KxString& name, double& widthMm) {
  PKLayerProperties defaults;
  pkGetAppHost()->CopyLayerKindSettings(defaults, 269);
  name = defaults.name;
  widthMm = 1.0;
}

PKCommandDialogHost* pkGetCommandDialogHost() {
  static PKCommandDialogHost base;
  return pkServices().commandDialogs ? pkServices().commandDialogs : &base;
}

}  // namespace PKTOOL
