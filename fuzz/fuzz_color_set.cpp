// Colour set files (".qls"): read into a set that already holds entries, then
// written back and read again, which must give the same set.
#include <string>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKColorSet.h"

using PKTOOL::PKColorSet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string path = pkfuzz::Scratch() + "/001.qls";
  pkfuzz::WriteFile(path, data, size);
  KxFilePath file(path.c_str());
  PKColorSet set;
  set.AddColor(0x123456);
  try {
    set.OnOpenDocument(file);
  } catch (const KxException&) {
    return 0;
  }
  KxFilePath again((pkfuzz::Scratch() + "/002.qls").c_str());
  set.OnSaveDocument(&again);
  PKColorSet back;
  back.OnOpenDocument(again);
  if (back.GetCount() != set.GetCount() || !(back.GetNameCopy() == set.GetNameCopy())) __builtin_trap();
  for (int i = 0; i < set.GetCount(); ++i)
    if (back.GetItem(i)->color != set.GetItem(i)->color) __builtin_trap();
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using namespace PKTOOL;
using pkfuzz::Seed;

void ColorSetSeeds() {
  pkfuzz::ClearScratch();
  for (int count : {0, 3, 16}) {
    PKTOOL::PKColorSet set;
    set.m_strName = count ? "Grey\r\nset" : "";
    for (int i = 0; i < count; ++i) set.AddColor((uint32_t)(255 - i * 15) * 0x010101u);
    KxFilePath path((pkfuzz::Scratch() + "/seed.qls").c_str());
    set.OnSaveDocument(&path);
    Seed("fuzz_color_set", "set-" + std::to_string(count), pkfuzz::ReadFile((const char*)path));
  }
}

}  // namespace

PK_FUZZ_SEEDS(ColorSetSeeds)
