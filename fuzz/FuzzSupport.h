// Shared pieces of the fuzz targets: a scratch folder per process, files
// written from fuzz bytes, the image pool, and the bundle format that packs a
// main file and the named files beside it into one fuzz input.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace pkfuzz {

// Creates the image pool once per process (layer images need it).
void EnsurePool();

// Keeps every module file with the extension below folder loaded for the whole
// process, so that the plug-in host's loading and unloading never moves one:
// libFuzzer keeps a module's coverage counters where the module was first
// loaded, and clears them there before each input.
void PinModules(const std::string& folder, const char* extension);

// A private folder made on first use, emptied by ClearScratch and removed at exit.
const std::string& Scratch();
// Removes everything inside the scratch folder.
void ClearScratch();

bool WriteFile(const std::string& path, const uint8_t* data, size_t size);
inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  return WriteFile(path, bytes.data(), bytes.size());
}
std::vector<uint8_t> ReadFile(const std::string& path);

// A bundle: the main file's bytes, then any number of extra files, each as
// u8 name length, name, u32 little-endian length, bytes. A name that is not a
// single plain path component is skipped; a cut entry ends the list.
struct BundleFile {
  std::string name;
  std::vector<uint8_t> bytes;
};
struct Bundle {
  std::vector<uint8_t> main;
  std::vector<BundleFile> extra;
};
// The main file is itself length-prefixed (u32) so the extras can follow.
bool ParseBundle(const uint8_t* data, size_t size, Bundle& out);
std::vector<uint8_t> MakeBundle(const Bundle& bundle);

// Empties the scratch folder and lays the bundle out in its subfolder
// `folder`: the main file as `mainName`, the extra files in folder/layer/.
// Answers the main file's path.
std::string WriteLayerBundle(const Bundle& bundle, const std::string& folder, const std::string& mainName);

}  // namespace pkfuzz
