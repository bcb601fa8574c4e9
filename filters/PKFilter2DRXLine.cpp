// The line stage of the line-and-tone conversion: the drawn lines of the
// source become a 0/255 mask, by four directional 3 x 3 masks or by the
// Canny edge detector, optionally joined by the darkest areas, cleaned of
// specks and smoothed, then made into the line layer (or painted into the
// preview). Work images are 8-bit layers of the area's size at the source's
// resolution, 32-bit ones holding signed values for the edge detector.
#include <cmath>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFilter2DRX.h"
#include "PKFilter2DRXRows.h"
#include "PKGaussBlurWork.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKRegionScanner.h"
#include "PKSpeckFilter.h"
#include "kxThrowError.h"

namespace PKTOOL {

using lt::Plane32;
using lt::Plane8;

namespace {

// Weights of the directional masks, rows top to bottom; each sums to 0, so a
// uniform area gives no line: only the rim on the masked side of a dark area.
constexpr int kMaskTop[9] = {-1, -1, -1, -1, 2, -1, 1, 1, 1};
// Traced for this mask at the lower rim of a dark area: the last dark row sees 255, 255, 0 in its
// three rows, so the sum is 765; the first light row sees 255, 0, 0 and also gets 765. The rim is
// therefore two pixels thick, one on each side of the border. At an upper rim the sum is negative
// and gives no line.
constexpr int kMaskBottom[9] = {1, 1, 1, -1, 2, -1, -1, -1, -1};
constexpr int kMaskLeft[9] = {-1, -1, 1, -1, 2, 1, -1, -1, 1};
constexpr int kMaskRight[9] = {1, -1, -1, 1, 2, -1, 1, -1, -1};

// The region filter over a mask layer's used rectangle.
void Smooth(PKLayer* maskLayer) {
  RECT used{};
  // Without a used rectangle there is nothing to scan. Otherwise the layer itself is handed over,
  // and the callers go on reading the mask from that same layer.
  if (!maskLayer->GetImage()->GetExtentRect(used)) return;
  PKRegionScanner scanner;
  scanner.Reset();
  scanner.Scan(maskLayer, used.left, used.top, used.right, used.bottom);
}

// Specks of the line mask up to radius pixels go: the mask is seen as white
// on a transparent 2-bit image, whose white specks the speck filter removes.
void RemoveLineSpecks(KxVOffscreen* target, KxVOffscreen* mask, int width, int height, int radius) {
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> twoBit(KxVOffscreen::CreateOffscreen(2),
                                                                 KxVOffscreen::DeleteOffscreen);
  twoBit->Create(mask->GetVirtualMemory(), width, height, mask->GetResolution());
  Plane8 lines(width, height);
  // Keeps the mask's own pixels for both passes: the first paints them into the 2-bit image, the
  // second clears those the speck filter took out.
  lines.Load(mask, 0, 0);
  {
    // The inner block ends this lock before the speck filter works on the same image.
    KxVOffscreenAutoLock lock(twoBit.get(), 1);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (lines.At(x, y) >= 128) {
          twoBit->MoveCursor(x, y);
          twoBit->Set2BitColor(2);
        }
  }
  // The 2-bit image is source and target at once; the untouched copy in lines makes that possible.
  PKSpeckFilter().RemoveSpecks(twoBit.get(), 0, 0, width, height, twoBit.get(), radius, 128, 1);
  {
    KxVOffscreenAutoLock lock(twoBit.get(), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Only pixels already in the mask are looked at, so this pass can remove ink but never add
        // it, whatever else the filter changed in the 2-bit image.
        if (!lines.At(x, y)) continue;
        twoBit->MoveCursor(x, y);
        if (twoBit->Get2BitColor() != 2) lines.At(x, y) = 0;
      }
  }
  lines.Store(target, 0, 0);
}

// The blur counts pixels outside its image as 0, which would make the
// picture's own border an edge: the area is blurred inside a margin that
// repeats its edge pixels, and only the area is taken back.
void BlurWithRepeatedEdges(KxVOffscreen* image, int w, int h, double strength, double resolution) {
  // The margin grows with the blur: strength 1.5 gives ceil(6.0) + 2 = 8, so a 100 x 50 area is
  // blurred as 116 x 66. A strength of zero or less still leaves 2 pixels.
  const int margin = int(std::ceil(4.0 * std::max(strength, 0.0))) + 2;
  const int pw = w + 2 * margin, ph = h + 2 * margin;
  Plane8 inner(w, h), padded(pw, ph);
  inner.Load(image, 0, 0);
  // Clamping maps each margin pixel, corners included, to the nearest pixel of the area. It needs
  // w and h of at least 1, since std::clamp requires its lower bound not to exceed the upper.
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x)
      padded.At(x, y) = inner.At(std::clamp(x - margin, 0, w - 1), std::clamp(y - margin, 0, h - 1));
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> work(KxVOffscreen::CreateOffscreen(8),
                                                               KxVOffscreen::DeleteOffscreen);
  work->Create(image->GetVirtualMemory(), pw, ph, resolution);
  padded.Store(work.get(), 0, 0);
  PKGaussBlurWork().Run(work.get(), KxRect(0, 0, pw, ph), strength);
  // Reading from (margin, margin) drops the margin again, so the image keeps its size and
  // position.
  inner.Load(work.get(), margin, margin);
  inner.Store(image, 0, 0);
}

}  // namespace

