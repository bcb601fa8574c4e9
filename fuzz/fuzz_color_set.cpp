// Colour set files (".qls"): read into a set that already holds entries, then
// written back and read again, which must give the same set.
#include <string>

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
