// The outside judges of printed PDF files (qpdf, pdfinfo, pdftoppm from
// poppler-utils): whether they are installed, their output, and the pixels
// pdftoppm renders (read from its plain PPM/PGM output).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace pktest {

inline bool HaveTool(const char* name) {
  const std::string probe = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// Runs a shell command; its exit status and standard output.
inline int RunTool(const std::string& command, std::string* out = nullptr) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = pclose(pipe);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The page count pdfinfo reports (-1 when it cannot be read).
inline int PdfPageCount(const std::string& pdf) {
  std::string info;
  if (RunTool("pdfinfo '" + pdf + "'", &info) != 0) return -1;
  const size_t at = info.find("\nPages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 7);
}

// A raster of pdftoppm: width, height and 1 (grey) or 3 (RGB) bytes a pixel.
struct Raster {
  int width = 0, height = 0, channels = 0;
  std::vector<unsigned char> pixels;
  const unsigned char* At(int x, int y) const { return &pixels[(size_t(y) * width + x) * channels]; }
};

inline bool ReadPnm(const std::string& path, Raster& r) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> r.width >> r.height >> maxValue;
  if (!in || (magic != "P5" && magic != "P6") || maxValue != 255) return false;
  in.get();
  r.channels = magic == "P5" ? 1 : 3;
  r.pixels.resize(size_t(r.width) * r.height * r.channels);
  in.read(reinterpret_cast<char*>(r.pixels.data()), std::streamsize(r.pixels.size()));
  return bool(in);
}

// The pixels of a raster whose level (ink below 128, paper from 128) differs
// from the picture's, ink(x, y): pdftoppm smooths the edges of images by half a
// pixel, so a pixel next to a change of the picture (in its 3 x 3
// neighbourhood) may come out either way; every other pixel must agree.
template <class Ink>
int LevelMismatches(const Raster& r, int width, int height, Ink ink) {
  int differ = 0;
  for (int y = 0; y < height && y < r.height; ++y)
    for (int x = 0; x < width && x < r.width; ++x) {
      const bool want = ink(x, y);
      if ((*r.At(x, y) < 128) == want) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx)
          edge = ink(x + dx, y + dy) != want;
      differ += edge ? 0 : 1;
    }
  return differ;
}

// Renders one page of a PDF at a resolution (grey or colour) into a raster.
inline bool RenderPdfPage(const std::string& pdf, int page, int dpi, bool grey, const std::string& stem, Raster& r) {
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                              std::to_string(page) + (grey ? " -gray" : "") + " -singlefile '" + pdf + "' '" + stem + "'";
  if (RunTool(command) != 0) return false;
  return ReadPnm(stem + (grey ? ".pgm" : ".ppm"), r);
}

}  // namespace pktest
