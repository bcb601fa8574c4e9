#include "PKPrintHost.h"

#include <unistd.h>

#include "PKOutputDefaults.h"
#include "PKServices.h"
#include "win32/windows.h"
#include "win32/commdlg.h"

namespace PKTOOL {

PKPrintHost::~PKPrintHost() = default;

int PKPrintHost::RunPrintDialog(PRINTDLGA* dialog, const PKPageInfo*) {
  if (!dialog) return 2;
  dialog->Flags |= PD_RETURNDC;
  return PrintDlgA(dialog) ? 1 : 2;
}

void PKPrintHost::GetPrintDefaults(PKPrintSettings& out) { out = pkGetOutputDefaults().print.Settings; }

void PKPrintHost::SetPrintDefaults(const PKPrintSettings& settings) { pkGetOutputDefaults().print.Settings = settings; }

void PKPrintHost::Wait(uint32_t milliseconds) { Sleep(milliseconds); }

PKPrintHost* pkGetPrintHost() {
  static PKPrintHost base;
  PKPrintHost* host = pkServices().printHost;
  return host ? host : &base;
}

}  // namespace PKTOOL
