// Smoothing of the stair steps along colour edges of a 32-bit image.
//
// Each line (a row, then a column read from the bottom) is split into
// segments of similar colour; where a segment of a neighbouring line steps
// past the end of a segment, the pixels of the step are blended with the
// colour on the other side along a linear ramp. Results are collected in two
// 32-bit work images (0x00FFFFFF = untouched) and merged at the end.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KxOffscreen.h"
#include "KxOffscreenLock.h"
#include "KxPointer.h"

namespace {

bool isUntouched(const tagQZRGBCOLOR& c) {
  return c.A == 0 && c.R == 255 && c.G == 255 && c.B == 255;
}

int clamp255(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// Returns 1 where two colours count as an edge. The channel differences are added: at threshold
// 42, greys 14 apart (sum 42) belong together and greys 15 apart (sum 45) do not.
int KxOffscreen::FindBorder(tagQZRGBCOLOR* a, tagQZRGBCOLOR* b, int threshold) {
  if (a->A == b->A && a->R == b->R && a->G == b->G && a->B == b->B) return 0;
  // A colour that is not opaque is first laid over white.
  auto over = [](const tagQZRGBCOLOR* c, int v) {
    if (c->A == 255) return v;
    const double k = c->A / 255.0;
    return static_cast<int>(v * k + (1 - k) * 255);
  };
  const int diff = std::abs(over(a, a->R) - over(b, b->R)) + std::abs(over(a, a->G) - over(b, b->G)) +
                   std::abs(over(a, a->B) - over(b, b->B));
  return diff > threshold || std::abs(a->A - b->A) > 200 ? 1 : 0;
}

// The weights s - t for c1 and t for c2 add up to s: with s = 1 the result is a finished colour,
// with s = 0.25 a share to be added to others.
tagQZRGBCOLOR KxOffscreen::CalcRGBValue(tagQZRGBCOLOR* c1, tagQZRGBCOLOR* c2, double t, double s) {
  auto mix = [&](int a, int b) { return static_cast<int>((s - t) * a + t * b); };
  tagQZRGBCOLOR r{mix(c1->A, c2->A), mix(c1->R, c2->R), mix(c1->G, c2->G), mix(c1->B, c2->B)};
  // ExeSmoothing stores alpha 0 for blends without transparency, so a transparent blend must keep
  // at least 1 to be recognised in FinishSmoothing.
  if (r.A == 0) r.A = 1;
  return r;
}

tagQZRGBCOLOR KxOffscreen::AveragePixel(tagQZRGBCOLOR* a, tagQZRGBCOLOR* b) {
  return tagQZRGBCOLOR{(a->A + b->A) / 2, (a->R + b->R) / 2, (a->G + b->G) / 2, (a->B + b->B) / 2};
}

tagQZRGBCOLOR KxOffscreen::GetPixelValue(KxOffscreen* image, int x, int y) {
  const uint32_t c = image->Get32BitPixel(x, y);
  return tagQZRGBCOLOR{int32_t(c >> 24), int32_t(c & 0xFF), int32_t((c >> 8) & 0xFF), int32_t((c >> 16) & 0xFF)};
}

void KxOffscreen::PutPixelValue(KxOffscreen* image, int x, int y, tagQZRGBCOLOR* color) {
  const uint32_t c = uint32_t(clamp255(color->A)) << 24 | uint32_t(clamp255(color->B)) << 16 |
                     uint32_t(clamp255(color->G)) << 8 | uint32_t(clamp255(color->R));
  image->Set32BitPixel(c, x, y);
}

// Cuts one line, of at least one pixel, into half-open segments and notes which segment holds each
// position. Three lines share the arrays as index * 3 + slot. Pixels black, black, black, white,
// white give segments [0,3) and [3,5) and positions 0 0 0 1 1.
void KxOffscreen::ReadyLineData(_LData* segments, int32_t* positions, int columnPass, int line, int slot, int start,
                                int end) {
  auto pix = [&](int p) {
    return columnPass ? GetPixelValue(this, line, GetHeight() - 1 - p) : GetPixelValue(this, p, line);
  };
  int k = 0, segStart = start;
  tagQZRGBCOLOR first = pix(start), prev = first;
  for (int p = start + 1; p < end; ++p) {
    positions[(p - 1) * 3 + slot] = k;
    tagQZRGBCOLOR cur = pix(p);
    // Compared with the pixel just before, not with the segment's start, so a soft gradient stays
    // one segment.
    if (FindBorder(&cur, &prev, m_nStepThreshold)) {
      segments[k * 3 + slot] = _LData{segStart, p, AveragePixel(&first, &prev)};
      ++k;
      segStart = p;
      first = cur;
    }
    prev = cur;
  }
  segments[k * 3 + slot] = _LData{segStart, end, AveragePixel(&first, &prev)};
  positions[(end - 1) * 3 + slot] = k;
}

// Runs one pass. Edges are looked for in this image, which stays unchanged here, so a blend cannot
// disturb the edges found later; results go to work1 and work2. Positions run along a line, and
// endPos and endLine are exclusive.
void KxOffscreen::ExeSmoothing(KxOffscreen* work1, KxOffscreen* work2, _LData* segments, int32_t* positions,
                               int columnPass, int firstPos, int firstLine, int endPos, int endLine) {
  if (firstPos >= endPos || firstLine >= endLine) return;
  const int H = GetHeight();
  auto xy = [&](int line, int p, int& x, int& y) {
    x = columnPass ? line : p;
    y = columnPass ? H - 1 - p : line;
  };
  auto pix = [&](KxOffscreen* img, int line, int p) {
    int x, y;
    xy(line, p, x, y);
    return GetPixelValue(img, x, y);
  };
  auto put = [&](KxOffscreen* img, int line, int p, tagQZRGBCOLOR c) {
    int x, y;
    xy(line, p, x, y);
    PutPixelValue(img, x, y, &c);
  };
  const tagQZRGBCOLOR untouched = crtclTransparencyColor;

  // The slots rotate, so each line is read once. On the last line nextSlot still holds an old
  // line, hence hasNext.
  int prevSlot = 0, curSlot = 1, nextSlot = 2;
  ReadyLineData(segments, positions, columnPass, firstLine, curSlot, firstPos, endPos);
  for (int L = firstLine; L < endLine; ++L) {
    const bool hasPrev = L != firstLine, hasNext = L != endLine - 1;
    if (hasNext) ReadyLineData(segments, positions, columnPass, L + 1, nextSlot, firstPos, endPos);

    for (int k = 0;; ++k) {
      const _LData S = segments[k * 3 + curSlot];
      const int s = S.start, e = S.end;
      tagQZRGBCOLOR C = S.color;
      int startMatch[2] = {-1, -1}, endMatch[2] = {-1, -1};  // [0] previous line, [1] next line
      const int slots[2] = {prevSlot, nextSlot};
      const bool has[2] = {hasPrev, hasNext};
      const int lines[2] = {L - 1, L + 1};

      // 1. Neighbour search.
      for (int n = 0; n < 2; ++n) {
        if (!has[n]) continue;
        const int ns = slots[n];
        // Starts at the neighbour segment holding position s - 1, so one that ends exactly at s is
        // still seen.
        for (int j = s == firstPos ? 0 : positions[(s - 1) * 3 + ns];; ++j) {
          _LData N = segments[j * 3 + ns];
          if (N.start > e) break;
          if (!FindBorder(&N.color, &C, m_nSimilarThreshold)) {
            // For S = [10,20), a similar neighbour [14,30) is a start match with a step of 4
            // pixels, 10 to 13; a similar [5,17) is an end match with a step of 3, 17 to 19.
            if (s < N.start && N.start <= e) startMatch[n] = j;
            if (s <= N.end && N.end < e) endMatch[n] = j;
          }
          if ((startMatch[n] >= 0 && endMatch[n] >= 0) || N.end >= endPos) break;
        }
      }

      // 2 and 3. Start and end sides of each neighbour line.
      for (int n = 0; n < 2; ++n) {
        if (!has[n]) continue;
        for (int side = 0; side < 2; ++side) {
          const int match = side == 0 ? startMatch[n] : endMatch[n];
          if (match < 0) continue;
          const _LData N = segments[match * 3 + slots[n]];
          const int M = side == 0 ? N.start - s : e - N.end;
          if (M <= 0 || (columnPass && M == 1)) continue;
          // Only the half of the step nearest the border is blended, an odd middle pixel included:
          // M = 4 gives 2 pixels, M = 5 gives 3.
          const int half = M / 2 + M % 2;
          const int dir = side == 0 ? 1 : -1;
          const int p0 = side == 0 ? s : e - 1;
          // The colour across the border; at the edge of the area the segment's own end pixel is
          // used.
          const int refPos = side == 0 ? (s == firstPos ? s : s - 1) : (e == endPos ? e - 1 : e);
          tagQZRGBCOLOR R0 = pix(this, L, refPos);
          bool transparent = R0.A == 0;
          bool ok = true;
          tagQZRGBCOLOR chain = R0;
          for (int i = 0; i < half && ok; ++i) {
            const int p = p0 + dir * i;
            tagQZRGBCOLOR X = pix(this, L, p), Np = pix(this, lines[n], p);
            // The neighbour line must differ from this one here and carry on the colour found
            // across the border. If a third colour lies there, the step is left alone.
            ok = FindBorder(&X, &Np, m_nStepThreshold) && !FindBorder(&Np, &chain, m_nSimilarThreshold);
            chain = Np;
          }
          if (!ok) continue;
          // u is the share of the pixel's own colour and rises away from the border: M = 4 gives w
          // = 0.25 and v = 0.125, so u is 0.625, then 0.875.
          const double w = 1.0 / M, v = w / 2;
          double u = 0.5 + v;
          for (int i = 0; i < half; ++i, u += w) {
            const int p = p0 + dir * i;
            tagQZRGBCOLOR X = pix(this, L, p);
            if (X.A == 0) transparent = true;
            // Alpha tells FinishSmoothing the kind of result. At 0, the other channels hold the
            // blend. With transparency the blend lives in alpha, and the colour is taken whole
            // from one pixel, so the hidden colour of a fully transparent one does not bleed in.
            // Once set, transparent holds for the rest of the step.
            auto rule = [&](tagQZRGBCOLOR r) {
              if (transparent) {
                const tagQZRGBCOLOR& from = X.A != 0 ? X : R0;
                r.R = from.R;
                r.G = from.G;
                r.B = from.B;
              } else {
                r.A = 0;
              }
              return r;
            };
            // Both passes may blend the pixel at the border, so the row pass stores two quarter
            // shares, to which FinishSmoothing adds half of the image. For M = 4 the pixel's own
            // colour gets 0.5 + 0.03125 + 0.09375 = 0.625, the same as u.
            if (i == 0 && M > 1) {
              tagQZRGBCOLOR q1 = CalcRGBValue(&R0, &X, v / 4, 0.25);
              tagQZRGBCOLOR q2 = CalcRGBValue(&R0, &X, w / 4 + v / 4, 0.25);
              if (columnPass) {
                const tagQZRGBCOLOR W2 = pix(work2, L, p);
                if (isUntouched(W2)) {
                  q1 = CalcRGBValue(&R0, &X, u, 1);
                } else {
                  const tagQZRGBCOLOR W1 = pix(work1, L, p), I = pix(this, L, p);
                  // The weights make one whole: q2, W2 and I / 4 bring a quarter each, the mean of
                  // q1 and W1 the last one.
                  q1.A = std::min(255, q2.A + (q1.A + W1.A) / 2 + I.A / 4 + W2.A);
                  q1.R = std::min(255, q2.R + (q1.R + W1.R) / 2 + I.R / 4 + W2.R);
                  q1.G = std::min(255, q2.G + (q1.G + W1.G) / 2 + I.G / 4 + W2.G);
                  q1.B = std::min(255, q2.B + (q1.B + W1.B) / 2 + I.B / 4 + W2.B);
                }
                q2 = untouched;
              }
              put(work1, L, p, rule(q1));
              put(work2, L, p, rule(q2));
            } else if (M == 1 && n == 1) {
              // A share waiting in work2 has its partner in work1; a full-weight colour must not
              // replace that partner.
              if (isUntouched(pix(work2, L, p))) put(work1, L, p, rule(CalcRGBValue(&R0, &X, 1 - v / 4, 1)));
            } else {
              // On an odd step the ramp would reach 1 at the middle pixel and change nothing; with
              // M = 5 it gets 0.975 instead.
              if (i == half - 1 && M % 2 == 1) u = 1 - v / 4;
              put(work1, L, p, rule(CalcRGBValue(&R0, &X, u, 1)));
            }
          }
        }
      }

      // 4. Both ends of a segment that a neighbour line runs straight past.
      if (e - s >= 2) {
        const tagQZRGBCOLOR B = pix(this, L, s == firstPos ? s : s - 1);
        const tagQZRGBCOLOR A = pix(this, L, e == endPos ? e - 1 : e);
        bool straight[2] = {false, false}, startBeyond[2] = {false, false}, endBeyond[2] = {false, false};
        for (int n = 0; n < 2; ++n) {
          if (!has[n] || s == firstPos) continue;
          tagQZRGBCOLOR chain = B;
          bool walked = true;
          for (int p = s; p < e && walked; ++p) {
            tagQZRGBCOLOR P = pix(this, lines[n], p), X = pix(this, L, p);
            // The neighbour line must lead in small steps from the pixel before the segment to the
            // pixel after it, staying clear of the segment's own colour.
            walked = FindBorder(&P, &X, m_nSimilarThreshold) && !FindBorder(&P, &chain, m_nStepThreshold);
            chain = P;
          }
          tagQZRGBCOLOR after = A;
          if (walked && !FindBorder(&chain, &after, m_nStepThreshold)) {
            straight[n] = true;
            continue;
          }
          int idx = positions[(s - 1) * 3 + slots[n]];
          if (segments[idx * 3 + slots[n]].end == s) ++idx;
          const _LData at = segments[idx * 3 + slots[n]];
          // A neighbour segment covering all of [s, e) answers directly: for S = [10,16), [4,16)
          // reaches beyond the start only. Otherwise the matches from step 1 decide.
          if (!(at.start <= s && at.end >= e)) {
            if (startMatch[n] >= 0 && segments[startMatch[n] * 3 + slots[n]].end > e) endBeyond[n] = true;
            if (endMatch[n] >= 0 && segments[endMatch[n] * 3 + slots[n]].start < s) startBeyond[n] = true;
          } else {
            startBeyond[n] = at.start < s;
            endBeyond[n] = at.end > e;
          }
        }
        const bool go = (straight[0] && (startBeyond[1] || endBeyond[1])) ||
                        (straight[1] && (startBeyond[0] || endBeyond[0]));
        if (go) {
          const int h = (e - s) / 2;
          // A length of 6 gives h = 3, w = 1/6 and v = 1/24, so u runs about 0.54, 0.71, 0.875.
          // Each ramp takes at most half the length, so the two cannot overlap.
          const double w = 0.5 / h, v = w / 4;
          auto blendEnd = [&](const tagQZRGBCOLOR& ref, int p0, int dir) {
            tagQZRGBCOLOR R = ref;
            bool transparent = R.A == 0;
            double u = v + 0.5;
            for (int i = 0; i < h; ++i, u += w) {
              const int p = p0 + dir * i;
              tagQZRGBCOLOR X = pix(this, L, p);
              if (X.A == 0) transparent = true;
              tagQZRGBCOLOR r = CalcRGBValue(&R, &X, u, 1);
              if (transparent) {
                const tagQZRGBCOLOR& from = R.A != 0 ? R : X;
                r.R = from.R;
                r.G = from.G;
                r.B = from.B;
              } else {
                r.A = 0;
              }
              put(work1, L, p, r);
              // This blend has full weight, so a share left in work2 must not be added to it.
              put(work2, L, p, untouched);
            }
          };
          if ((startBeyond[0] || startBeyond[1]) && s != firstPos) blendEnd(B, s, 1);
          if ((endBeyond[0] || endBeyond[1]) && e < endPos - 1) blendEnd(A, e - 1, -1);
        }
      }
      if (e >= endPos) break;
    }
    const int oldPrev = prevSlot;
    prevSlot = curSlot;
    curSlot = nextSlot;
    nextSlot = oldPrev;
  }
}

void KxOffscreen::FinishSmoothing(KxOffscreen* work1, KxOffscreen* work2, int left, int top, int right, int bottom) {
  const bool wide = GetPixelSize() == 4;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const tagQZRGBCOLOR W1 = GetPixelValue(work1, x, y), W2 = GetPixelValue(work2, x, y);
      const bool u1 = isUntouched(W1), u2 = isUntouched(W2);
      if (u1 && u2) continue;
      tagQZRGBCOLOR I = GetPixelValue(this, x, y);
      if (!wide) I.A = 255;
      tagQZRGBCOLOR out;
      if (W1.A != 0 || W2.A != 0) {
        out = tagQZRGBCOLOR{W2.A != 0 ? W2.A + I.A / 2 + W1.A : W1.A, W1.R, W1.G, W1.B};
      } else if (!u1 && !u2) {
        // Two quarter shares and half of the image make one whole. A black pixel at a step of 4
        // against white gives 39 + 0 + 55 = 94, close to the direct blend of 95.
        out = tagQZRGBCOLOR{255, W2.R + I.R / 2 + W1.R, W2.G + I.G / 2 + W1.G, W2.B + I.B / 2 + W1.B};
      } else {
        out = tagQZRGBCOLOR{255, W1.R, W1.G, W1.B};
      }
      if (!wide) out.A = 255;
      PutPixelValue(this, x, y, &out);  // channels kept within 0..255
    }
  }
}

