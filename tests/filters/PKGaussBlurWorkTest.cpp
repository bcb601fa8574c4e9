// The blur engine: its kernel's hand-worked weights, the Gaussian result
// against an outside reference (python3-scipy's gaussian_filter with the same
// sigma and a zero border), the box mean, 16-bit coverage, the block-by-block
// preview matching the whole run, and a failed preparation leaving the image.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KxProgressBar.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKGaussBlurWork.h"
#include "PkPdfTools.h"
#include "PkScratchFolder.h"
#include "kxKernelPath.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using Image = std::unique_ptr<KxVOffscreen, ImageDeleter>;

Image Make(int depth, int w, int h) {
  pktest::EnsurePool();
  Image image(KxVOffscreen::CreateOffscreen(depth));
  image->Create(kxGetVirtualMemory(), w, h, 600.0);
  return image;
}

int Get8(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get8BitColor();
}

void Put8(KxVOffscreen* image, int x, int y, int v) {
  KxVOffscreenAutoLock lock(image, 1);
  image->MoveCursor(x, y);
  image->Set8BitColor(uint8_t(v));
}

int BlockCount(KxVOffscreen* image) {
  int across = 0, down = 0, n = 0;
  image->GetBlockCount(&across, &down);
  for (int i = 0; i < across * down; ++i) n += image->GetBlockExist(i) ? 1 : 0;
  return n;
}

std::vector<uint8_t> Pixels(KxVOffscreen* image) {
  std::vector<uint8_t> out;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) out.push_back(uint8_t(Get8(image, x, y)));
  return out;
}

TEST(GaussBlurKernel, HandWorkedWeightsAndRadiusLimit) {
  PKGaussBlurWork work;
  Image image = Make(8, 16, 16);
  ASSERT_EQ(work.Prepare(image.get(), KxRect(0, 0, 16, 16), 0.0), 1);
  EXPECT_EQ(work.GetRadius(), 2);
  const int32_t* k = work.GetKernel();
  EXPECT_EQ(k[2], 255);
  EXPECT_EQ(k[1], 63);
  EXPECT_EQ(k[3], 63);
  EXPECT_LE(k[0], 1);
  EXPECT_EQ(k[0], k[4]);
  EXPECT_EQ(k[5], 0);
  // The total sums each doubled weight before truncating it.
  EXPECT_GE(work.GetKernelTotal(), k[0] + k[1] + k[2] + k[3] + k[4]);
  EXPECT_LE(work.GetKernelTotal(), k[0] + k[1] + k[2] + k[3] + k[4] + 2);
  for (double x : {62.5, 80.0}) {
    work.SetRadius(x);
    EXPECT_EQ(work.GetRadius(), 127) << x;
  }
  work.SetRadius(61.0);
  EXPECT_LT(work.GetRadius(), 127);
  // An area of one pixel is one whole block.
  ASSERT_EQ(work.Prepare(image.get(), KxRect(3, 3, 4, 4), 1.0), 1);
  EXPECT_EQ(work.GetArea(), KxRect(0, 0, 256, 256));
  EXPECT_EQ(work.GetBlockCount(), 1);
  EXPECT_EQ(work.GetBlockLayerRect(0), KxRect(0, 0, 256, 256));
}

TEST(GaussBlurRun, FailedPreparationLeavesTheImage) {
  Image image = Make(8, 64, 64);
  Put8(image.get(), 10, 10, 200);
  PKGaussBlurWork work;
  for (double x : {-0.5, -0.9}) {
    EXPECT_EQ(work.Run(image.get(), KxRect(0, 0, 64, 64), x), 0) << x;
    EXPECT_EQ(work.GetWorkImage(0), nullptr);
    EXPECT_EQ(work.ProcessAll(), 0);
  }
  EXPECT_EQ(Get8(image.get(), 10, 10), 200);
  EXPECT_EQ(Get8(image.get(), 11, 10), 0);
}

