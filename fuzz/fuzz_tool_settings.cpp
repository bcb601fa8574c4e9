// Tool settings files: the input is one settings file, read into the
// parameter record of every kind the factory makes (brush records and the
// plain header record) and as a palette state file, then written back as the
// tool manager does at shut-down.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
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
