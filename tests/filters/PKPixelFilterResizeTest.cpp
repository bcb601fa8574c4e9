// The two-pass cubic resize: the same size reproduces the source, hand-worked
// samples with clamped overshoot, and a smooth picture against an outside
// reference (python3-opencv's cubic remap on the same sample positions).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKPixelFilterEngine.h"
#include "PkPdfTools.h"
#include "FilterTestImages.h"
#include "PkScratchFolder.h"
#include "kxKernelPath.h"

using namespace PKTOOL;

namespace {

using filtertest::Get;
using filtertest::Image;
using filtertest::Make;
using filtertest::Put;

TEST(CubicResize, SameSizeReproducesTheSourceEverywhere) {
  Image source = Make(600, 300), target = Make(620, 310);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 600; ++x) Put(source.get(), x, y, (x * 31 + y * 17) % 256);
  PKPixelFilter::ResizeCubic(target.get(), 10, 5, 600, 300, source.get(), 0, 0, 600, 300);
  for (int y = 0; y < 300; y += 7)
    for (int x = 0; x < 600; x += 3) ASSERT_EQ(Get(target.get(), x + 10, y + 5), (x * 31 + y * 17) % 256) << x << "," << y;
  EXPECT_EQ(Get(target.get(), 5, 2), 0);
}

// Row 0 0 255 255 stretched to 7 samples (scale 1/2): the half positions
// take -1/16, 9/16, 9/16, -1/16 of their four neighbours.
TEST(CubicResize, HandWorkedSamplesClampTheOvershoot) {
  Image source = Make(4, 2), target = Make(7, 2);
  for (int y : {0, 1}) {
    Put(source.get(), 2, y, 255);
    Put(source.get(), 3, y, 255);
  }
  PKPixelFilter::ResizeCubic(target.get(), 0, 0, 7, 2, source.get(), 0, 0, 4, 2);
  const int expected[7] = {0, 0 /* -16 clamped */, 0, 128, 255, 255 /* 271 clamped */, 255};
  for (int y : {0, 1})
    for (int x = 0; x < 7; ++x) EXPECT_EQ(Get(target.get(), x, y), expected[x]) << x << "," << y;
  // The column pass alone, down a column.
  Image column = Make(1, 4), tall = Make(1, 7);
  Put(column.get(), 0, 2, 255);
  Put(column.get(), 0, 3, 255);
  PKPixelFilter::ResampleColumns(tall.get(), 0, 0, 7, column.get(), 0, 0, 1, 4);
  for (int y = 0; y < 7; ++y) EXPECT_EQ(Get(tall.get(), 0, y), expected[y]) << y;
}

// The resize keeps only a few resampled rows at a time; it writes what the two
// passes write through a whole intermediate image.
TEST(CubicResize, EqualsTheTwoPassesThroughAnIntermediateImage) {
  Image source = Make(300, 290);
  for (int y = 0; y < 290; ++y)
    for (int x = 0; x < 300; ++x) Put(source.get(), x, y, (x * x + 3 * y * y + x * y) % 256);
  struct Size {
    int w, h;
  };
  for (const Size& size : {Size{517, 611}, Size{71, 60}, Size{300, 37}}) {
    Image direct = Make(size.w, size.h), passes = Make(size.w, size.h), between = Make(size.w, 290);
    PKPixelFilter::ResizeCubic(direct.get(), 0, 0, size.w, size.h, source.get(), 0, 0, 300, 290);
    PKPixelFilter::ResampleRows(between.get(), 0, 0, size.w, source.get(), 0, 0, 300, 290);
    PKPixelFilter::ResampleColumns(passes.get(), 0, 0, size.h, between.get(), 0, 0, size.w, 290);
    for (int y = 0; y < size.h; ++y)
      for (int x = 0; x < size.w; ++x)
        ASSERT_EQ(Get(direct.get(), x, y), Get(passes.get(), x, y)) << size.w << "x" << size.h << " " << x << "," << y;
  }
}

