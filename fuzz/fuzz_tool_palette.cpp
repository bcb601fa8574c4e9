// Custom tool palette files (".tps"): the name alone, then the whole file
// into palette items against a tool manager and the command-name map; a file
// naming what no longer exists is written again.
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKCustomPaletteFile.h"
#include "PKMapResource.h"
#include "PKTool.h"
#include "PKToolManager.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"

using namespace PKTOOL;

namespace {
PKTool* MakeTool(int) { return new PKTool(0); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PKToolManager* tools = new PKToolManager(&MakeTool);
  static const PKMapResource* commands = new PKMapResource;
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/001.tps";
  pkfuzz::WriteFile(path, data, size);
  KxString name;
  PKCustomPaletteFile::ReadName(KxFilePath(path.c_str()), name);
  std::vector<PKToolPaletteItem*> items;
  int32_t option = 0;
  try {
    PKCustomPaletteFile::Read(KxFilePath(path.c_str()), name, items, &option, *tools, *commands, nullptr);
  } catch (const KxException&) {
  }
  for (PKToolPaletteItem* item : items) delete item;
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using pkfuzz::Seed;

// A custom tool palette file with a separator, a colour and a command button.
void ToolPaletteSeeds() {
  const std::string path = pkfuzz::Scratch() + "/001.tps";
  PKMapResource commands;
  PKToolPaletteItem separator(PKToolPaletteItem::kSeparator);
  PKToolPaletteColorItem colour(PKToolPaletteColorItem::kMainColor);
  PKToolPaletteMenuItem menu;
  menu.commandId = commands.GetItemCount() ? commands.GetItem(0).id : 0;
  menu.text = "seed";
  std::vector<PKToolPaletteItem*> items = {&separator, &colour, &menu};
  PKCustomPaletteFile::Write(KxFilePath(path.c_str()), KxString("seed palette"), items, commands);
  Seed("fuzz_tool_palette", "001.tps", pkfuzz::ReadFile(path));
}

}  // namespace

PK_FUZZ_SEEDS(ToolPaletteSeeds)
