#include "PKPageExport.h"

#include "KxException.h"
#include "PKFPIResult.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {
PKExportHost* g_exportHost = nullptr;
}  // namespace

PKExportHost::~PKExportHost() = default;

int PKExportHost::ChooseExportFile(int, const KxString&, KxFilePath&, PKFPIModule*&) { return 2; }

PKStoryDocument* PKExportHost::FindStoryOfPage(PKPageDocument*) { return nullptr; }

void PKExportHost::Wait(uint32_t milliseconds) { Sleep(milliseconds); }

PKExportHost* pkGetExportHost() {
  static PKExportHost base;
  return g_exportHost ? g_exportHost : &base;
}

PKExportHost* pkSetExportHost(PKExportHost* host) {
  PKExportHost* previous = g_exportHost;
  g_exportHost = host;
  return previous;
}

bool IsQuietExportEnd(int code) { return code == 0 || code == kPKFPICancelled; }

}  // namespace PKTOOL