// The passes' loops run in a baseline function and in one built for AVX2 (taken where the
// processor has it): both give the same pixels, over widths and heights that are not
// multiples of the vectors, enlarged and reduced, into an offset place.
TEST(CubicResize, EveryKernelPathGivesTheSamePixels) {
  Image source = Make(301, 293);
  for (int y = 0; y < 293; ++y)
    for (int x = 0; x < 301; ++x) Put(source.get(), x, y, (x * x + 3 * y * y + 7 * x * y) % 256);
  struct Size {
    int w, h;
  };
  kxForgetKernelPaths();
  for (const Size& size : {Size{517, 611}, Size{33, 31}, Size{1000, 9}, Size{2, 2}}) {
    Image baseline = Make(size.w + 5, size.h + 3);
    {
      KxKernelPathLimit limit(KxKernelPath::kSse2);
      PKPixelFilter::ResizeCubic(baseline.get(), 5, 3, size.w, size.h, source.get(), 0, 0, 301, 293);
    }
    for (KxKernelPath path : {KxKernelPath::kAvx2, KxKernelPath::kAvx512}) {
      if (path > kxProcessorKernelPath()) continue;
      KxKernelPathLimit limit(path);
      Image wide = Make(size.w + 5, size.h + 3);
      PKPixelFilter::ResizeCubic(wide.get(), 5, 3, size.w, size.h, source.get(), 0, 0, 301, 293);
      for (int y = 0; y < size.h + 3; ++y)
        for (int x = 0; x < size.w + 5; ++x)
          ASSERT_EQ(Get(wide.get(), x, y), Get(baseline.get(), x, y))
              << kxKernelPathName(path) << ", " << size.w << "x" << size.h << " " << x << "," << y;
    }
  }
  const std::string ran = kxKernelPathsThatRan();
  EXPECT_NE(ran.find(kxProcessorKernelPath() >= KxKernelPath::kAvx2 ? "cubic resize sse2, avx2" : "cubic resize sse2"),
            std::string::npos)
      << ran;
}

// A smooth picture, where the Lagrange cubic and OpenCV's cubic agree, enlarged
// and reduced; OpenCV samples the same source positions (k x (n - 1) / (m - 1))
// through cv2.remap with repeated edges.
TEST(CubicResizeReference, MatchesOpenCvCubicOnSmoothPictures) {
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  if (pktest::RunTool(std::string(python) + " -c 'import cv2, numpy'") != 0)
    GTEST_SKIP() << "python3-opencv is not available";
  const int sw = 300, sh = 280;
  Image source = Make(sw, sh);
  std::vector<uint8_t> pixels(size_t(sw) * sh);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const int v = int(std::lround(128 + 100 * std::sin(x / 23.0) * std::cos(y / 31.0)));
      pixels[size_t(y) * sw + x] = uint8_t(v);
      Put(source.get(), x, y, v);
    }
  // A folder of this run's own: runs side by side must not share the files.
  const pktest::ScratchFolder scratch("resize");
  const std::string dir = scratch.Path() + "/";
  const std::string in = dir + "resize_in.raw";
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
  struct Size {
    int w, h;
  };
  for (const Size& size : {Size{517, 433}, Size{181, 149}}) {
    Image target = Make(size.w, size.h);
    PKPixelFilter::ResizeCubic(target.get(), 0, 0, size.w, size.h, source.get(), 0, 0, sw, sh);
    std::vector<uint8_t> out;
    for (int y = 0; y < size.h; ++y)
      for (int x = 0; x < size.w; ++x) out.push_back(uint8_t(Get(target.get(), x, y)));
    const std::string outPath = dir + "resize_out.raw";
    std::ofstream(outPath, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    char script[1024];
    std::snprintf(script, sizeof script,
                  "import numpy as n, cv2\n"
                  "a=n.fromfile('%s',n.uint8).reshape(%d,%d)\n"
                  "b=n.fromfile('%s',n.uint8).reshape(%d,%d).astype(int)\n"
                  "mx=(n.arange(%d)*(%d-1)/(%d-1)).astype(n.float32)\n"
                  "my=(n.arange(%d)*(%d-1)/(%d-1)).astype(n.float32)\n"
                  "X,Y=n.meshgrid(mx,my)\n"
                  "r=cv2.remap(a,X,Y,cv2.INTER_CUBIC,borderMode=cv2.BORDER_REPLICATE).astype(int)\n"
                  "print(abs(b-r).max())\n",
                  in.c_str(), sh, sw, outPath.c_str(), size.h, size.w, size.w, sw, size.w, size.h, sh, size.h);
    const std::string scriptPath = dir + "resize_ref.py";
    std::ofstream(scriptPath) << script;
    std::string result;
    ASSERT_EQ(pktest::RunTool(std::string(python) + " " + scriptPath, &result), 0) << result;
    EXPECT_LE(std::atoi(result.c_str()), 1) << size.w << "x" << size.h << ": " << result;
  }
}

}  // namespace
