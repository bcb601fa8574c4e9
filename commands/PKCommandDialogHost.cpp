/*
 * Supplies the fallback dialog host and the accessor through which commands reach whichever host
 * is in force. Here the layer, scale and group dialogs cancel without showing anything, but the
 * two file choosers do open a real file dialog over the main window.
 */
#include "PKCommandDialogHost.h"

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWFileDialog.h"
#include "PKAppHost.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"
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

// The path serves as both starting place and result; on a cancelled dialog it is returned
// unchanged.
int PKCommandDialogHost::ChoosePSDFile(KxFilePath& path) {
  KxString filter;
  LoadCommandString(filter, 512);  // "Photoshop文件(*.psd)|*.psd|"
  KxWFileDialog dialog(1, filter.GetStr(), 0x81004, path.GetPathString().GetStr(), 1,
                       pkGetCommandHost()->GetMainWindow());
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  dialog.GetPathAt(path, 0);
  // An OK that yields no path counts as a cancel, so callers can rely on a non-empty path with
  // IDOK.
  return path.IsEmpty() ? IDCANCEL : IDOK;
}

int PKCommandDialogHost::ChooseOlderDocument(KxFilePath& path, const KxFilePath& start) {
  KxString filter;
  LoadCommandString(filter, 504);  // page files, story files, both
  KxWFileDialog dialog(1, filter.GetStr(), 0x81004, start.GetPathString().GetStr(), 3,
                       pkGetCommandHost()->GetMainWindow());
  if (dialog.DoModal() != IDOK) return IDCANCEL;
  dialog.GetPathAt(path, 0);
  return path.IsEmpty() ? IDCANCEL : IDOK;
}

void PKCommandDialogHost::GetRulerLineDefaults(KxString& name, double& widthMm) {
  PKLayerProperties defaults;
  pkGetAppHost()->CopyLayerKindSettings(defaults, kUiKindRasterV3);
  name = defaults.name;
  widthMm = 1.0;
}

// The registry is read on each call, so a host wired later takes over from the next call on; a
// pointer kept from before would still lead to the cancelling base.
PKCommandDialogHost* pkGetCommandDialogHost() {
  static PKCommandDialogHost base;
  return pkServices().commandDialogs ? pkServices().commandDialogs : &base;
}

}  // namespace PKTOOL
