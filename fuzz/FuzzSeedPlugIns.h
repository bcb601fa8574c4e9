// Seeds of the file-format plug-ins: files the program's own plug-ins write,
// from images of every depth they take, for the targets that read through the
// plug-ins.
#pragma once

#include <string>
#include <vector>

#include "FuzzSeeds.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "PKFPIManager.h"

namespace pkfuzz {

// fuzz_bmp_plugin and fuzz_tga_plugin: the file and, as its last byte, the
// depth the target asks for; fuzz_web_picture: the PNG and JPEG files alone.
inline void PlugInSeeds() {
  PKFPIManager modules;
  modules.Scan(KxFilePath(PK_FUZZ_PLUGIN_DIR));
  int n = 0;
  for (const char* extension : {"bmp", "tga", "png", "jpg"}) {
    PKFPIModule* module = modules.FindModuleForFile(KxFilePath((std::string("/x/seed.") + extension).c_str()), 0);
    if (!module) continue;
    for (int depth : {1, 2, 8, 24, 32}) {
      KxVOffscreen* image = MakeImage(depth, 37, 21, ++n);
      const std::string path = Scratch() + "/seed." + extension;
      module->Export(image, KxFilePath(path.c_str()), 600, 1);
      KxVOffscreen::DeleteOffscreen(image);
      std::vector<uint8_t> seed = ReadFile(path);
      const std::string name = "depth-" + std::to_string(depth);
      Seed("fuzz_web_picture", std::string(extension) + "-" + name, seed);
      seed.push_back(static_cast<uint8_t>(depth & 1));
      Seed(std::string("fuzz_") + extension + "_plugin", name, seed);
    }
  }
}

}  // namespace pkfuzz
