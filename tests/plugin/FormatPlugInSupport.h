// What the tests of the file-format plug-ins share: the program's modules from the build's
// PlugIn folder, test images, an outside reader (python3-pil) and byte builders.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFPIManager.h"
#include "PkImage.h"

namespace fpitest {

// The modules the build put into its PlugIn folder, listed once.
inline PKFPIManager& Modules() {
  static PKFPIManager* manager = [] {
    auto* m = new PKFPIManager;
    m->Scan(KxFilePath(PK_BINARY_DIR "/PlugIn"));
    return m;
  }();
  return *manager;
}

// The module that handles files with this extension.
inline PKFPIModule* ModuleFor(const char* extension) {
  return Modules().FindModuleForFile(KxFilePath((std::string("/x/file.") + extension).c_str()), 0);
}

inline uint32_t GetPixel(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, x, y, 0);
  return image->Get32BitColor();
}

inline void SetPixel(KxVOffscreen* image, int x, int y, uint32_t colour) {
  KxVOffscreenAutoLock lock(image, x, y, 1);
  image->Set32BitColor(colour);
}

inline void Set8(KxVOffscreen* image, int x, int y, uint8_t value) {
  KxVOffscreenAutoLock lock(image, x, y, 1);
  image->Set8BitColor(value);
}

inline uint8_t Get8(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, x, y, 0);
  return image->Get8BitColor();
}

inline std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  return out;
}

inline std::string Python(const std::string& script, const std::string& args) {
  return Shell("/usr/bin/python3 -c \"" + script + "\" " + args + " 2>&1");
}

// What python3-pil sees in a file: its mode, size, resolution (0 when none) and the RGBA
// colour words (0xAABBGGRR) at the points asked.
struct PilView {
  std::string mode;
  int width = -1, height = -1;
  double dpi = 0;
  std::vector<uint32_t> pixels;
  std::string raw;
};

inline PilView PilOpen(const std::string& file, const std::vector<std::pair<int, int>>& points) {
  std::string args = "'" + file + "'";
  for (auto [x, y] : points) args += " " + std::to_string(x) + " " + std::to_string(y);
  PilView v;
  v.raw = Python(
      "import sys;from PIL import Image;im=Image.open(sys.argv[1]);im.load();"
      "print(im.mode,im.size[0],im.size[1],im.info.get('dpi',(0,0))[0]);c=im.convert('RGBA');"
      "a=sys.argv[2:];[print(*c.getpixel((int(a[i]),int(a[i+1])))) for i in range(0,len(a),2)]",
      args);
  std::istringstream s(v.raw);
  s >> v.mode >> v.width >> v.height >> v.dpi;
  for (size_t i = 0; i < points.size(); ++i) {
    int r = -1, g = -1, b = -1, a = -1;
    s >> r >> g >> b >> a;
    v.pixels.push_back(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24);
  }
  return v;
}

// Runs a PIL script that makes a file: sys.argv[1] is the path.
inline void PilMake(const std::string& file, const std::string& script) {
  const std::string out = Python("import sys;from PIL import Image;" + script, "'" + file + "'");
  EXPECT_EQ(out, "") << script;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Little-endian byte builder.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Bytes& u16(uint32_t v) { return u8(v).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v).u16(v >> 16); }
  Bytes& raw(std::initializer_list<uint8_t> v) {
    b.insert(b.end(), v);
    return *this;
  }
};

}  // namespace fpitest