// The target sets the size; the source must be one pixel larger on every side, as the padded image
// of ExtractLinesDirectional is. Rows y to y + 2 of the source are thus the neighbourhood of
// target row y.
void PKFilter2DRX::Convolve3x3(KxVOffscreen* target, KxVOffscreen* source, const int* mask, int threshold) {
  const int w = target->GetWidth(), h = target->GetHeight();
  Plane8 padded(w + 2, h + 2);
  padded.Load(source, 0, 0);
  Plane8 out(w, h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* r0 = padded.Row(y);
    const uint8_t* r1 = padded.Row(y + 1);
    const uint8_t* r2 = padded.Row(y + 2);
    uint8_t* o = out.Row(y);
    for (int x = 0; x < w; ++x) {
      int sum = mask[0] * r0[x] + mask[1] * r0[x + 1] + mask[2] * r0[x + 2] + mask[3] * r1[x] + mask[4] * r1[x + 1] +
                mask[5] * r1[x + 2] + mask[6] * r2[x] + mask[7] * r2[x + 1] + mask[8] * r2[x + 2];
      // Clamping comes before the comparison, so a sum of 765 counts as 255 and still passes a
      // threshold of 255. A threshold of 0 or less would mark every pixel, because negative sums
      // are raised to 0; one above 255 would mark none.
      sum = std::clamp(sum, 0, 255);
      o[x] = sum < threshold ? 0 : 255;
    }
  }
  out.Store(target, 0, 0);
}

