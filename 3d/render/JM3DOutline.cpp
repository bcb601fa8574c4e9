/*
 * Turns a render's depth and normal images into pen strokes in a target image. ExtractOutlines
 * makes three passes over a temporary 16-bit image: the first measures edge strength and adds it,
 * spread over a cross, through AddInto; the second clears lone pixels with Gather and WriteRow;
 * the third reads the sums back and stamps pens sized by JM3DPenSize. The passes have to run in
 * this order, because the source images are released after the first. Images are held in blocks,
 * and missing blocks are skipped wherever they cannot affect the result. The progress callback can
 * stop the work between blocks.
 */
#include "JM3DOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "JM3DPixelWriter.h"
#include "JM3DRenderingImageVO.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "JM3DRenderHelpers.h"

namespace {

// Block numbers come from a shift by 8 and block origins from a product with kEdge, so the code
// holds only for an edge of 256 pixels.
constexpr int kEdge = KxVOffscreen::kBlockEdge;
constexpr float kNoDepth = JM3DRenderingImageVO::kNoDepth;

// A missing callback means carry on; only a function that returns 0 asks for a stop.
bool Step(const JM3DRenderCallback* progress) {
  return !progress || !progress->function || progress->function(0, 0, progress->data) != 0;
}

void Changed(const JM3DRenderCallback* progress) {
  if (progress && progress->changed) progress->changed(progress->data);
}

// Copies [x0, x1) x [y0, y1) of a locked image of `bytes` bytes a pixel into `out` (rows of
// x1 - x0 pixels). Pixels outside the image or in missing blocks keep what `out` held.
void Gather(KxVOffscreen* image, int bytes, int x0, int y0, int x1, int y1, uint8_t* out) {
  const int w = x1 - x0;
  // The clipped corners choose what is read, while x0, y0 and w still place it in `out`, so a
  // pixel keeps its slot whatever was cut off.
  const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
  const int cx1 = std::min(x1, image->GetWidth()), cy1 = std::min(y1, image->GetHeight());
  // The end is exclusive, so the last block comes from cy1 - 1: rows 250 up to 260 touch blocks 0
  // and 1, but an end of 256 touches block 0 only.
  for (int by = cy0 >> 8; cy0 < cy1 && by <= (cy1 - 1) >> 8; ++by)
    for (int bx = cx0 >> 8; cx0 < cx1 && bx <= (cx1 - 1) >> 8; ++bx) {
      const int ax = std::max(cx0, bx * kEdge), ay = std::max(cy0, by * kEdge);
      const int ex = std::min(cx1, (bx + 1) * kEdge), ey = std::min(cy1, (by + 1) * kEdge);
      if (!image->GetBlockExist(ax, ay)) continue;
      // The cursor selects the block. The origin in `rect` is subtracted below because `base`
      // points at the block's own first pixel.
      image->MoveCursor(ax, ay);
      KxRect rect;
      uint8_t* base = nullptr;
      if (!image->GetCurrentBlock(rect, base) || !base) continue;
      for (int y = ay; y < ey; ++y)
        std::memcpy(out + (static_cast<size_t>(y - y0) * w + (ax - x0)) * bytes,
                    base + static_cast<size_t>(y - rect.top) * image->GetBlockRowBytes() + (ax - rect.left) * bytes,
                    static_cast<size_t>(ex - ax) * bytes);
    }
}

// Adds `acc` ([x0, x1) x [y0, y1)) into the 16-bit work image, making only blocks that get
// something. The image is locked for writing.
void AddInto(KxVOffscreen* work, int x0, int y0, int x1, int y1, const uint16_t* acc) {
  const int w = x1 - x0;
  const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
  const int cx1 = std::min(x1, work->GetWidth()), cy1 = std::min(y1, work->GetHeight());
  for (int by = cy0 >> 8; cy0 < cy1 && by <= (cy1 - 1) >> 8; ++by)
    for (int bx = cx0 >> 8; cx0 < cx1 && bx <= (cx1 - 1) >> 8; ++bx) {
      const int ax = std::max(cx0, bx * kEdge), ay = std::max(cy0, by * kEdge);
      const int ex = std::min(cx1, (bx + 1) * kEdge), ey = std::min(cy1, (by + 1) * kEdge);
      // The scan for a non-zero sum comes before the cursor moves, so that no block is made just
      // to hold zeros; the later passes visit every block that exists.
      bool any = false;
      for (int y = ay; y < ey && !any; ++y)
        for (int x = ax; x < ex && !any; ++x) any = acc[static_cast<size_t>(y - y0) * w + (x - x0)] != 0;
      if (!any) continue;
      work->MoveCursor(ax, ay);
      KxRect rect;
      uint8_t* base = nullptr;
      if (!work->GetCurrentBlock(rect, base) || !base) continue;
      for (int y = ay; y < ey; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(base + static_cast<size_t>(y - rect.top) * work->GetBlockRowBytes());
        // Adding rather than copying matters at block seams: the frame around one block lies over
        // its neighbour, and both contribute to the same pixels.
        for (int x = ax; x < ex; ++x)
          row[x - rect.left] = static_cast<uint16_t>(row[x - rect.left] + acc[static_cast<size_t>(y - y0) * w + (x - x0)]);
      }
    }
}

// Writes one row [x0, x1) of the work image from `values` where its block exists.
void WriteRow(KxVOffscreen* work, int y, int x0, int x1, const uint16_t* values) {
  for (int bx = x0 >> 8; x0 < x1 && bx <= (x1 - 1) >> 8; ++bx) {
    const int ax = std::max(x0, bx * kEdge), ex = std::min(x1, (bx + 1) * kEdge);
    // The caller's row holds zeros wherever a block is missing, so skipping the block loses
    // nothing.
    if (!work->GetBlockExist(ax, y)) continue;
    work->MoveCursor(ax, y);
    KxRect rect;
    uint8_t* base = nullptr;
    if (!work->GetCurrentBlock(rect, base) || !base) continue;
    std::memcpy(base + static_cast<size_t>(y - rect.top) * work->GetBlockRowBytes() + (ax - rect.left) * 2,
                values + (ax - x0), static_cast<size_t>(ex - ax) * 2);
  }
}

// The small stamps: rows of the 4 x 4 masks of sizes 1 to 7 as bit sets (bit c = column c).
constexpr uint8_t kMasks[8][4] = {
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0b0110, 0, 0},
    {0, 0b0110, 0b0010, 0},
    {0, 0b0110, 0b0110, 0},
    {0b0010, 0b0111, 0b0110, 0},
    {0b0010, 0b1111, 0b0110, 0b0100},
    {0b0110, 0b1111, 0b0111, 0b0100},
};