TEST(GaussBlurRun, UniformAreasAndEmptyRegions) {
  struct Case {
    int value, low, high;
  };
  for (const Case& c : {Case{255, 255, 255}, Case{100, 97, 100}}) {
    Image image = Make(8, 700, 600);
    image->RectFill(KxRect(0, 0, 700, 600), 0, c.value);
    {
      KxVOffscreenAutoLock lock(image.get(), 1);
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 700; ++x) {
          image->MoveCursor(x, y);
          image->Set8BitColor(uint8_t(c.value));
        }
    }
    PKGaussBlurWork work;
    ASSERT_EQ(work.Run(image.get(), KxRect(0, 0, 700, 600), 3.0), 1);
    // Well inside the image every pixel has its full neighbourhood.
    for (int y : {100, 300, 450})
      for (int x : {100, 350, 600}) {
        EXPECT_GE(Get8(image.get(), x, y), c.low) << c.value;
        EXPECT_LE(Get8(image.get(), x, y), c.high) << c.value;
      }
    // The zero border fades the edge.
    EXPECT_LT(Get8(image.get(), 0, 0), c.value / 2 + 1);
  }
  // Empty regions make no result blocks.
  Image empty = Make(8, 600, 600);
  Put8(empty.get(), 10, 10, 255);
  PKGaussBlurWork work;
  ASSERT_EQ(work.Prepare(empty.get(), KxRect(0, 0, 600, 600), 2.0), 1);
  ASSERT_EQ(work.ProcessAll(), 1);
  EXPECT_EQ(BlockCount(work.GetWorkImage(1)), 1);
  EXPECT_EQ(BlockCount(work.GetWorkImage(2)), 1);
}

// Each 8-bit pass is exactly the kernel's integer sum divided by the total (quotients of 254
// and more made 255), with zeros beyond the image: the vector passes agree with the plain
// arithmetic on every pixel, at widths that leave a remainder of a vector and on bright areas.
TEST(GaussBlurRun, EightBitPassesAreTheKernelsIntegerSums) {
  const int w = 300, h = 90;
  for (double x : {1.5, 9.0}) {
    Image image = Make(8, w, h);
    std::vector<int> source(size_t(w) * h);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Random grey on the left, white on the right (sums near the top of the range).
        const int v = i >= 200 ? 255 : int(seed >> 24);
        source[size_t(y) * w + i] = v;
        Put8(image.get(), i, y, v);
      }
    PKGaussBlurWork work;
    ASSERT_EQ(work.Run(image.get(), KxRect(0, 0, w, h), x), 1);
    const int r = work.GetRadius(), total = work.GetKernelTotal();
    const int32_t* k = work.GetKernel();
    auto quotient = [total](int64_t sum) {
      const int v = int(sum / total);
      return v >= 254 ? 255 : v;
    };
    std::vector<int> columns(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w; ++i) {
        int64_t sum = 0;
        for (int t = 0; t <= 2 * r; ++t) {
          const int yy = y - r + t;
          if (yy >= 0 && yy < h) sum += int64_t(k[t]) * source[size_t(yy) * w + i];
        }
        columns[size_t(y) * w + i] = quotient(sum);
      }
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < w; ++i) {
        int64_t sum = 0;
        for (int t = 0; t <= 2 * r; ++t) {
          const int xx = i - r + t;
          if (xx >= 0 && xx < w) sum += int64_t(k[t]) * columns[size_t(y) * w + xx];
        }
        if (Get8(image.get(), i, y) != quotient(sum) && ++wrong <= 5)
          ADD_FAILURE() << "x " << x << ": pixel " << i << ", " << y << " is " << Get8(image.get(), i, y) << ", not "
                        << quotient(sum);
      }
    EXPECT_EQ(wrong, 0) << "x " << x;
  }
}

