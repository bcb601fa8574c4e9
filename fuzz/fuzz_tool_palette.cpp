// Custom tool palette files (".tps"): the name alone, then the whole file
// into palette items against a tool manager and the command-name map; a file
// naming what no longer exists is written again.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "KxException.h"
#include "PKCustomPaletteFile.h"
#include "PKMapResource.h"
#include "PKTool.h"
#include "PKToolManager.h"
#include "PKToolPaletteItem.h"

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