// Last step of both line extractions. Any extra work layer made here goes into the caller's work
// list, so the caller deletes it on success and on failure alike.
void PKFilter2DRX::OutputLines(PK2DRXSettings& s, const KxRect& area, int preview, KxVOffscreen* lines,
                               KxVOffscreen*, std::vector<PKLayer*>& work) {
  const int w = area.Width(), h = area.Height();
  const int half = 128;
  if (preview) {
    // The lines join what the tone stage painted, at the area's place.
    ApplyPixelOp(lines, lines, KxRect(0, 0, w, h), kOpThreshold, &half);
    Step();
    Plane8 mask(w, h), result(w, h);
    mask.Load(lines, 0, 0);
    Step();
    // The preview is read and written at the area's own coordinates in the source: Place, the
    // resampling and LineWidth play no part in it.
    result.Load(s.resultImage, area.left, area.top);
    Step();
    // The maximum keeps the darker of tone and line, so a line pixel becomes full ink and a pixel
    // without a line keeps its tone.
    for (size_t i = 0; i < mask.pixels.size(); ++i) result.pixels[i] = std::max(result.pixels[i], mask.pixels[i]);
    Step();
    result.Store(s.resultImage, area.left, area.top);
    // Five steps are taken here, as many as on the final branch below, so both advance the
    // progress equally.
    Step();
    return;
  }
  const Placement p = Place(s, area, s.Resolution);
  const int kind = s.LayersType >= k2DRXRasterLines ? 1 : 2;
  PKPageInfo* info = m_page->GetPageInfo();
  // The layer spans the whole page, although only the placed area is written. The unique_ptr owns
  // it until the end, so an exception in a later step does not leave it behind.
  std::unique_ptr<PKLayer> layer(m_page->AddLayer(info->GetPageWidth().GetAsPixel(s.Resolution),
                                                  info->GetPageHeight().GetAsPixel(s.Resolution), s.BitCount,
                                                  s.Resolution, "", kLayerRasterV3, kind));
  if (!layer || !layer->GetImage()) kxThrowError(KXERR_OUT_OF_MEMORY);
  Step();
  KxVOffscreen* line = lines;
  // When the placed size equals the area's, the caller's line image is used directly and is
  // changed in place by the steps below.
  if (p.width != w || p.height != h) {
    work.push_back(NewWorkLayer(p.width, p.height, 8, s.Resolution));
    line = work.back()->GetImage();
    Resample(line, 0, 0, p.width, p.height, lines, 0, 0, w, h);
  }
  Step();
  // Cubic resampling leaves values between 0 and 255 along the lines; thinning and thickening need
  // a pure 0/255 mask, so the threshold has to come first.
  ApplyPixelOp(line, line, KxRect(0, 0, p.width, p.height), kOpThreshold, &half);
  Step();
  for (int i = 0; i < -s.LineWidth; ++i) ThinLines(line, p.width, p.height);
  for (int i = 0; i < s.LineWidth; ++i) ThickenLines(line, p.width, p.height);
  Step();
  Plane8 mask(p.width, p.height);
  mask.Load(line, 0, 0);
  lt::StoreMask(layer->GetImage(), p.x0, p.y0, mask);
  Step();
  // Ownership passes to createdLayers only once the layer is completely filled.
  s.createdLayers.Add(layer.release());
}

