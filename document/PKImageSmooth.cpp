/*
 * Smooths the layer pixels that lie under set mask pixels, by majority vote or by averaging. Each
 * entry point first has Begin check the inputs and fill a Walk, which carries the mask-to-layer
 * mapping and the mask blocks to visit. The two majority functions then pass each mapped point to
 * Judge, which only counts neighbours and leaves the decision to them. One judges the live image,
 * the other a snapshot renewed before every pass; the averaging function reads from a full copy,
 * so its results never feed later windows.
 */
#include "PKImageSmooth.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzAbort.h"
#include "win32/base.h"

namespace PKTOOL {
namespace {

// Images made by CreateOffscreen or CreateAndCopyAll are released through DeleteOffscreen, also
// when an error leaves the function early.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// Reads and writes levels 0-3 of a 2-bit image and values 0-255 otherwise.
int GetValue(KxVOffscreen& image, int x, int y) {
  image.MoveCursor(x, y);
  return image.GetBitCount() == 2 ? image.Get2BitColor() : image.Get8BitColor();
}

void SetValue(KxVOffscreen& image, int x, int y, int value) {
  image.MoveCursor(x, y);
  if (image.GetBitCount() == 2) {
    image.Set2BitColor(uint8_t(value));
  } else {
    image.Set8BitColor(uint8_t(value));
  }
}

// The placement of the mask over the layer and the area's block rectangles.
struct Walk {
  KxVOffscreen* layerImage = nullptr;
  KxVOffscreen* maskImage = nullptr;
  double layerResolution = 0.0, maskResolution = 0.0;
  // Offset in layer pixels, added after a mask position has been scaled to the layer's resolution.
  int dx = 0, dy = 0;
  std::vector<KxRect> blocks;  // existing mask blocks inside the area

