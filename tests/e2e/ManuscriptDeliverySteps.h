// The manuscript road's delivery: the judges of what the export and the print
// of a toned page wrote (python3 with numpy, PIL and psd-tools), the place of
// a page's render on a printed sheet, and a tone's spectrum on that sheet.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ExchangeRoadSteps.h"
#include "KxRect.h"
#include "OutputRoadSteps.h"
#include "PkPdfTools.h"

namespace pkroad {

// The layered file's layers by name, bottom first, each pixel layer's ink
// (dark and mostly opaque pixels) and its box on the page, with numpy.
inline constexpr char kLayerInkJudge[] = R"(
import numpy as np
from psd_tools import PSDImage
psd = PSDImage.open(PSD)
print('size', '%dx%d' % psd.size)
print('layers', '|'.join(layer.name for layer in psd.descendants()))
for layer in psd.descendants():
    if layer.is_group():
        continue
    a = layer.numpy()
    key = 'ink.' + layer.name.replace(' ', '_')
    if a is None or a.size == 0:
        print(key, '0 0 0 0 0')
        continue
    rgb = a[..., :3].sum(axis=2) * 255
    alpha = a[..., 3] if a.shape[2] > 3 else np.ones(a.shape[:2])
    ink = (alpha >= 0.5) & (rgb < 384)
    ys, xs = np.nonzero(ink)
    if len(xs) == 0:
        print(key, '0 0 0 0 0')
    else:
        print(key, len(xs), xs.min() + layer.left, ys.min() + layer.top, xs.max() + 1 + layer.left, ys.max() + 1 + layer.top)
)";

// A flat image against its reference (a PPM), with numpy: size, resolution
// and the pixels that differ, with their box.
inline constexpr char kSameImageJudge[] = R"(
import numpy as np
from PIL import Image
im = Image.open(IMAGE)
print('format', im.format)
print('size', '%dx%d' % im.size)
print('dpi', '%d' % round(float(im.info.get('dpi', (0, 0))[0])))
a = np.asarray(im.convert('RGB'), dtype=np.int16)
b = np.asarray(Image.open(REF).convert('RGB'), dtype=np.int16)
if a.shape == b.shape:
    d = np.abs(a - b).max(axis=2) > 0
    ys, xs = np.nonzero(d)
    print('differing', int(d.sum()))
    if len(xs):
        print('where', xs.min(), ys.min(), xs.max() + 1, ys.max() + 1)
)";

// The spectrum of a tone's square (a PGM, ink dark) at DPI: the strongest
// component but the mean, as lines per inch and degrees, and the strongest
// component below half the line count LINES (beats of two screens, moire)
// against it. A Hann window keeps the square's edges out of the spectrum;
// the 2 bins round the mean that its leakage touches are passed over.
inline constexpr char kSpectrumJudge[] = R"(
import numpy as np
from PIL import Image
a = 1.0 - np.asarray(Image.open(SQUARE), dtype=np.float64) / 255.0
n = a.shape[0]
print('ink', '%.4f' % a.mean())
a -= a.mean()
w = np.hanning(n)
f = np.abs(np.fft.fft2(a * np.outer(w, w)))
fy, fx = np.meshgrid(np.fft.fftfreq(n), np.fft.fftfreq(n), indexing='ij')
r = np.hypot(fx, fy) * DPI
f[r < 2.5 * DPI / n] = 0
peak = np.unravel_index(np.argmax(f), f.shape)
print('peak.lpi', '%.3f' % r[peak])
print('peak.angle', '%.1f' % (np.degrees(np.arctan2(-fy[peak], fx[peak])) % 180))
low = f[(r < LINES / 2.0)].max()
print('low.ratio', '%.4f' % (low / f[peak]))
print('bin.lpi', '%.4f' % (DPI / n))
)";

// A grey picture written as a binary PGM.
inline bool SavePgm(const std::string& path, int width, int height, const std::vector<uint8_t>& grey) {
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(grey.data()), std::streamsize(grey.size()));
  return bool(out);
}

// Where a page's render lies on a printed sheet: the shift of its ink's
// column and row counts that best matches the sheet's (the sheet may cut
// the page off at its edges); the render centred on the sheet when neither
// holds ink.
inline void PlaceOnSheet(const Picture& page, const pktest::Raster& sheet, int* ox, int* oy) {
  std::vector<int> pageCols(size_t(page.width)), pageRows(size_t(page.height)), sheetCols(size_t(sheet.width)),
      sheetRows(size_t(sheet.height));
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.Dark(x, y)) ++pageCols[size_t(x)], ++pageRows[size_t(y)];
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x)
      if (*sheet.At(x, y) < 128) ++sheetCols[size_t(x)], ++sheetRows[size_t(y)];
  auto best = [](const std::vector<int>& p, const std::vector<int>& s) {
    const int centred = (int(s.size()) - int(p.size())) / 2;
    long bestScore = -1;
    int at = centred;
    for (int shift = centred - 400; shift <= centred + 400; ++shift) {
      long score = 0;
      for (int i = std::max(0, -shift); i < int(p.size()) && i + shift < int(s.size()); ++i)
        score += long(std::min(p[size_t(i)], s[size_t(i + shift)]));
      if (score > bestScore || (score == bestScore && std::abs(shift - centred) < std::abs(at - centred))) {
        bestScore = score;
        at = shift;
      }
    }
    return at;
  };
  *ox = best(pageCols, sheetCols);
  *oy = best(pageRows, sheetRows);
}