int PKFilter2DRX::ExtractLinesDirectional(PK2DRXSettings& s, const KxRect& area, int preview) {
  std::vector<PKLayer*> work;
  try {
    const int w = area.Width(), h = area.Height();
    const double rs = s.sourceImage->GetResolution();
    if (!preview) Place(s, area, s.Resolution);  // refuses a size out of reach before anything is made
    // Roles of the work layers: 0 gathers the lines of all directions, 1 takes the current mask, 2
    // its copy without specks, and 3, two pixels larger each way, the padded source.
    for (int i = 0; i < 3; ++i) work.push_back(NewWorkLayer(w, h, 8, rs));
    work.push_back(NewWorkLayer(w + 2, h + 2, 8, rs));
    KxVOffscreen *image0 = work[0]->GetImage(), *image1 = work[1]->GetImage(), *image3 = work[3]->GetImage();
    {
      // The area with its edge rows and columns repeated once around it.
      Plane8 padded(w + 2, h + 2), inner(w, h);
      inner.Load(s.sourceImage, area.left, area.top);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) padded.At(x + 1, y + 1) = inner.At(x, y);
      // If the surround were 0, a picture dark up to its top row would give kMaskTop a sum of 765
      // there and draw a line along the border. With the row repeated, the three rows are equal
      // and inner border pixels get 0.
      for (int x = 0; x < w; ++x) {
        padded.At(x + 1, 0) = inner.At(x, 0);
        padded.At(x + 1, h + 1) = inner.At(x, h - 1);
      }
      for (int y = 0; y < h; ++y) {
        padded.At(0, y + 1) = inner.At(0, y);
        padded.At(w + 1, y + 1) = inner.At(w - 1, y);
      }
      padded.Store(image3, 0, 0);
    }
    Step();
    struct Direction {
      const int* mask;
      int on;
    } directions[4] = {{kMaskTop, s.LineTop}, {kMaskBottom, s.LineBottom}, {kMaskLeft, s.LineLeft},
                       {kMaskRight, s.LineRight}};
    const KxRect whole(0, 0, w, h);
    for (const Direction& d : directions) {
      if (!d.on) {
        // A direction that is off takes the same four steps as one that is on, which keeps the
        // progress in pace.
        for (int i = 0; i < 4; ++i) Step();
        continue;
      }
      // Image 1 is rewritten for each direction, so its mask must be merged into image 0 before
      // the next turn.
      Convolve3x3(image1, image3, d.mask, s.LineThreshold);
      Step();
      PKLayer* mask = work[1];
      if (s.Noise >= 1) {
        RemoveLineSpecks(work[2]->GetImage(), image1, w, h, s.Noise);
        mask = work[2];
      }
      Step();
      // Specks are removed before smoothing, and mask names whichever layer holds the current
      // result; smoothing a fixed layer would miss the cleaned copy.
      if (s.Smooth == 1) Smooth(mask);
      Step();
      // The maximum of 0/255 masks is their union: a pixel found by any direction stays a line.
      CombineImages(image0, image0, mask->GetImage(), whole, kOpMax, 0);
      Step();
    }
    if (s.Black == 1) {
      // Image 1 is free again here, as the last direction has already been merged.
      image1->Copy(0, 0, w, h, s.sourceImage, area.left, area.top, 1);
      Step();
      // BlackPos counts down from full ink: 55 gives a threshold of 200, so densities 200 to 255
      // join the lines; 0 takes only 255.
      const int black = 255 - s.BlackPos;
      ApplyPixelOp(image1, image1, whole, kOpThreshold, &black);
      Step();
      if (s.Smooth == 1) Smooth(work[1]);
      Step();
      CombineImages(image0, image0, image1, whole, kOpMax, 0);
      Step();
      Step();
    } else {
      for (int i = 0; i < 4; ++i) Step();
    }
    OutputLines(s, area, preview, image0, nullptr, work);
    DeleteLayers(work);
    return 1;
  } catch (...) {
    // Every exception ends here as a return of 0, and the work layers are removed from the page
    // just as on success.
    DeleteLayers(work);
    return 0;
  }
}

void PKFilter2DRX::Derivatives(KxVOffscreen* dxImage, KxVOffscreen* dyImage, KxVOffscreen* source,
                               const KxRect& area) {
  const int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return;
  Plane8 v(w, h);
  v.Load(source, area.left, area.top);
  // Ink density is turned into brightness, so a positive derivative points towards the lighter
  // side.
  for (uint8_t& p : v.pixels) p = uint8_t(255 - p);
  Plane32 dx(w, h), dy(w, h);
  KxTArray<RECT> blocks;
  source->GetBlockArea(area, blocks, 1);
  for (int b = 0; b < blocks.GetSize(); ++b) {
    const KxRect piece(blocks[b]);
    // Pieces where the source has no block are skipped, and their derivatives keep the planes'
    // initial values.
    if (piece.IsRectEmpty() || !source->GetBlockExist(piece.left, piece.top)) continue;
    for (int y = piece.top - area.top; y < piece.bottom - area.top; ++y)
      for (int x = piece.left - area.left; x < piece.right - area.left; ++x) {
        // Inside, the difference spans two pixels and is not halved; at the borders it spans one.
        // For brightness 10, 50, 90 the middle gets 80 and the left end 40. A width of 1 has no
        // neighbour to read, so dx is left alone.
        if (w > 1) {
          if (x == 0)
            dx.At(x, y) = v.At(x + 1, y) - v.At(x, y);
          else if (x == w - 1)
            dx.At(x, y) = v.At(x, y) - v.At(x - 1, y);
          else
            dx.At(x, y) = v.At(x + 1, y) - v.At(x - 1, y);
        }
        if (h > 1) {
          if (y == 0)
            dy.At(x, y) = v.At(x, y + 1) - v.At(x, y);
          else if (y == h - 1)
            dy.At(x, y) = v.At(x, y) - v.At(x, y - 1);
          else
            dy.At(x, y) = v.At(x, y + 1) - v.At(x, y - 1);
        }
      }
  }
  dx.Store(dxImage, area.left, area.top);
  dy.Store(dyImage, area.left, area.top);
}

