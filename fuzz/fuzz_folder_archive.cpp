// The folder archive reader: the input is an archive, unpacked into an empty
// folder. Besides crashes, an entry made anywhere but inside that folder is a
// finding.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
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

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

using namespace PKTOOL;
using pkfuzz::Seed;

// Folder archives: a small tree with nested folders, an empty folder, an empty
// file and a compressible one, and a single loose file.
void FolderArchiveSeeds() {
  const std::string tree = pkfuzz::Scratch() + "/folder-archive-tree";
  const std::string story = tree + "/story";
  mkdir(tree.c_str(), 0755);
  mkdir(story.c_str(), 0755);
  mkdir((story + "/page0001").c_str(), 0755);
  mkdir((story + "/empty").c_str(), 0755);
  pkfuzz::WriteFile(story + "/page0001/page.qpg", std::vector<uint8_t>(3000, 'p'));
  pkfuzz::WriteFile(story + "/note.txt", std::vector<uint8_t>{'h', 'i'});
  pkfuzz::WriteFile(story + "/empty.txt", std::vector<uint8_t>{});
  const std::string packed = tree + "/packed";
  for (const auto& [name, list] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"story", {story}}, {"loose-file", {story + "/note.txt"}}, {"both", {story + "/note.txt", story}}}) {
    std::vector<KxFilePath> paths;
    for (const auto& p : list) paths.emplace_back(p.c_str());
    PKFileCompression packer;
    packer.Pack(KxFilePath(packed.c_str()), paths);
    Seed("fuzz_folder_archive", name, pkfuzz::ReadFile(packed));
  }
  std::filesystem::remove_all(tree);
}

}  // namespace

PK_FUZZ_SEEDS(FolderArchiveSeeds)