// The ink of a picture or a sheet, one byte a pixel (1 ink, 0 paper), for
// the comparisons below, which visit every pixel of a sheet many times.
struct InkBytes {
  int width = 0, height = 0;
  std::vector<uint8_t> ink;
  explicit InkBytes(const Picture& page) : width(page.width), height(page.height), ink(size_t(width) * height) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) ink[size_t(y) * width + x] = page.Dark(x, y);
  }
  explicit InkBytes(const pktest::Raster& sheet) : width(sheet.width), height(sheet.height), ink(size_t(width) * height) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) ink[size_t(y) * width + x] = *sheet.At(x, y) < 128;
  }
  // Off the picture is paper.
  bool At(int x, int y) const {
    return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height) && ink[size_t(y) * width + x];
  }
};

// The sheet's pixels whose level (ink below 128) differs from the page's
// render placed at (ox, oy), pixels of the sheet off the page counting as
// paper. pdftoppm smooths the edges of images by half a pixel: a pixel next
// to a change of the render (in its 3 x 3 neighbourhood) may come out either
// way. Pixels of the render's rectangle `apart` are left to other checks.
// The count stops once it reaches `enough` (when not negative).
inline long SheetDiffers(const InkBytes& page, const InkBytes& sheet, int ox, int oy, const KxRect& apart,
                         long enough = -1) {
  long n = 0;
  for (int y = 0; y < sheet.height; ++y) {
    const int py = y - oy;
    const uint8_t* row = &sheet.ink[size_t(y) * sheet.width];
    const uint8_t* pageRow = unsigned(py) < unsigned(page.height) ? &page.ink[size_t(py) * page.width] : nullptr;
    const bool apartRow = py >= apart.top && py < apart.bottom;
    for (int x = 0; x < sheet.width; ++x) {
      const int px = x - ox;
      const bool want = pageRow && unsigned(px) < unsigned(page.width) && pageRow[px];
      if (bool(row[x]) == want) continue;
      if (apartRow && px >= apart.left && px < apart.right) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx) edge = page.At(px + dx, py + dy) != want;
      n += edge ? 0 : 1;
      if (enough >= 0 && n >= enough) return n;
    }
  }
  return n;
}

// The place near (ox, oy), within 2 pixels, where the render differs least
// from the sheet (the first of equals, rows first); the count of differing
// pixels there. A place is given up once it differs as much as the best so
// far, which cannot change the outcome.
inline long BestPlaceOnSheet(const Picture& picture, const pktest::Raster& raster, const KxRect& apart, int* ox,
                             int* oy) {
  const InkBytes page(picture), sheet(raster);
  long best = -1;
  int bx = *ox, by = *oy;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const long n = SheetDiffers(page, sheet, *ox + dx, *oy + dy, apart, best);
      if (best < 0 || n < best) best = n, bx = *ox + dx, by = *oy + dy;
    }
  *ox = bx;
  *oy = by;
  return best;
}

// The line count that a dot screen of `lines` an inch at `degrees` has on
// a grid of `dpi`: its cell turned into the nearest whole-pixel step.
inline double LinesOnGrid(double lines, double degrees, double dpi) {
  const double cell = dpi / lines, theta = std::fmod(degrees, 90.0) * M_PI / 180.0;
  const double a = std::round(cell * std::cos(theta)), b = std::round(cell * std::sin(theta));
  return dpi / std::max(1.0, std::hypot(a, b));
}

// The manuscript road's fixture with the output and exchange steps, and
// every page of a story drawn on and saved (a story prints and sends the
// pages that have files).
template <class Base>
class ManuscriptDelivery : public WithMaterialPalette<WithOutputSteps<Base>> {
 protected:
  using Base::driver;
  using Base::N;
  using Base::W;

  // Pages `from` to `to` of the story window opened in turn, a pressure
  // stroke drawn at 100 % about each page's middle, saved and closed.
  void DrawOnPages(int step, const std::vector<std::string>& pageFiles, int from, int to) {
    for (int n = from; n <= to; ++n) {
      SCOPED_TRACE("page " + N(n));
      KxRect shown;
      ASSERT_TRUE(this->OpenPageFromStory(n, &shown)) << "page " << n << " did not open from the story window";
      this->PointAtMain();
      driver->Keys("ctrl+alt+0");
      ASSERT_TRUE(this->FindPage(this->Shot(step, ("page-" + N(n)).c_str()), &shown));
      const KxPoint at(shown.CenterPoint().x - 270, shown.CenterPoint().y - 300 + 40 * n);
      driver->Xdotool("mousemove --window " + W() + " " + N(at.x + 200) + " " + N(at.y + 200));
      driver->Keys("p");
      this->Stroke("pressure.txt", at.x, at.y);
      ASSERT_NO_FATAL_FAILURE(this->Save(pageFiles.at(size_t(n - 1))));
      this->ClosePage();
    }
  }
};

}  // namespace pkroad