// Discs of n x n pixels, n = 4 to 15, each row as first column and length.
struct DiscRow {
  uint8_t first, length;
};
std::vector<DiscRow> Disc(int n) {
  // Rows of the top half down to the first full row; the rest mirrors them around the full rows.
  static const std::vector<std::vector<DiscRow>> tops = {
      {{1, 2}},                                  // 4
      {{1, 3}},                                  // 5
      {{1, 4}},                                  // 6
      {{2, 3}, {1, 5}},                          // 7
      {{2, 4}, {1, 6}},                          // 8
      {{2, 5}, {1, 7}},                          // 9
      {{3, 4}, {1, 8}, {1, 8}},                  // 10
      {{3, 5}, {2, 7}, {1, 9}},                  // 11
      {{4, 4}, {2, 8}, {1, 10}, {1, 10}},        // 12
      {{4, 5}, {2, 9}, {1, 11}, {1, 11}},        // 13
      {{4, 6}, {3, 8}, {2, 10}, {1, 12}},        // 14
      {{5, 5}, {3, 9}, {2, 11}, {1, 13}, {1, 13}},  // 15
  };
  // n indexes the table directly, so it has to be 4 to 15.
  const std::vector<DiscRow>& top = tops[static_cast<size_t>(n - 4)];
  std::vector<DiscRow> rows(top);
  // Size 8 has two top rows, which leaves 8 - 2 x 2 = 4 full rows; the top rows then follow in
  // reverse order, 8 rows in all.
  const int full = n - 2 * static_cast<int>(top.size());
  for (int i = 0; i < full; ++i) rows.push_back({0, static_cast<uint8_t>(n)});
  for (auto it = top.rbegin(); it != top.rend(); ++it) rows.push_back(*it);
  if (n == 15) rows[rows.size() - 2].length = 8;  // the 15-pixel disc's second-to-last row is 3+8
  return rows;
}