// Every width of the line code (plain, SSE2, AVX2, AVX-512, as far as the processor has them) gives
// the plain integer arithmetic on lines of every length around the vector widths, down rows
// (a step) and along a row, with weights and samples at the top of their ranges.
TEST(GaussBlurLine, EveryVectorWidthGivesTheIntegerQuotients) {
  uint32_t seed = 777;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 24; };
  for (int r : {0, 1, 2, 3, 5, 10, 40, 127}) {
    std::vector<int32_t> kernel(size_t(2 * r + 1));
    int total = 0;
    for (int i = 0; i <= r; ++i) {
      kernel[size_t(r - i)] = kernel[size_t(r + i)] = i == 0 ? 255 : int32_t(1 + next() % 255);
      total += i == 0 ? 255 : 2 * kernel[size_t(r + i)];
    }
    for (size_t count : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 48u, 63u, 100u, 257u})
      for (size_t step : {size_t(1), count + 2 * size_t(r) + 5}) {
        std::vector<uint8_t> line(step * size_t(2 * r) + count + 2 * size_t(r));
        for (size_t i = 0; i < line.size(); ++i) line[i] = i % 7 < 3 ? 255 : uint8_t(next());
        std::vector<uint8_t> want(count);
        for (size_t x = 0; x < count; ++x) {
          int64_t sum = 0;
          for (int i = 0; i <= 2 * r; ++i) sum += int64_t(kernel[size_t(i)]) * line[x + size_t(i) * step];
          const int v = int(sum / total);
          want[x] = uint8_t(v >= 254 ? 255 : v);
        }
        for (KxKernelPath path : {KxKernelPath::kPlain, KxKernelPath::kSse2, KxKernelPath::kAvx512}) {
          if (path != KxKernelPath::kPlain && kxProcessorKernelPath() < KxKernelPath::kSse2) continue;
          KxKernelPathLimit limit(path);
          for (int widest : {0, 1, 2}) {
            if (path != KxKernelPath::kAvx512 && widest > 0) continue;
            std::vector<uint8_t> got(count, 7);
            pkGaussBlurLine(line.data(), step, kernel.data(), r, total, got.data(), count, widest);
            EXPECT_EQ(got, want) << "r " << r << ", " << count << " pixels, step " << step << ", path "
                                 << kxKernelPathName(path) << ", widest " << widest;
          }
        }
      }
  }
}

TEST(GaussBlurBox, BoxSizeOneAveragesTwoByTwoAndFourFiveByFive) {
  Image image = Make(8, 300, 300);
  Put8(image.get(), 100, 100, 200);
  PKGaussBlurWork work;
  work.boxMode = 1;
  ASSERT_EQ(work.Prepare(image.get(), KxRect(0, 0, 300, 300), 1.0), 1);
  work.SetBoxSize(1);
  ASSERT_EQ(work.ProcessAll(), 1);
  ASSERT_EQ(work.CopyResult(image.get()), 1);
  for (int y = 98; y <= 102; ++y)
    for (int x = 98; x <= 102; ++x) {
      const bool hit = (x == 99 || x == 100) && (y == 99 || y == 100);
      EXPECT_EQ(Get8(image.get(), x, y), hit ? 50 : 0) << x << "," << y;
    }
  Image strong = Make(8, 300, 300);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) Put8(strong.get(), 100 + x, 100 + y, 250);
  ASSERT_EQ(work.Prepare(strong.get(), KxRect(0, 0, 300, 300), 1.0), 1);
  work.SetBoxSize(4);
  ASSERT_EQ(work.ProcessAll(), 1);
  ASSERT_EQ(work.CopyResult(strong.get()), 1);
  EXPECT_EQ(Get8(strong.get(), 102, 102), 250);     // the whole 5 x 5 window
  EXPECT_EQ(Get8(strong.get(), 100, 100), 250 * 9 / 25);  // a 3 x 3 corner of it
  EXPECT_EQ(Get8(strong.get(), 97, 97), 0);
}