  // Scales first, truncates, then shifts: with a 600 dpi mask, a 300 dpi layer and dx 5, mask
  // column 101 becomes 50 + 5 = 55. The result can lie outside the layer, so users of the point
  // check its range.
  KxPoint ToLayer(int mx, int my) const {
    return KxPoint(int(mx * layerResolution / maskResolution) + dx, int(my * layerResolution / maskResolution) + dy);
  }
  // Every set mask position with the step of one layer pixel; poll after each block.
  void ForEachMajority(const std::function<void(KxPoint)>& visit, const std::function<void()>& poll) const {
    // Mask pixels per layer pixel: a 600 dpi mask over a 300 dpi layer gives 2, so every second
    // mask pixel is tested in both directions. The count starts afresh at each block's corner.
    const double g = maskResolution / layerResolution;
    for (const KxRect& b : blocks) {
      for (double y = b.top; y < b.bottom; y += g) {
        for (double x = b.left; x < b.right; x += g) {
          maskImage->MoveCursor(int(x), int(y));
          if (maskImage->Get1BitColor()) visit(ToLayer(int(x), int(y)));
        }
      }
      poll();
    }
  }
};

// The common start: answers 0 when the area misses the canvas.
int Begin(PKPageDocument& page, PKLayer& layer, PKLayer& mask, const KxRect& area, Walk& walk) {
  const PKPageInfo& info = *page.GetPageInfo();
  const double B = info.GetBaseResolution(), H = info.GetHighResolution();
  const double RM = mask.GetResolution(), RL = layer.GetResolution();
  // Written as negated comparisons so that a NaN resolution is refused as well as zero or a
  // negative one; all four are divisors or scale factors later.
  if (!(B > 0.0) || !(H > 0.0) || !(RM > 0.0) || !(RL > 0.0) || !layer.GetImage() || !mask.GetImage())
    kxThrowError(KXERR_INVALID_PARAMETER);
  const KxPoint mp = mask.GetPosition(), lp = layer.GetPosition();
  // Layer positions are in high-resolution pixels, so B / H brings them to the base resolution in
  // which the canvas is measured.
  const int ox = int(B * mp.x / H), oy = int(B * mp.y / H);
  KxRect onPage(int(B * area.left / RM) + ox, int(B * area.top / RM) + oy, int(B * area.right / RM) + ox,
                int(B * area.bottom / RM) + oy);
  const KxRect canvas(0, 0, info.GetPagePixelWidth(), info.GetPagePixelHeight());
  const KxRect met(std::max(onPage.left, canvas.left), std::max(onPage.top, canvas.top),
                   std::min(onPage.right, canvas.right), std::min(onPage.bottom, canvas.bottom));
  // The canvas only decides the answer here. The blocks gathered below cover the whole area, not
  // just the part that met the canvas.
  if (met.left >= met.right || met.top >= met.bottom) return 0;
  walk.layerImage = layer.GetImage();
  walk.maskImage = mask.GetImage();
  walk.layerResolution = RL;
  walk.maskResolution = RM;
  // Example: with the mask 400 high-resolution pixels right of the layer, H 1200 and RL 300, dx is
  // 100.
  walk.dx = int((mp.x - lp.x) * RL / H);
  walk.dy = int((mp.y - lp.y) * RL / H);
  KxTArray<RECT> rects;
  walk.maskImage->GetBlockArea(area, rects, 1);
  for (int i = 0; i < rects.GetCount(); ++i) {
    const KxRect r(rects[i]);
    if (r.left < r.right && r.top < r.bottom && walk.maskImage->GetBlockExist(r.left, r.top)) walk.blocks.push_back(r);
  }
  return 1;
}

struct Majority {
  bool considered = false;
  int equal = 0;   // neighbours equal to the centre
  int best = -1;   // the most frequent other value, the higher on a tie
  int pattern = 0; // bit per neighbour equal to the centre, row by row from the top left
};

// The centre at (x, y) of the source image (coordinates of the source).
Majority Judge(KxVOffscreen& source, int x, int y) {
  Majority m;
  // A centre on the image's edge lacks some of its eight neighbours; it is returned with
  // considered false, and callers leave such a pixel unchanged.
  if (x < 1 || y < 1 || x + 1 >= source.GetWidth() || y + 1 >= source.GetHeight()) return m;
  int counts[256] = {};
  const int centre = GetValue(source, x, y);
  int bit = 0;
  for (int ny = -1; ny <= 1; ++ny) {
    for (int nx = -1; nx <= 1; ++nx) {
      if (!nx && !ny) continue;
      const int v = GetValue(source, x + nx, y + ny);
      ++counts[v];
      if (v == centre) m.pattern |= 1 << bit;
      ++bit;
    }
  }
  m.considered = true;
  m.equal = counts[centre];
  // Counting down with a strict comparison keeps the higher value on a tie. For centre 1 with two
  // neighbours of 1, three of 0 and three of 2, equal is 2 and best is 2. When all eight match the
  // centre, best stays -1.
  for (int v = 255; v >= 0; --v) {
    if (v != centre && counts[v] > 0 && (m.best < 0 || counts[v] > counts[m.best])) m.best = v;
  }
  return m;
}

// Three equal neighbours filling one side of the 3 x 3 square. Bits: 0 1 2 /
// 3 . 4 / 5 6 7.
bool FillsOneSide(int pattern) {
  // In order: top row (bits 0 1 2), left column (0 3 5), right column (2 4 7), bottom row (5 6 7).
  // The match is exact, so a fourth equal neighbour rules the pattern out.
  for (int side : {0x07, 0x29, 0x94, 0xE0}) {
    if (pattern == side) return true;
  }
  return false;
}

void Grow(KxRect& changed, KxPoint p) {
  changed.left = std::min<LONG>(changed.left, p.x);
  changed.top = std::min<LONG>(changed.top, p.y);
  if (p.x + 1 > changed.right) changed.right = p.x + 1;
  if (p.y + 1 > changed.bottom) changed.bottom = p.y + 1;
}

// Thrown by the poll of ApplyImageSmoothRects and caught there alone, which keeps a user abort
// apart from real errors; those still reach the caller.
struct Aborted {};

}  // namespace

int ApplyImageSmoothLayer(PKPageDocument& page, PKLayer& layer, PKLayer& mask, KxRect& area) {
  Walk walk;
  if (!Begin(page, layer, mask, area, walk)) return 0;
  KxVOffscreenAutoLock layerLock(walk.layerImage, 1);
  KxVOffscreenAutoLock maskLock(walk.maskImage, 0);
  KxRect changed(0, 0, 0, 0);
  KxVOffscreen& image = *walk.layerImage;
  walk.ForEachMajority(
      [&](KxPoint p) {
        const Majority m = Judge(image, p.x, p.y);
        // The image is judged while it is being changed, so a replaced pixel counts with its new
        // value for the points visited after it. At most three equal neighbours means at least
        // five differ.
        if (m.considered && m.equal <= 3 && m.best >= 0) {
          SetValue(image, p.x, p.y, m.best);
          Grow(changed, p);
        }
      },
      [] {
        // An abort leaves by an error here: area is not assigned, while pixels already replaced
        // stay replaced.
        if (qzAbortEx()) kxThrowError(KXERR_USER_ABORT);
      });
  area = changed;
  return 1;
}

int ApplyImageSmoothRects(PKPageDocument& page, PKLayer& layer, PKLayer& mask, KxRect& area, int strength) {
  Walk walk;
  if (!Begin(page, layer, mask, area, walk)) return 0;
  KxVOffscreenAutoLock layerLock(walk.layerImage, 1);
  KxVOffscreenAutoLock maskLock(walk.maskImage, 0);
  KxVOffscreen& image = *walk.layerImage;

  // The bounding box of the affected layer pixels, with a margin for the neighbours.
  bool any = false;
  KxRect box(0, 0, 0, 0);
  walk.ForEachMajority(
      [&](KxPoint p) {
        if (!any) box = KxRect(p.x, p.y, p.x + 1, p.y + 1);
        any = true;
        box = KxRect(std::min<LONG>(box.left, p.x), std::min<LONG>(box.top, p.y), std::max<LONG>(box.right, p.x + 1),
                     std::max<LONG>(box.bottom, p.y + 1));
      },
      [] {});
  if (!any) return 0;
  // The margin gives the outermost points their neighbours inside the work image; without it Judge
  // would refuse them as edge pixels. Points spanning columns 10 to 20 give a box from 9 to 23.
  // Clamping to the image keeps its true edge pixels unconsidered.
  box = KxRect(std::max<LONG>(box.left - 1, 0), std::max<LONG>(box.top - 1, 0),
               std::min<LONG>(box.right + 2, image.GetWidth()), std::min<LONG>(box.bottom + 2, image.GetHeight()));
  if (box.left >= box.right || box.top >= box.bottom) return 0;

  KxVirtualMemory* pool = image.GetVirtualMemory() ? image.GetVirtualMemory() : kxGetVirtualMemory();
  if (!pool) kxThrowError(int(GetLastError() ? GetLastError() : KXERR_OUT_OF_MEMORY));
  ImagePtr work(KxVOffscreen::CreateOffscreen(image.GetBitCount()));
  if (!work) kxThrowError(KXERR_OUT_OF_MEMORY);
  work->Create(pool, box.right - box.left, box.bottom - box.top, image.GetResolution());

  // Strengths 1 to 5 give 0 to 4 fixed passes at threshold 4; from 6 on the count restarts at 1
  // with threshold 5. Strength 5 thus runs 4 passes and up to 9 cleanups, strength 6 runs 1 pass
  // and up to 3 cleanups.
  const int fixed = strength <= 5 ? strength - 1 : strength - 5;
  const int threshold = strength <= 5 ? 4 : 5;
  KxRect changed(0, 0, 0, 0);
  // Taken before every pass, so that all points of a pass are judged on the same picture whatever
  // the visiting order.
  auto snapshot = [&] {
    work->Copy(0, 0, box.right - box.left, box.bottom - box.top, &image, box.left, box.top, 0);
  };
  auto poll = [] {
    if (qzAbortEx()) throw Aborted();
  };
  auto judge = [&](KxPoint p) {
    if (p.x < box.left || p.y < box.top || p.x >= box.right || p.y >= box.bottom) return Majority();
    // Held for one judgement only, so no read lock is left on the work image when the next
    // snapshot is copied into it.
    KxVOffscreenAutoLock workLock(work.get(), 0);
    return Judge(*work, p.x - box.left, p.y - box.top);
  };
  auto replace = [&](KxPoint p, int value) {
    SetValue(image, p.x, p.y, value);
    Grow(changed, p);
  };
  try {
    // Polling before the first pass lets an abort that is already pending leave the image
    // untouched.
    poll();
    for (int pass = 0; pass < fixed; ++pass) {
      snapshot();
      walk.ForEachMajority(
          [&](KxPoint p) {
            const Majority m = judge(p);
            if (m.considered && m.best >= 0 && m.equal <= threshold) replace(p, m.best);
          },
          poll);
    }
    int cleanups = 0;
    bool again = true;
    // The limit guarantees an end even if replacements keep provoking new ones.
    while (again && cleanups < 2 * fixed + 1) {
      snapshot();
      int changes = 0;
      walk.ForEachMajority(
          [&](KxPoint p) {
            const Majority m = judge(p);
            if (!m.considered || m.best < 0) return;
            if (threshold == 5) {
              if (m.equal <= 3) {
                replace(p, m.best);
                ++changes;
              }
            } else if (m.equal <= 2) {
              // Not counted in changes: at threshold 4 only a removed one-sided notch asks for
              // another cleanup round.
              replace(p, m.best);
            } else if (m.equal == 3 && FillsOneSide(m.pattern)) {
              replace(p, m.best);
              ++changes;
            }
          },
          poll);
      ++cleanups;
      again = changes > 0;
    }
  } catch (const Aborted&) {
    // A user abort keeps what was smoothed so far.
  }
  area = changed;
  return 1;
}

int ApplyImageSmoothBlocks(PKPageDocument& page, PKLayer& layer, PKLayer& mask, const KxRect& area, int strength) {
  Walk walk;
  if (!Begin(page, layer, mask, area, walk)) return 0;
  KxVOffscreen& image = *walk.layerImage;
  ImagePtr copy(image.CreateAndCopyAll());
  if (!copy) kxThrowError(KXERR_OUT_OF_MEMORY);
  KxVOffscreenAutoLock layerLock(walk.layerImage, 1);
  KxVOffscreenAutoLock maskLock(walk.maskImage, 0);
  KxVOffscreenAutoLock copyLock(copy.get(), 0);
  // The window reaches w pixels to each side of the centre: strength 1 gives w 2 and a 5 x 5
  // window, whose sum is divided by 25.
  const int w = 2 * strength;
  const int side = 4 * strength + 1;
  const int W = image.GetWidth(), Hh = image.GetHeight();
  auto at = [&](int x, int y) {
    // Positions outside the image add 0 while the divisor stays the full window. At strength 1 a
    // corner pixel has 9 of 25 positions inside, so an even 100 yields 900 / 25 = 36.
    if (x < 0 || y < 0 || x >= W || y >= Hh) return 0;
    copy->MoveCursor(x, y);
    return int(copy->Get8BitColor());
  };
  auto column = [&](int x, int y) {
    int sum = 0;
    for (int k = -w; k <= w; ++k) sum += at(x, y + k);
    return sum;
  };
  auto write = [&](int x, int y, int sum) {
    if (x < 0 || y < 0 || x >= W || y >= Hh) return;
    image.MoveCursor(x, y);
    image.Set8BitColor(uint8_t(sum / (side * side)));
  };
  // Sliding relies on one mask column being exactly one layer column. At differing resolutions the
  // mapped point may stand still or jump, so the window is summed in full each time.
  const bool equal = walk.layerResolution == walk.maskResolution;
  for (const KxRect& b : walk.blocks) {
    for (int my = b.top; my < b.bottom; ++my) {
      bool inRun = false;
      int sum = 0;
      for (int mx = b.left; mx < b.right; ++mx) {
        walk.maskImage->MoveCursor(mx, my);
        if (!walk.maskImage->Get8BitColor()) {
          // A gap in the mask ends the run, since sum belongs to the last masked pixel and can
          // only be moved on by a single column.
          inRun = false;
          continue;
        }
        const KxPoint p = walk.ToLayer(mx, my);
        if (equal && inRun) {
          // Slide the window one column along the run.
          sum += column(p.x + w, p.y) - column(p.x - w - 1, p.y);
        } else {
          sum = 0;
          for (int k = -w; k <= w; ++k) sum += column(p.x + k, p.y);
          inRun = equal;
        }
        write(p.x, p.y, sum);
      }
    }
  }
  return 1;
}

}  // namespace PKTOOL