void PKFilter2DRX::Magnitude(KxVOffscreen* magnitude, KxVOffscreen* dxImage, KxVOffscreen* dyImage,
                             const KxRect& area) {
  const int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return;
  Plane32 dx(w, h), dy(w, h);
  dx.Load(dxImage, area.left, area.top);
  dy.Load(dyImage, area.left, area.top);
  Plane32 m(w, h);
  for (size_t i = 0; i < m.pixels.size(); ++i) {
    const double a = dx.pixels[i], b = dy.pixels[i];
    // Rounds to the nearest integer: (3, 4) gives 5 and (10, 10) gives 14. With derivatives of at
    // most 255 either way the result cannot exceed 361, far inside the histogram of Hysteresis.
    m.pixels[i] = int32_t(std::trunc(std::sqrt(a * a + b * b) + 0.5));
  }
  m.Store(magnitude, area.left, area.top);
}

void PKFilter2DRX::NonMaximumSuppression(KxVOffscreen* target, KxVOffscreen* magnitude, KxVOffscreen* dxImage,
                                         KxVOffscreen* dyImage) {
  const int w = target->GetWidth(), h = target->GetHeight();
  Plane32 mag(w, h), dx(w, h), dy(w, h);
  mag.Load(magnitude, 0, 0);
  dx.Load(dxImage, 0, 0);
  dy.Load(dyImage, 0, 0);
  Plane8 out(w, h);
  // The outermost pixels lack a full neighbourhood; the loop also stops one short of that on the
  // right and at the bottom. An image 3 pixels or less in width or height yields no candidates.
  for (int y = 1; y <= h - 3; ++y)
    for (int x = 1; x <= w - 3; ++x) {
      const int m = mag.At(x, y);
      // Flat pixels are no edge, and skipping them also avoids the division by zero below.
      if (m == 0) continue;
      const int gx = dx.At(x, y), gy = dy.At(x, y);
      const double xp = -double(gx) / m, yp = double(gy) / m;
      auto M = [&](int ax, int ay) { return double(mag.At(ax, ay)); };
      // The eight cases choose neighbours by the signs and the larger component of the gradient. A
      // and B lie behind the pixel, C and D ahead; interpolating each pair along the gradient
      // makes mag1 and mag2 positive when that side is stronger than m. With gx = m = 50, gy = 0,
      // A = 30 and C = 40, they are -20 and -10, and the pixel is kept.
      double mag1, mag2;
      if (gx >= 0 && gy >= 0 && gx >= gy) {
        const double A = M(x - 1, y), B = M(x - 1, y - 1), C = M(x + 1, y), D = M(x + 1, y + 1);
        mag1 = (m - A) * xp + (B - A) * yp;
        mag2 = (m - C) * xp + (D - C) * yp;
      } else if (gx >= 0 && gy >= 0) {
        const double A = M(x, y - 1), B = M(x - 1, y - 1), C = M(x, y + 1), D = M(x + 1, y + 1);
        mag1 = (A - B) * xp + (A - m) * yp;
        mag2 = (C - D) * xp + (C - m) * yp;
      } else if (gx >= 0 && gx >= -gy) {
        const double A = M(x - 1, y), B = M(x - 1, y + 1), C = M(x + 1, y), D = M(x + 1, y - 1);
        mag1 = (m - A) * xp + (A - B) * yp;
        mag2 = (m - C) * xp + (C - D) * yp;
      } else if (gx >= 0) {
        const double A = M(x, y + 1), B = M(x - 1, y + 1), C = M(x, y - 1), D = M(x + 1, y - 1);
        mag1 = (A - B) * xp + (m - A) * yp;
        mag2 = (C - D) * xp + (m - C) * yp;
      } else if (gy >= 0 && -gx >= gy) {
        const double A = M(x + 1, y), B = M(x + 1, y - 1), C = M(x - 1, y), D = M(x - 1, y + 1);
        mag1 = (A - m) * xp + (B - A) * yp;
        mag2 = (C - m) * xp + (D - C) * yp;
      } else if (gy >= 0) {
        const double A = M(x, y - 1), B = M(x + 1, y - 1), C = M(x, y + 1), D = M(x - 1, y + 1);
        mag1 = (B - A) * xp + (A - m) * yp;
        mag2 = (D - C) * xp + (C - m) * yp;
      } else if (-gx > -gy) {
        const double A = M(x + 1, y), B = M(x + 1, y + 1), C = M(x - 1, y), D = M(x - 1, y - 1);
        mag1 = (A - m) * xp + (A - B) * yp;
        mag2 = (C - m) * xp + (C - D) * yp;
      } else {
        const double A = M(x, y + 1), B = M(x + 1, y + 1), C = M(x, y - 1), D = M(x - 1, y - 1);
        mag1 = (B - A) * xp + (m - A) * yp;
        mag2 = (D - C) * xp + (m - C) * yp;
      }
      if (mag1 > 0 || mag2 > 0) continue;
      // A tie ahead drops the pixel while a tie behind does not, so of two equally strong
      // neighbours across an edge only the one on the lighter side remains.
      out.At(x, y) = mag2 != 0 ? 128 : 0;
    }
  out.Store(target, 0, 0);
}