// Null work images and buffers are made here for this call. Work images passed in are not cleared,
// so they must already hold the untouched colour; buffers passed in need max(W, H) * 3 entries
// each.
void KxOffscreen::DoSmoothing(RECT* area, KxOffscreen* work1, KxOffscreen* work2, _LData* segments,
                              int32_t* positions) {
  // The line reading takes four bytes a pixel: only 32-bit images are smoothed,
  // with work images of the same depth and size.
  if (!IsValid() || GetBitCount() != 32) return;
  const int W = GetWidth(), H = GetHeight();
  auto fits = [&](KxOffscreen* w) {
    return !w || (w->IsValid() && w->GetBitCount() == 32 && w->GetWidth() == W && w->GetHeight() == H);
  };
  if (!fits(work1) || !fits(work2)) return;
  KxStLockOff lock(this);
  int left = 0, top = 0, right = W, bottom = H;
  if (area) {
    // One more pixel on each side lets the border pixels of the area see their neighbours.
    left = std::clamp<int>(area->left - 1, 0, W);
    top = std::clamp<int>(area->top - 1, 0, H);
    right = std::clamp<int>(area->right + 1, 0, W);
    bottom = std::clamp<int>(area->bottom + 1, 0, H);
  }
  KxOffscreen made1, made2;
  auto prepare = [&](KxOffscreen* given, KxOffscreen& made) {
    if (given) return given;
    made.Create(W, H, 32, 0, 0);
    made.SetForeColor(0x00FFFFFFu);
    return &made;
  };
  KxOffscreen* w1 = prepare(work1, made1);
  KxOffscreen* w2 = prepare(work2, made2);
  KxStLockOff lock1(w1), lock2(w2);
  if (!work1) made1.Fill();
  if (!work2) made2.Fill();
  // A line can have as many segments as pixels, and three lines are held at once: a 100 x 60 image
  // needs 300 entries in each buffer.
  const int n = std::max(W, H);
  KxPointer segBlock, posBlock;
  if (!segments) {
    segBlock.Alloc(uint32_t(n) * 3 * sizeof(_LData), 0, 1);
    segments = static_cast<_LData*>(segBlock.GetPtr());
  }
  if (!positions) {
    posBlock.Alloc(uint32_t(n) * 3 * sizeof(int32_t), 0, 1);
    positions = static_cast<int32_t*>(posBlock.GetPtr());
  }
  m_nStepThreshold = 42;
  m_nSimilarThreshold = 64;
  // Rows go first, because the column pass looks for the shares the row pass left in work2.
  ExeSmoothing(w1, w2, segments, positions, 0, left, top, right, bottom);
  // Column positions count from the bottom row: with H = 100, rows 10 to 29 become positions 70 to
  // 89.
  ExeSmoothing(w1, w2, segments, positions, 1, H - bottom, left, H - top, right);
  FinishSmoothing(w1, w2, left, top, right, bottom);
}
