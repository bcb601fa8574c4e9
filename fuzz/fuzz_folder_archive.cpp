// The folder archive reader: the input is an archive, unpacked into an empty
// folder. Besides crashes, an entry made anywhere but inside that folder is a
// finding.
#include <dirent.h>

#include <cstdint>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "PKFileCompression.h"

namespace {

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::ClearScratch();
  const std::string archive = pkfuzz::Scratch() + "/in.arc";
  const std::string out = pkfuzz::Scratch() + "/out";
  if (!pkfuzz::WriteFile(archive, data, size) || mkdir(out.c_str(), 0700) != 0) return 0;
  try {
    PKTOOL::PKFileCompression unpacker;
    unpacker.Unpack(KxFilePath(out.c_str()), KxFilePath(archive.c_str()));
  } catch (const KxException&) {
  }
  if (Names(pkfuzz::Scratch()) != std::set<std::string>{"in.arc", "out"}) __builtin_trap();
  return 0;
}