void PKFilter2DRX::FollowEdges(std::vector<uint8_t>& edges, const std::vector<int32_t>& magnitude, int width,
                               int height, int lowThreshold, std::vector<Point>& stack) {
  static constexpr int kNeighbours[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  // Points on the stack are already marked 255. An explicit stack replaces recursion, so long
  // edges do not deepen the call stack.
  while (!stack.empty()) {
    const Point p = stack.back();
    stack.pop_back();
    for (const auto& n : kNeighbours) {
      const int x = p.x + n[0], y = p.y + n[1];
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      const size_t i = size_t(y) * size_t(width) + size_t(x);
      // Only pixels still at 128 are taken, and they are marked before being pushed, so none
      // enters the stack twice and the loop ends. The magnitude must exceed the low threshold;
      // equality is not enough.
      if (edges[i] != 128 || magnitude[i] <= lowThreshold) continue;
      edges[i] = 255;
      // The stack grows by 256 points at a time.
      if (stack.size() == stack.capacity()) stack.reserve(stack.capacity() + 256);
      stack.push_back({x, y});
    }
  }
}

// The result is inverted: accepted edges end as 0 and rejected candidates stay 128, which is what
// MarkDifferences needs in ExtractLinesByEdges.
void PKFilter2DRX::Hysteresis(KxVOffscreen* edgesImage, KxVOffscreen* candidates, KxVOffscreen* magnitude,
                              double tlow, double thigh) {
  const int w = edgesImage->GetWidth(), h = edgesImage->GetHeight();
  Plane8 edges(w, h);
  edges.Load(candidates, 0, 0);
  for (uint8_t& e : edges.pixels) e = e == 128 ? 128 : 0;
  for (int x = 0; x < w; ++x) edges.At(x, 0) = edges.At(x, h - 1) = 0;
  for (int y = 0; y < h; ++y) edges.At(0, y) = edges.At(w - 1, y) = 0;
  Plane32 mag(w, h);
  mag.Load(magnitude, 0, 0);

  std::vector<int64_t> histogram(32768, 0);
  for (size_t i = 0; i < edges.pixels.size(); ++i)
    if (edges.pixels[i] == 128) ++histogram[size_t(std::clamp(mag.pixels[i], 0, 32767))];
  int maxMag = 0;
  int64_t numEdges = 0;
  for (int r = 1; r < 32768; ++r) {
    if (histogram[size_t(r)]) maxMag = r;
    numEdges += histogram[size_t(r)];
  }
  // The high threshold is the magnitude at which the share thigh of the candidates is reached.
  // With 400 candidates at 10, 500 at 20, 100 at 60 and thigh 0.9, highCount is 900 and r stops at
  // 20.
  const int64_t highCount = int64_t(std::trunc(double(numEdges) * thigh + 0.5));
  int r = 1;
  int64_t sum = histogram[1];
  while (r < maxMag - 1 && sum < highCount) {
    ++r;
    sum += histogram[size_t(r)];
  }
  const int highThreshold = r;
  // The low threshold is a fraction of the high one: 20 with tlow 0.5 gives 10, so following
  // continues through magnitudes of 11 and more.
  const int lowThreshold = int(std::trunc(highThreshold * tlow + 0.5));

  std::vector<Point> stack;
  stack.reserve(256);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t& e = edges.At(x, y);
      if (e != 128 || mag.At(x, y) < highThreshold) continue;
      e = 255;
      stack.push_back({x, y});
      // Returns with the stack empty, so each start point is followed to its end before the scan
      // moves on, and the same vector serves again.
      FollowEdges(edges.pixels, mag.pixels, w, h, lowThreshold, stack);
    }
  // What is left at 128 are the candidates that were not accepted.
  for (uint8_t& e : edges.pixels)
    if (e == 255) e = 0;
  edges.Store(edgesImage, 0, 0);
}

