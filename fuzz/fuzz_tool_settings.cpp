// Tool settings files: the input is one settings file, read into the
// parameter record of every kind the factory makes (brush records and the
// plain header record) and as a palette state file, then written back as the
// tool manager does at shut-down.
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKBrushParam.h"
#include "PKToolOptionStates.h"
#include "PKToolParam.h"
#include "PKToolParamFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/Toolpen.tpf";
  pkfuzz::WriteFile(path, data, size);
  const KxFilePath input(path.c_str());
  const KxFilePath output((pkfuzz::Scratch() + "/out.tpf").c_str());
  try {
    for (int kind : {1, 15, 17, 18, 19, 20, 24, 26}) {
      std::unique_ptr<PKTOOL::PKToolParam> param(PKTOOL::CreateToolParam(kind));
      if (!param) continue;
      param->ReadFromFile(input);
      param->WriteToFile(&output);
    }
    KxString current;
    PKTOOL::ReadToolOptionStates(input, 15, &current);
    PKTOOL::WriteToolOptionStates(output, 15, current);
  } catch (const KxException&) {
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using namespace PKTOOL;
using pkfuzz::Seed;

// Tool settings files: brush records of each brush kind with their curves and
// polygon head, and a palette state file.
void ToolSettingsSeeds() {
  for (int kind : {15, 17, 18, 19}) {
    pkfuzz::ClearScratch();
    const std::string path = pkfuzz::Scratch() + "/Tool.tpf";
    PKTOOL::PKBrushParam param(kind);
    param.Reset();
    param.shape.polygonCount = 5;
    param.pressureCount = 3;
    param.pressureCurve[1] = tagPOINT{100, 40};
    param.pressureCurve[2] = tagPOINT{255, 255};
    const KxFilePath target(path.c_str());
    if (!param.WriteToFile(&target)) std::exit(1);
    Seed("fuzz_tool_settings", "brush-" + std::to_string(kind), pkfuzz::ReadFile(path));
  }
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/Palettepen.pff";
  PKTOOL::SetDefaultToolOptionStates(*PKTOOL::GetToolOptionStates(15), 15);
  if (!PKTOOL::WriteToolOptionStates(KxFilePath(path.c_str()), 15, "pen 1")) std::exit(1);
  Seed("fuzz_tool_settings", "palette-state", pkfuzz::ReadFile(path));
}

}  // namespace

PK_FUZZ_SEEDS(ToolSettingsSeeds)
