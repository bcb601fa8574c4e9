#include "PKPrintHost.h"

#include <unistd.h>

#include "PKOutputDefaults.h"
#include "win32/windows.h"
#include "win32/commdlg.h"

namespace PKTOOL {

namespace {
PKPrintHost* g_host = nullptr;
}  // namespace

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
  return g_host ? g_host : &base;
}

PKPrintHost* pkSetPrintHost(PKPrintHost* host) {
  PKPrintHost* previous = g_host;
  g_host = host;
  return previous;
}

}  // namespace PKTOOL