// Owns the temporary image, so each way out of ExtractOutlines, early stops included, deletes it.
// The locks on it live in inner scopes and end before that.
struct WorkImage {
  KxVOffscreen* image = nullptr;
  ~WorkImage() { KxVOffscreen::DeleteOffscreen(image); }
};

}  // namespace

// Adding 320, half of 640, rounds to the nearest size. Strength 765 at width 2 gives (1530 + 320)
// / 640 = 2; strength 255 at width 1 gives 575 / 640 = 0, which draws nothing.
int JM3DPenSize(int strength, int lineWidth) { return (strength * lineWidth + 320) / 640; }

bool ExtractOutlines(tagOUTLINEPARAMS* params) {
  if (!params || !params->imageSet || !params->target) return false;
  JM3DRenderingImageVO& set = *params->imageSet;
  KxVOffscreen* depth = set.GetDepthImage();
  KxVOffscreen* normal = set.GetNormalImage();
  KxVOffscreen* target = params->target;
  if (!depth) return true;
  const int width = set.GetWidth(), height = set.GetHeight();
  int across = 0, down = 0;
  depth->GetBlockCount(&across, &down);
  bool anyBlock = false;
  for (int i = 0; i < across * down && !anyBlock; ++i) anyBlock = depth->GetBlockExist(i) != 0;
  if (!anyBlock) return true;

  WorkImage work;
  try {
    work.image = KxVOffscreen::CreateOffscreen(16);
    if (!work.image) return false;
    work.image->Create(params->memory, width, height, params->resolution);
    // AddInto adds to what a block already holds, so new blocks have to start at zero.
    work.image->SetClearColor(0u);
  } catch (...) {
    return false;
  }
  const JM3DPixelWriter paper = GetPixelWriter(target->GetBitCount(), 0);
  // A factor of 1.2 gives 306, so a silhouette can exceed the 255 at which creases and depth steps
  // are capped.
  const int silhouette = static_cast<int>(params->silhouetteFactor * 255 + 0.5);
  const float nearest = set.GetNearestDepth(), farthest = set.GetFarthestDepth();
  const float* curve = params->curveCount ? params->curve : nullptr;
  const JM3DRenderCallback* progress = params->progress;
  // The outermost ring of pixels is never a centre, so the 3 x 3 window around a centre stays
  // inside the image.
  const int xMin = 1, xMax = width - 2, yMin = 1, yMax = height - 2;  // inclusive

  // Phase 1: edge strengths.
  {
    KxVOffscreenAutoLock depthLock(depth, 0), normalLock, workLock(work.image, 1), targetLock(target, 1);
    // The normal image is optional: without it the gathered normals stay zero and no crease
    // arises.
    if (normal) normalLock.Lock(normal, 0);
    std::vector<float> depths;
    std::vector<uint8_t> normals;
    std::vector<uint16_t> acc;
    for (int by = 0; by < down; ++by)
      for (int bx = 0; bx < across; ++bx) {
        JM3DDispatchPaintMessages();
        if (!Step(progress)) return false;
        bool border = false;
        if (!depth->IsCreatedBlockByIndex(bx, by)) {
          // A missing block beside an existing one still counts, because a shape that ends at the
          // seam has part of its silhouette on this side. Only the rim of the missing block can
          // touch covered pixels, so its interior is left out.
          bool neighbour = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) neighbour |= (dx || dy) && depth->IsCreatedBlockByIndex(bx + dx, by + dy);
          if (!neighbour) continue;
          border = true;
        }
        const int x0 = std::max(bx * kEdge, xMin), x1 = std::min((bx + 1) * kEdge - 1, xMax);
        const int y0 = std::max(by * kEdge, yMin), y1 = std::min((by + 1) * kEdge - 1, yMax);
        if (x0 > x1 || y0 > y1) continue;
        // The block's range with a one-pixel frame.
        const int px0 = x0 - 1, py0 = y0 - 1, pw = x1 - x0 + 3, ph = y1 - y0 + 3;
        // Refilled for each block because Gather leaves pixels of missing blocks untouched; values
        // left from the previous block would show up as edges.
        depths.assign(static_cast<size_t>(pw) * ph, kNoDepth);
        normals.assign(static_cast<size_t>(pw) * ph * 3, 0);
        acc.assign(static_cast<size_t>(pw) * ph, 0);
        Gather(depth, 4, px0, py0, px0 + pw, py0 + ph, reinterpret_cast<uint8_t*>(depths.data()));
        if (normal) Gather(normal, 3, px0, py0, px0 + pw, py0 + ph, normals.data());
        for (int y = y0; y <= y1; ++y) {
          const bool wholeRow = !border || y == y0 || y == y1;
          // In a rim-only row the step goes from x0 straight to x1; the x == x1 test then lets the
          // loop end.
          for (int x = x0; x <= x1; x = (wholeRow || x == x1) ? x + 1 : x1) {
            // Index of the centre in the framed buffers. Offsets to the row above are negative and
            // wrap as size_t, but adding them to c wraps back to the right index.
            const size_t c = static_cast<size_t>(y - py0) * pw + (x - px0);
            int g = 0;
            int m = 0;
            // Eight times the centre minus its neighbours is zero where the normal is constant and
            // grows where it turns. The absolute values are added per channel, so opposite changes
            // do not cancel.
            for (int ch = 0; ch < 3; ++ch) {
              int sum = 0;
              for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                  if (dx || dy) sum += normals[(c + static_cast<size_t>(dy * pw + dx)) * 3 + ch];
              m += std::abs(8 * normals[c * 3 + ch] - sum);
            }
            // The strength climbs by 5 per unit: with a threshold of 80, m = 90 gives 50, and m =
            // 131 or more gives 255.
            if (m > params->normalThreshold) g = std::min(5 * (m - params->normalThreshold), 255);
            const float centre = depths[c];
            // Paper goes down in this pass, before the pens, so it cannot cover any ink.
            if (!params->draft && centre != kNoDepth && paper) {
              target->MoveCursor(x, y);
              paper(target);
            }
            int missing = 0;
            double sum = 0;
            float smallest = kNoDepth;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) {
                const float d = depths[c + static_cast<size_t>(dy * pw + dx)];
                if (d == kNoDepth) {
                  ++missing;
                  continue;
                }
                if (dx || dy) {
                  sum += d;
                  smallest = std::min(smallest, d);
                }
              }
            // With all nine depths present the step is graded between the limits: for limits 1 and
            // 2, a value of 1.5 gives 128. The stronger of crease and step counts. The division is
            // reached only when depthHigh exceeds depthLow, so the divisor is not zero.
            if (missing == 0) {
              const float ld = static_cast<float>(std::fabs(8.0 * centre - sum));
              if (ld >= params->depthHigh) {
                g = 255;
              } else if (ld > params->depthLow) {
                const double v = (ld - params->depthLow) / (params->depthHigh - params->depthLow) * 255.0;
                g = std::max(g, std::min(static_cast<int>(v + 0.5), 255));
              }
            } else if (missing < 9) {
              // One to eight empty pixels mean the window straddles the rim of the shape, and the
              // silhouette strength replaces any crease value.
              g = silhouette;
            }
            if (curve && g && (!params->curveOuterOnly || (missing >= 1 && missing <= 8))) {
              // An empty centre on the rim has no depth of its own, so the nearest neighbour's
              // depth picks the curve entry.
              const float d = centre != kNoDepth ? centre : smallest;
              int k = 0;
              if (farthest > nearest) {
                // The index is the depth's place in the range in thousandths, held to 0 to 1000:
                // in a range of 10 to 20, depth 12.5 uses curve[250]. A range without extent uses
                // curve[0].
                const double t = (d - nearest) / (farthest - nearest) * 1000.0;
                k = t <= 0 ? 0 : t >= 1000 ? 1000 : static_cast<int>(t);
              }
              g = static_cast<int>(g * curve[k]);
            }
            if (g) {
              const auto add = static_cast<uint16_t>(g);
              // Spreading to the four direct neighbours makes sums grow along a line: inside a
              // straight one-pixel line of strength 255 the sum is 3 x 255 = 765. The cross can
              // leave the block, which is why `acc` has a frame too.
              for (const size_t at : {c - pw, c - 1, c, c + 1, c + pw}) acc[at] = static_cast<uint16_t>(acc[at] + add);
            }
          }
        }
        AddInto(work.image, px0, py0, px0 + pw, py0 + ph, acc.data());
      }
  }
  Changed(progress);
  // The locks ended with the scope above, before the images go. `depth` and `normal` must not be
  // used from here on, so the next pass takes its block counts from the work image.
  set.Release();

  // Phase 2: specks, in place in scan order.
  {
    work.image->GetBlockCount(&across, &down);
    KxVOffscreenAutoLock workLock(work.image, 1);
    std::vector<uint16_t> above(static_cast<size_t>(width), 0), row(above), below(above);
    for (int by = 0; by < down; ++by) {
      bool any = false;
      for (int bx = 0; bx < across; ++bx) any |= work.image->IsCreatedBlockByIndex(bx, by) != 0;
      if (any) {
        for (int y = std::max(by * kEdge, yMin); y <= std::min((by + 1) * kEdge - 1, yMax); ++y) {
          std::fill(above.begin(), above.end(), 0);
          std::fill(row.begin(), row.end(), 0);
          std::fill(below.begin(), below.end(), 0);
          Gather(work.image, 2, 0, y - 1, width, y, reinterpret_cast<uint8_t*>(above.data()));
          Gather(work.image, 2, 0, y, width, y + 1, reinterpret_cast<uint8_t*>(row.data()));
          Gather(work.image, 2, 0, y + 1, width, y + 2, reinterpret_cast<uint8_t*>(below.data()));
          bool changed = false;
          for (int x = xMin; x <= xMax; ++x) {
            if (!row[x]) continue;
            if (above[x - 1] || above[x] || above[x + 1] || row[x - 1] || row[x + 1] || below[x - 1] || below[x] ||
                below[x + 1])
              continue;
            // Clearing in place cannot turn a neighbour into a new speck, since a cleared pixel
            // had no non-zero neighbour.
            row[x] = 0;
            changed = true;
          }
          if (changed) WriteRow(work.image, y, 0, width, row.data());
        }
      }
      for (int bx = 0; bx < across; ++bx) {
        if (!work.image->IsCreatedBlockByIndex(bx, by)) continue;
        JM3DDispatchPaintMessages();
        if (!Step(progress)) return false;
      }
    }
  }

  // Phase 3: pens.
  {
    const int depthBits = target->GetBitCount();
    const bool vector = params->mode >= 7 && params->mode <= 10;
    JM3DPixelWriter ink = GetPixelWriter(depthBits, 1);
    const int tw = target->GetWidth(), th = target->GetHeight();
    KxVOffscreenAutoLock workLock(work.image, 0), targetLock(target, 1);
    auto put = [&](int x, int y) {
      // Stamps reach beyond their edge pixel, so each stamped pixel is checked against the
      // target's bounds.
      if (x < 0 || y < 0 || x >= tw || y >= th) return;
      target->MoveCursor(x, y);
      if (depthBits == 16) target->Set8BitColor(255);
      else if (ink) ink(target);
    };
    std::vector<std::vector<DiscRow>> discs(16);
    for (int n = 4; n <= 15; ++n) discs[static_cast<size_t>(n)] = Disc(n);
    std::vector<uint16_t> values;
    std::vector<int> halfWidths;
    for (int by = 0; by < down; ++by)
      for (int bx = 0; bx < across; ++bx) {
        if (!work.image->IsCreatedBlockByIndex(bx, by)) continue;
        JM3DDispatchPaintMessages();
        if (!Step(progress)) return false;
        const int x0 = std::max(bx * kEdge, xMin), x1 = std::min((bx + 1) * kEdge - 1, xMax);
        const int y0 = std::max(by * kEdge, yMin), y1 = std::min((by + 1) * kEdge - 1, yMax);
        if (x0 > x1 || y0 > y1) continue;
        const int w = x1 - x0 + 1;
        values.assign(static_cast<size_t>(w) * (y1 - y0 + 1), 0);
        Gather(work.image, 2, x0, y0, x1 + 1, y1 + 1, reinterpret_cast<uint8_t*>(values.data()));
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const int r = JM3DPenSize(values[static_cast<size_t>(y - y0) * w + (x - x0)], params->lineWidth);
            if (r <= 0) continue;
            if (vector) {
              // One pixel carries the code and no stamp is drawn. Sizes up to 7 share code 2, size
              // 20 gives 5, and sizes from 1020 are held at 255.
              const int code = r <= 7 ? 2 : r <= 33 ? (r / 2) / 2 : std::min((r / 2) / 2, 255);
              target->MoveCursor(x, y);
              target->Set8BitColor(static_cast<uint8_t>(code));
              continue;
            }
            if (r <= 7) {
              // Cell (1, 1) of the mask lies on the edge pixel. Size 4 has bits 1 and 2 set in
              // rows 1 and 2, so it inks x to x + 1 and y to y + 1.
              for (int cy = 0; cy < 4; ++cy)
                for (int cx = 0; cx < 4; ++cx)
                  if (kMasks[r][cy] & (1 << cx)) put(x - 1 + cx, y - 1 + cy);
            } else if (r <= 33) {
              // Sizes 8 to 33 give n = 4 to 16, and 16 borrows the disc of 15. With n = 8, p is 3
              // and the full rows cover x - 3 to x + 4.
              const int n = r / 2;
              const int p = (n - 1) / 2;
              const std::vector<DiscRow>& rows = discs[static_cast<size_t>(n == 16 ? 15 : n)];
              for (size_t j = 0; j < rows.size(); ++j)
                for (int i = 0; i < rows[j].length; ++i) put(x - p + rows[j].first + i, y - p + static_cast<int>(j));
            } else {
              const int radius = (r / 2) / 2;
              halfWidths.assign(static_cast<size_t>(radius) + 1, 0);
              int a = 0, b = radius, e = radius;
              // Walks an eighth of the circle in integers and mirrors each point, recording the
              // half width of each row. Several steps can share one b, so the maximum keeps the
              // widest. Radius 8 gives 8 for rows 0 to 4, then 7, 6, 5 and 4. Filling by rows inks
              // each pixel of the disc once.
              do {
                halfWidths[static_cast<size_t>(a)] = std::max(halfWidths[static_cast<size_t>(a)], b);
                halfWidths[static_cast<size_t>(b)] = std::max(halfWidths[static_cast<size_t>(b)], a);
                e += 1 - 2 * a;
                a += 1;
                if (e < 0) {
                  e += 2 * b - 2;
                  b -= 1;
                }
              } while (b >= a);
              for (int j = -radius; j <= radius; ++j) {
                const int hw = halfWidths[static_cast<size_t>(std::abs(j))];
                for (int i = -hw; i <= hw; ++i) put(x + i, y + j);
              }
            }
          }
      }
  }
  Changed(progress);
  JM3DDispatchPaintMessages();
  return true;
}
