// Shortcut files: the input is the user's shortcut file; loading reads it into
// a scratch table, and a damaged one is reported (to a silent alert sink) and
// moved aside. A table that was read is written back.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxAlert.h"
#include "KxFilePath.h"
#include "PKAccelerator.h"
#include "PKShortcutFile.h"

namespace {
int Silent(HWND, LPCSTR, LPCSTR, UINT) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxAlert::SetAlertSink(&Silent);
  pkfuzz::ClearScratch();
  const std::string folder = pkfuzz::Scratch() + "/Shortcut";
  mkdir(folder.c_str(), 0700);
  pkfuzz::WriteFile(folder + "/shortcut.sac", data, size);
  PKTOOL::PKAccelerator table;
  const KxFilePath dataFolder(pkfuzz::Scratch().c_str());
  if (PKTOOL::PKShortcutFile::LoadShortcuts(table, dataFolder, nullptr))
    PKTOOL::PKShortcutFile::SaveShortcuts(&table, dataFolder);
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using namespace PKTOOL;
using pkfuzz::Seed;

void ShortcutSeeds() {
  for (int variant = 0; variant < 2; ++variant) {
    pkfuzz::ClearScratch();
    mkdir((pkfuzz::Scratch() + "/Shortcut").c_str(), 0700);
    PKTOOL::PKAccelerator table;
    if (variant) {
      table.RemoveItemAt(0);
      table.AddShortcut(30000, 'a', 4);
      table.ClearToolKeys();
    }
    if (!PKTOOL::PKShortcutFile::SaveShortcuts(&table, KxFilePath(pkfuzz::Scratch().c_str()))) std::exit(1);
    Seed("fuzz_shortcut_file", "shortcuts-" + std::to_string(variant),
         pkfuzz::ReadFile(pkfuzz::Scratch() + "/Shortcut/shortcut.sac"));
  }
}

}  // namespace

PK_FUZZ_SEEDS(ShortcutSeeds)