TEST(GaussBlurRun, SixteenBitAlphaFallsOffGreyStaysBlack) {
  Image image = Make(16, 300, 300);
  {
    KxVOffscreenAutoLock lock(image.get(), 1);
    image->MoveCursor(150, 150);
    image->SetColor(0xFF000000u);
  }
  PKGaussBlurWork work;
  ASSERT_EQ(work.Run(image.get(), KxRect(0, 0, 300, 300), 2.0), 1);
  KxVOffscreenAutoLock lock(image.get(), 0);
  uint32_t previous = 256;
  for (int x = 150; x < 155; ++x) {
    image->MoveCursor(x, 150);
    const uint32_t c = image->GetColor();
    EXPECT_EQ((c >> 16) & 0xFF, 0u) << x;
    EXPECT_LT(c >> 24, previous) << x;
    previous = c >> 24;
  }
  EXPECT_GT(previous, 0u);
}

// The progressive preview (every block of pass 1, then of pass 0) writes the
// same pixels inside the area as the whole run when the content lies well inside.
TEST(GaussBlurRun, BlockStepsMatchTheWholeRun) {
  Image a = Make(8, 768, 512), b = Make(8, 768, 512);
  for (int y = 200; y < 330; ++y)
    for (int x = 230; x < 530; ++x) {
      Put8(a.get(), x, y, (x * 7 + y * 13) % 256);
      Put8(b.get(), x, y, (x * 7 + y * 13) % 256);
    }
  PKGaussBlurWork whole, steps;
  ASSERT_EQ(whole.Run(a.get(), KxRect(0, 0, 768, 512), 4.0), 1);
  ASSERT_EQ(steps.Prepare(b.get(), KxRect(0, 0, 768, 512), 4.0), 1);
  for (int pass : {1, 0})
    for (int i = 0; i < steps.GetBlockCount(); ++i) ASSERT_EQ(steps.ProcessBlock(b.get(), i, pass), 1);
  EXPECT_EQ(Pixels(a.get()), Pixels(b.get()));
}

// Against scipy.ndimage.gaussian_filter with the engine's sigma, its reach and a
// zero border. Both integer passes truncate and the kernel's total slightly
// exceeds its weights' sum, so the engine lies at most 3 levels below the exact
// value (1 above where 254 rounds to 255), and 1.5 below on average.
TEST(GaussBlurReference, MatchesScipyGaussianFilter) {
  const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  if (pktest::RunTool(std::string(python) + " -c 'import scipy.ndimage'") != 0)
    GTEST_SKIP() << "python3-scipy is not available";
  const int w = 620, h = 540;
  for (double x : {0.0, 2.5, 10.0}) {
    Image image = Make(8, w, h);
    std::vector<uint8_t> before(size_t(w) * h, 0);
    for (int y = 60; y < 480; ++y)
      for (int xx = 40; xx < 580; ++xx) {
        const int v = ((xx / 9) * 37 + (y / 7) * 101) % 256;
        before[size_t(y) * w + xx] = uint8_t(v);
        Put8(image.get(), xx, y, v);
      }
    PKGaussBlurWork work;
    ASSERT_EQ(work.Run(image.get(), KxRect(0, 0, w, h), x), 1);
    const double c = std::fabs(2 * x + 1) + 1;
    const double sigma = std::sqrt(c * c / (2 * std::log(255.0)));
    // A folder of this run's own: runs side by side must not share the files.
    const pktest::ScratchFolder scratch("blur");
    const std::string dir = scratch.Path() + "/";
    const std::string in = dir + "blur_in.raw", out = dir + "blur_out.raw";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(before.data()), std::streamsize(before.size()));
    const std::vector<uint8_t> after = Pixels(image.get());
    std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(after.data()), std::streamsize(after.size()));
    char script[1024];
    std::snprintf(script, sizeof script,
                  "import numpy as n\nfrom scipy.ndimage import gaussian_filter as g\n"
                  "a=n.fromfile('%s',n.uint8).reshape(%d,%d).astype(float)\n"
                  "b=n.fromfile('%s',n.uint8).reshape(%d,%d).astype(float)\n"
                  "r=g(a,%.17g,mode='constant',cval=0,truncate=%d/%.17g)\n"
                  "d=b-r\nprint('%%.3f %%.3f %%.3f'%%(d.min(),d.max(),d.mean()))\n",
                  in.c_str(), h, w, out.c_str(), h, w, sigma, work.GetRadius(), sigma);
    const std::string scriptPath = dir + "blur_ref.py";
    std::ofstream(scriptPath) << script;
    std::string result;
    ASSERT_EQ(pktest::RunTool(std::string(python) + " " + scriptPath, &result), 0) << result;
    double low = 0, high = 0, mean = 0;
    ASSERT_EQ(std::sscanf(result.c_str(), "%lf %lf %lf", &low, &high, &mean), 3) << result;
    EXPECT_GE(low, -3.5) << "x " << x << ": " << result;
    EXPECT_LE(high, 1.0) << "x " << x << ": " << result;
    EXPECT_GE(mean, -2.0) << "x " << x << ": " << result;
    EXPECT_LE(mean, 0.0) << "x " << x << ": " << result;
  }
}