int PKFilter2DRX::ExtractLinesByEdges(PK2DRXSettings& s, const KxRect& area, int preview) {
  std::vector<PKLayer*> work;
  try {
    const int w = area.Width(), h = area.Height();
    const double rs = s.sourceImage->GetResolution();
    // Called only for its exception; OutputLines works out the placement again.
    if (!preview) Place(s, area, s.Resolution);
    for (int depth : {8, 8, 32, 32, 32}) work.push_back(NewWorkLayer(w, h, depth, rs));
    KxVOffscreen *image0 = work[0]->GetImage(), *image1 = work[1]->GetImage();
    KxVOffscreen *dx = work[2]->GetImage(), *dy = work[3]->GetImage(), *mag = work[4]->GetImage();
    const KxRect whole(0, 0, w, h);
    Step();
    image0->Copy(0, 0, w, h, s.sourceImage, area.left, area.top, 1);
    Step();
    BlurWithRepeatedEdges(image0, w, h, s.ShadeArea, rs);
    Step();
    Derivatives(dx, dy, image0, whole);
    Step();
    Magnitude(mag, dx, dy, whole);
    Step();
    // Image 0 can be overwritten with the candidates because the blurred picture is no longer
    // needed once the derivatives exist. It must then stay unchanged until MarkDifferences.
    NonMaximumSuppression(image0, mag, dx, dy);
    Step();
    Hysteresis(image1, image0, mag, s.LowThreshold, s.HighThreshold);
    Step();
    // Image 0 holds 128 at every candidate. An accepted edge is 0 against 128 and becomes 255; a
    // rejected one is 128 against 128, and any other pixel 0 against 0, so both become 0.
    MarkDifferences(image1, image0);
    if (s.Black == 1) {
      image0->Copy(0, 0, w, h, s.sourceImage, area.left, area.top, 1);
      Step();
      const int black = 255 - s.BlackPos;
      ApplyPixelOp(image0, image0, whole, kOpThreshold, &black);
      Step();
      CombineImages(image1, image1, image0, whole, kOpMax, 0);
      Step();
    } else {
      for (int i = 0; i < 3; ++i) Step();
    }
    if (s.Smooth == 1) {
      const int half = 128;
      ApplyPixelOp(image1, image1, whole, kOpThreshold, &half);
      Step();
      Smooth(work[1]);
      Step();
    } else {
      Step();
      Step();
    }
    OutputLines(s, area, preview, image1, nullptr, work);
    DeleteLayers(work);
    return 1;
  } catch (...) {
    DeleteLayers(work);
    return 0;
  }
}

}  // namespace PKTOOL
