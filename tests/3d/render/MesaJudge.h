// Runs the Mesa judge (judge/MesaRenderJudge.cpp) on camera-space triangles and reads its
// images back. Shared by the renderer's tests and its benchmark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace mesa_judge {

struct Camera {
  float focal = 0, originX = 0, originY = 0, nearZ = 0;
  float light[3] = {0, 0, -1};
};

struct Images {
  int width = 0, height = 0;
  std::vector<float> depth;     // top row first, 1e30 where nothing was drawn
  std::vector<uint8_t> shade;   // 255 - intensity
  std::vector<uint8_t> normal;  // x, y, z bytes per pixel
  double seconds = 0;           // the fastest draw (clear, draw, finish)
  double readback = 0;
};

// corners and normals: 9 floats per triangle each. repeats > 0 only times the draw (no
// images). The judge's environment: surfaceless EGL, software rendering on `threads`
// threads, no leak check of the GL library. False with `error` set when the judge fails.
inline bool Render(const std::string& judge, const std::vector<float>& corners, const std::vector<float>& normals,
                   const Camera& camera, int width, int height, Images* out, std::string* error, int repeats = 0,
                   int threads = 0) {
  char folder[] = "/tmp/pk3djudgeXXXXXX";
  if (!mkdtemp(folder)) return *error = "no temporary folder", false;
  const std::string mesh = std::string(folder) + "/mesh.bin", images = std::string(folder) + "/images.bin";
  FILE* f = std::fopen(mesh.c_str(), "wb");
  const int32_t head[3] = {width, height, static_cast<int32_t>(corners.size() / 9)};
  const float cam[7] = {camera.focal, camera.originX, camera.originY, camera.nearZ,
                        camera.light[0], camera.light[1], camera.light[2]};
  std::fwrite(head, sizeof head, 1, f);
  std::fwrite(cam, sizeof cam, 1, f);
  std::fwrite(corners.data(), sizeof(float), corners.size(), f);
  std::fwrite(normals.data(), sizeof(float), normals.size(), f);
  std::fclose(f);
  std::string command = "env EGL_PLATFORM=surfaceless LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 ";
  if (threads > 0) command += "LP_NUM_THREADS=" + std::to_string(threads) + " ";
  command += "'" + judge + "' " + mesh + " " + images + (repeats > 0 ? " " + std::to_string(repeats) : "");
  FILE* p = popen(command.c_str(), "r");
  char line[256] = "";
  const bool got = p && std::fgets(line, sizeof line, p);
  const int status = p ? pclose(p) : -1;
  bool ok = got && status == 0 && std::sscanf(line, "seconds %lf readback %lf", &out->seconds, &out->readback) == 2;
  if (!ok) *error = "the Mesa judge failed (status " + std::to_string(status) + "): " + command;
  if (ok && repeats == 0) {
    const size_t pixels = static_cast<size_t>(width) * height;
    out->width = width;
    out->height = height;
    out->depth.resize(pixels);
    out->shade.resize(pixels);
    out->normal.resize(pixels * 3);
    FILE* r = std::fopen(images.c_str(), "rb");
    ok = r && std::fread(out->depth.data(), sizeof(float), pixels, r) == pixels &&
         std::fread(out->shade.data(), 1, pixels, r) == pixels &&
         std::fread(out->normal.data(), 1, pixels * 3, r) == pixels * 3;
    if (r) std::fclose(r);
    if (!ok) *error = "the Mesa judge's images are short";
  }
  std::remove(mesh.c_str());
  std::remove(images.c_str());
  rmdir(folder);
  return ok;
}

}  // namespace mesa_judge