// The passes' progress displays as the program's progress window sees them.
struct PassLog {
  struct Shown {
    std::string text;
    int maximum = 0, steps = 0;
    bool open = true;
  };
  static inline std::vector<Shown> shown;
  static int Create(int n, const char* text) {
    shown.push_back(Shown{text, n});
    return 1;
  }
  static void Step() {
    if (!shown.empty() && shown.back().open) ++shown.back().steps;
  }
  static void End() {
    if (!shown.empty()) shown.back().open = false;
  }
  PassLog() {
    shown.clear();
    KxProgressBar::SetCreateProc(&Create);
    KxProgressBar::SetStepProc(&Step);
    KxProgressBar::SetDestroyProc(&End);
  }
  ~PassLog() {
    KxProgressBar::SetCreateProc(nullptr);
    KxProgressBar::SetStepProc(nullptr);
    KxProgressBar::SetDestroyProc(nullptr);
  }
};

// With the flag each pass shows its own display, one step per band, and ends it; the
// blur itself is the same as without the flag, and without it nothing is shown.
TEST(GaussBlurRun, TheFlagShowsOneProgressDisplayPerPass) {
  const std::string vertical = pkUtf8ToAnsi("高斯模糊（垂直）..."), horizontal = pkUtf8ToAnsi("高斯模糊（水平）...");
  struct Case {
    const char* name;
    int box, flag;
    std::vector<std::string> texts;
  };
  for (const Case& c : {Case{"gaussian", 0, 1, {vertical, horizontal}}, Case{"box", 1, 1, {vertical}},
                        Case{"no flag", 0, 0, {}}}) {
    Image plain = Make(8, 600, 300), shown = Make(8, 600, 300);
    for (KxVOffscreen* image : {plain.get(), shown.get()})
      for (int x = 250; x < 350; ++x) Put8(image, x, 150, 200);
    PKGaussBlurWork reference;
    reference.boxMode = c.box;
    ASSERT_EQ(reference.Run(plain.get(), KxRect(0, 0, 600, 300), 4.0), 1);
    PassLog log;
    PKGaussBlurWork work;
    work.boxMode = c.box;
    work.showProgress = c.flag;
    ASSERT_EQ(work.Run(shown.get(), KxRect(0, 0, 600, 300), 4.0), 1);
    ASSERT_EQ(PassLog::shown.size(), c.texts.size()) << c.name;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      const PassLog::Shown& s = PassLog::shown[i];
      EXPECT_EQ(s.text, c.texts[i]) << c.name;
      EXPECT_GT(s.maximum, 1) << c.name;  // a band per block row (box: per block)
      EXPECT_EQ(s.steps, s.maximum) << c.name;
      EXPECT_FALSE(s.open) << c.name;
    }
    EXPECT_EQ(Pixels(shown.get()), Pixels(plain.get())) << c.name;
  }
}

}  // namespace
