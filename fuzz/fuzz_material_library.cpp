// The material library as the palette reads it: a tree of folders, material
// folders ("info.mfd" read, "icon.jpg" noted), other files and links, walked by
// the library's collection for a kind mask and a layer type, each folder also
// opened as a material folder.
//
// Input: u16 kind mask, u8 layer-type choice, then the tree (the form of
// tests/material/MaterialTreeBytes.h).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzSupport.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "MaterialTreeBytes.h"
#include "PKMaterial.h"

using namespace PKTOOL;

namespace {

const uint32_t kLayerTypes[] = {0, 5, 257, 513, 0x10001, 0x20001};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pkfuzz::EnsurePool();
  if (size < 3) return 0;
  pkfuzz::ClearScratch();
  const std::string root = pkfuzz::Scratch() + "/library";
  mkdir(root.c_str(), 0700);
  const std::vector<std::string> folders = pkmaterialtest::BuildTree(data + 3, size - 3, root);
  const uint32_t flags = uint32_t(data[0] | data[1] << 8);
  const uint32_t layerType = kLayerTypes[data[2] % (sizeof kLayerTypes / sizeof kLayerTypes[0])];
  std::vector<PKMaterial*> found;
  try {
    CollectMaterials(found, KxFilePath(root.c_str()), flags, layerType);
  } catch (const KxException&) {
  }
  for (PKMaterial* m : found) {
    KxFilePath folder;
    m->GetFolderPath(folder);
    (void)m->GetName();
    (void)m->IsFolderPresent();
    delete m;
  }
  for (const std::string& f : folders) {
    PKMaterialFolder folder;
    folder.Open(KxFilePath(f.c_str()), 0);
    (void)folder.GetName();
  }
  return 0;
}

// ---- Seeds, written with the program's own writers (FuzzSeeds.h) ----

namespace {

// The entries that make the tree below folder (what Build reads), parent
// being folder's number; links are followed no further.
void Encode(const std::string& folder, uint8_t parent, std::vector<uint8_t>& out, uint8_t& folders) {
  for (const std::string& name : pkfuzz::List(folder)) {
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    const uint8_t what = S_ISDIR(st.st_mode) ? pkmaterialtest::kTreeFolder
                         : name == "info.mfd"     ? pkmaterialtest::kTreeInfo
                                                  : pkmaterialtest::kTreeFile;
    out.push_back(what);
    out.push_back(parent);
    out.push_back(uint8_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    if (what == pkmaterialtest::kTreeFolder) {
      const uint8_t self = ++folders;
      Encode(path, self, out, folders);
    } else {
      std::vector<uint8_t> bytes = pkfuzz::ReadFile(path);
      bytes.resize(std::min<size_t>(bytes.size(), 0xFFFF));
      out.push_back(uint8_t(bytes.size())), out.push_back(uint8_t(bytes.size() >> 8));
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
  }
}

// A library of a file material and another one in a sub-folder,
// made by the library's own registration, with and without a link back up.
void LibrarySeeds() {
  pkfuzz::ClearScratch();
  const std::string lib = pkfuzz::Scratch() + "/lib", sub = lib + "/sub";
  mkdir(lib.c_str(), 0700);
  mkdir(sub.c_str(), 0700);
  const std::string text = pkfuzz::Scratch() + "/notes.txt", data = pkfuzz::Scratch() + "/table.dat";
  pkfuzz::WriteFile(text, std::vector<uint8_t>{'n', 'o', 't', 'e'});
  pkfuzz::WriteFile(data, std::vector<uint8_t>(16, 7));
  PKMaterial file, set;
  file.CreateFromFile(KxFilePath(lib.c_str()), KxFilePath(text.c_str()), nullptr);
  set.CreateFromFile(KxFilePath(sub.c_str()), KxFilePath(data.c_str()), nullptr);
  std::vector<uint8_t> seed = {0, 0, 0};
  uint8_t folders = 0;
  Encode(lib, 0, seed, folders);
  pkfuzz::Seed("fuzz_material_library", "library", seed);
  // A link in the sub-folder back to the root.
  seed.insert(seed.end(), {pkmaterialtest::kTreeLink, 1, 2, 'u', 'p', 0});
  pkfuzz::Seed("fuzz_material_library", "library-with-link", seed);
  seed[0] = uint8_t(kMaterialFile);
  pkfuzz::Seed("fuzz_material_library", "files-only", seed);
}

}  // namespace

PK_FUZZ_SEEDS(LibrarySeeds)
