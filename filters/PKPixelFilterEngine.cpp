/*
 * Builds 256-entry tone tables from the adjustment record, runs images through them, derives
 * automatic brightness and contrast from a histogram, and reduces images to black and white by
 * ordered dither or error diffusion. Tables are indexed by density, so colour channels, which hold
 * brightness, are inverted before and after the lookup. The methods that write pixels share one
 * course: the selection narrows the rectangle, the image bounds cut it, both images are locked,
 * and the selection is prepared for that area before pixels are tested against it. Most table
 * builders also leave captionId behind for the progress bar of the application that follows.
 */
#include "PKPixelFilterEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxProgressBar.h"
#include "KxVOffscreenAutoLock.h"
#include "PKFilterSelection.h"
#include "PKComposeHelpers.h"
#include "PKPageEditViewBase.h"
#include "PKToneGradation.h"

namespace PKTOOL {

namespace {

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. A plain floor(v + 0.5)
// would turn -2.5 into -2.
int RoundHalfAway(long double v) { return int(v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L)); }

// A colour channel through a density table: the channel is a brightness.
uint32_t MapChannels(uint32_t colour, const uint8_t* const* tables, int count) {
  // The top byte passes through untouched; only the three colour channels go through the tables.
  uint32_t out = colour & 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    int v = 255 - int((colour >> shift) & 0xFF);
    // The tables are chained, each one indexed by the result of the one before. With a single
    // threshold table at 127, a channel of 100 is density 155, becomes 255 and is stored as
    // brightness 0.
    for (int i = 0; i < count; ++i) v = tables[i][v];
    out |= uint32_t(255 - v) << shift;
  }
  return out;
}

// The pieces of rect along image's block grid, whether their blocks exist or not.
std::vector<KxRect> Pieces(KxVOffscreen* image, const KxRect& rect) {
  std::vector<KxRect> out;
  KxTArray<RECT> pieces;
  image->GetBlockArea(rect, pieces, 1);
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const KxRect piece(pieces[i]);
    if (!piece.IsRectEmpty()) out.push_back(piece);
  }
  return out;
}

// Clips rect to the image. When nothing is left it answers a fresh empty rectangle, so callers
// need only test IsRectEmpty.
KxRect Cut(const KxRect& rect, KxVOffscreen* image) {
  KxRect out;
  if (!out.IntersectRect(rect, KxRect(0, 0, image->GetWidth(), image->GetHeight()))) return KxRect();
  return out;
}

// Locks the source for reading and the target for writing; one write lock
// when they are the same image.
struct PairLock {
  // The lock on the target is taken first because write is declared before read; members are
  // constructed in declaration order, whatever the initialiser list says.
  PairLock(KxVOffscreen* target, KxVOffscreen* source)
      : write(target, 1), read(source == target ? nullptr : source, 0) {}
  KxVOffscreenAutoLock write;
  KxVOffscreenAutoLock read;
};

// Threshold rank of the position (x mod 4, y mod 4), column first.
constexpr int kRank[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};

// Ranks run from 1 to 16, so level 0 sets no position of the 4 x 4 cell, level 16 sets all of
// them, and a level between sets exactly that many.
int DitherBit(int level, int x, int y) { return level >= kRank[x & 3][y & 3] ? 1 : 0; }

// Brings 0..255 to the levels 0..16, rounded: 7 gives 0, 8 gives 1, 100 gives 6 and 248 upwards
// gives 16.
int DitherLevel(int value) { return int(value * 0.0625 + 0.5); }


// The progress bar of a run: caption string followed by "...", when shown at all.
struct Progress {
  // No bar is created for a hidden run or for one without steps.
  Progress(int show, uint32_t caption, int steps) {
    if (!show || steps <= 0) return;
    KxString text = PKLayerText(caption);
    text += "...";
    bar.Create(steps, text);
  }
  void Step() { bar.Step(); }
  KxProgressBar bar;
};

}  // namespace

// Collects the runs in one pass over the bins, then picks the range by how many there are. Narrow
// results from one or two runs return early with found 0, which tells the caller to try again with
// a lower threshold.
int AnalyseHistogramRange(const uint32_t* counts, int& low, int& high, uint32_t threshold, int& found, int& wide) {
  found = wide = 1;
  int first = -1, last = -1;
  struct Run {
    int start, end;
  };
  std::vector<Run> runs;
  bool inRun = false, inGap = false;
  int gap = 0;
  for (int j = 0; j < 256; ++j) {
    if (counts[j]) {
      if (first < 0) first = j;
      last = j;
    }
    const bool above = counts[j] > threshold;
    if (inGap) {
      if (above) {
        inGap = false;
      } else if (++gap == 30) {
        inRun = false;
      }
    } else if (above) {
      if (inRun) {
        runs.back().end = j;
      } else {
        // The end of 255 is provisional: it stands when the run starts in the last bin, and
        // otherwise a later bin overwrites it.
        runs.push_back({j, 255});
        inRun = true;
      }
    } else if (inRun) {
      runs.back().end = j;
      inGap = true;
      gap = 0;
    }
  }
  // A histogram without any counted pixel gives the reversed range 255..0.
  if (first < 0) first = 255, last = 0;
  const size_t n = runs.size();
  if (n == 0) {
    low = first;
    high = last;
  } else if (n == 1) {
    low = runs[0].start;
    high = runs[0].end;
    // A single narrow run is not trusted as the range; the occupied bins replace it, and wide
    // drops to 0 only if they too span no more than 50.
    if (high - low <= 50) {
      low = first;
      high = last;
      found = 0;
      if (high - low <= 50) wide = 0;
      return 1;
    }
  } else if (n == 2) {
    const bool shortA = runs[0].end - runs[0].start < 10, shortB = runs[1].end - runs[1].start < 10;
    // Runs shorter than 10 bins count as specks. Two runs of the same kind are spanned together;
    // otherwise the longer kind alone gives the range, so runs 0..5 and 100..220 give 100..220.
    if (shortA == shortB) {
      low = runs[0].start;
      high = runs[1].end;
    } else if (!shortA) {
      low = runs[0].start;
      high = runs[0].end;
    } else {
      low = runs[1].start;
      high = runs[1].end;
    }
    if (high - low <= 50) {
      low = runs[0].start;
      high = runs[1].end;
      found = 0;
      if (high - low <= 50) wide = 0;
      return 1;
    }
  } else {
    // A first run that lies within 30 bins of the second does not set low, which is why the caller
    // has to initialise it.
    if (std::abs(runs[0].end - runs[1].start) > 30) low = runs[0].start;
    high = runs.back().end;
  }
  // Only the case without runs can arrive here with 0 and 1, since narrow single and double runs
  // have already returned. The range is opened to the full scale.
  if (low == 0 && high == 1) high = 255;
  return 1;
}

// An explicitly set layer takes precedence over the view's current one. The selection built from
// two nulls is the form used for working without one.
PKFilterSelection PKPixelFilterEngine::Selection() const {
  if (ignoreSelection || !view) return PKFilterSelection(nullptr, nullptr);
  PKLayer* target = layer ? layer : view->GetCurrentLayer();
  return PKFilterSelection(view->GetDocument(), target);
}

// Contrast goes in first, then brightness, and the curve last; composing tables is not
// commutative, so another order gives other tones. A ramp whose builder answers 0 is left out.
void PKPixelFilterEngine::MakeBrightnessContrastTable(uint8_t* table) {
  MakeIdentityTable(table);
  uint8_t ramp[256];
  if (MakeContrastRamp(params.contrast, ramp)) ComposeTable(ramp, table);
  if (MakeBrightnessRamp(params.brightness, ramp)) ComposeTable(ramp, table);
  ComposeTable(params.curve, table);
  captionId = kBrightnessContrastCaption;
}

int PKPixelFilterEngine::MakeThresholdTable(uint8_t* table) {
  // A recorded setting or a file may hold more than a table index.
  const int t = std::min<int>(params.threshold, 255);
  // The threshold itself still counts as light: at 127, density 127 gives 0 and 128 gives 255. A
  // negative threshold makes all entries 255, and 255 makes them all 0.
  for (int i = 0; i < 256; ++i) table[i] = t < 0 || i > t ? 255 : 0;
  captionId = kBinariseCaption;
  return 1;
}

int PKPixelFilterEngine::MakePosterizeTable(uint8_t* table) {
  // The lower bound of 2 keeps n - 1 from being zero in the division below.
  const int n = std::clamp(params.levelsCount, 2, 20);
  // Input bands of 256 / n, output levels 255 / (n - 1) apart; the output moves on after
  // the entry at which the next band's threshold (k + 1) x 256 / n is reached. Threshold
  // and level come from their index, exactly: adding the steps up drifts (ten levels
  // would end at 254 and never give full ink; twenty would move two band edges).
  int k = 0;
  for (int i = 0; i < 256; ++i) {
    table[i] = uint8_t(std::min(255 * k / (n - 1), 255));
    // One step per entry is enough, because i * n grows by at most 20 while a band is 256 wide.
    // With four levels the test first holds at i = 64, so entry 64 is still 0 and entry 65 is 85.
    // k ends at n - 1 at most.
    if (256 * (k + 1) <= i * n) ++k;
  }
  captionId = kBinariseCaption;
  return 1;
}

int PKPixelFilterEngine::MakeLevelsTable(uint8_t* table) {
  const double white = params.levelInput[0], mid = params.levelInput[1], black = params.levelInput[2];
  const int bright = params.levelOutput[0], midOut = params.levelOutput[1], dark = params.levelOutput[2];
  // The screen tones' straight line, cut toward zero into 0..255.
  auto line = [](int x, double x0, double y0, double x1, double y1) {
    // The value is bounded before the conversion because turning a double beyond int's range into
    // an int is undefined; the second clamp then brings it into a byte.
    const double v = LerpValue(x, x0, y0, x1, y1);
    return uint8_t(std::clamp(int(std::trunc(std::clamp(v, -1.0e9, 1.0e9))), 0, 255));
  };
  // Built on the brightness scale x = 255 - entry.
  int x = 0;
  table[255] = uint8_t(std::clamp(dark, 0, 255));
  // The four loops share x, so each goes on where the last one stopped and no entry is written
  // twice. Input points are brightness, while the output levels are stored directly as densities.
  for (x = 1; x < black && x < 256; ++x) table[255 - x] = uint8_t(std::clamp(dark, 0, 255));
  for (; x < 127; ++x) table[255 - x] = line(x, mid, midOut, black, dark);
  for (; x < white && x < 256; ++x) table[255 - x] = line(x, mid, midOut, white, bright);
  for (; x < 256; ++x) table[255 - x] = uint8_t(std::clamp(bright, 0, 255));
  return 1;
}

void CountHistogram(KxVOffscreen* image, uint32_t* counts, const KxRect& area) {
  std::fill(counts, counts + 256, 0u);
  const int depth = image->GetBitCount();
  // The counters are cleared before this test, so an unsupported depth leaves a histogram of
  // zeros, not the caller's old values.
  if (depth != 8 && depth != 24 && depth != 32) return;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = area.top; y < area.bottom; ++y) {
    image->MoveCursor(area.left, y);
    for (int x = area.left; x < area.right; ++x) {
      const int value = depth == 32 ? image->Get8BitImage() : image->Get8BitColor();
      ++counts[255 - value];
      image->NextCursorX();
    }
  }
}

// Finds the densities low..high that carry the image and derives the contrast and brightness that
// stretch them over the scale. Both results are zeroed first, so they are defined even when there
// is no image.
int PKPixelFilterEngine::AutoBrightnessContrast(KxVOffscreen* image, const KxRect& rect, int32_t* brightness,
                                                int32_t* contrast) {
  *brightness = *contrast = 0;
  if (!image) return 0;
  uint32_t counts[256];
  CountHistogram(image, counts, rect);
  // One ten-thousandth of the pixels is the base of the threshold: a 1000 x 1000 area gives 100,
  // and the attempts then use about 90, 70 and 50 pixels per bin.
  const uint32_t n = uint32_t(double(rect.Width()) * rect.Height() * 0.0001);
  double fraction = 0.9;
  // The full range is the starting value because the analysis may leave low as it was.
  int low = 0, high = 255, found = 0, wide = 1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    AnalyseHistogramRange(counts, low, high, uint32_t(n * fraction), found, wide);
    if (found == 1) break;
    fraction -= 0.2;
  }
  // Too narrow an image is not stretched: with 0..255, c is 0, k is 1 and b is 0.
  if (wide == 0) low = 0, high = 255;
  const int c = (low - high + 255) / 2;
  // The divisor is odd and so cannot be zero. For low 20 and high 220, c is 27, k is 255 / 201,
  // about 1.27, and b is -8.9 rounded to -9. Clamping comes last, so b is derived from the
  // unclamped c.
  const long double k = 255.0L / (255 - 2 * c);
  const int b = RoundHalfAway(k * low - k * c);
  *contrast = std::clamp(c, -100, 100);
  *brightness = std::clamp(b, -100, 100);
  return 1;
}

// Source and target share coordinates, and the area is cut to the target's size. There are two
// quick paths for 8-bit targets without a selection; everything else goes pixel by pixel, with the
// handling chosen by the two depths.
void PKPixelFilterEngine::ApplyTable(KxVOffscreen* target, const KxRect& rect, KxVOffscreen* source,
                                     const uint8_t* table) {
  if (!target || !source || !table) return;
  PKFilterSelection selection = Selection();
  const KxRect area = Cut(selection.Narrow(rect), target);
  if (area.IsRectEmpty()) return;
  const int sd = source->GetBitCount(), td = target->GetBitCount();
  uint32_t clear = 0;
  target->GetClearColor(&clear);
  PairLock lock(target, source);
  selection.Prepare(area);
  const std::vector<KxRect> pieces = Pieces(target, area);
  Progress progress(showProgress, captionId, int(pieces.size()));
  for (const KxRect& piece : pieces) {
    // Counted before the shortcuts below, which leave the loop body early.
    progress.Step();
    source->MoveCursor(piece.left, piece.top);
    // The address at the piece's corner speaks for the whole piece, because pieces follow the
    // block grid. The fill is needed since table[0] may be ink, as with a negative threshold.
    if (td == 8 && !source->GetCurrentAddress() && !selection.InForce()) {
      // An absent source block is all density 0.
      for (int y = piece.top; y < piece.bottom; ++y) {
        target->MoveCursor(piece.left, y);
        if (uint8_t* row = target->GetCurrentAddress()) std::memset(row, table[0], size_t(piece.Width()));
      }
      continue;
    }
    if (td == 8 && sd == 8 && !selection.InForce()) {
      // Row by row through block memory.
      for (int y = piece.top; y < piece.bottom; ++y) {
        source->MoveCursor(piece.left, y);
        target->MoveCursor(piece.left, y);
        const uint8_t* in = source->GetCurrentAddress();
        uint8_t* out = target->GetCurrentAddress();
        if (!in || !out) continue;
        for (int x = 0; x < piece.Width(); ++x) out[x] = table[in[x]];
      }
      continue;
    }
    for (int y = piece.top; y < piece.bottom; ++y) {
      target->MoveCursor(piece.left, y);
      source->MoveCursor(piece.left, y);
      for (int x = piece.left; x < piece.right; ++x) {
        // Skipped pixels must still advance the cursors. When source and target are one image they
        // share a cursor, and moving it twice would pass over every second pixel.
        if (selection.InForce() && !selection.Selected(x, y)) {
          target->NextCursorX();
          if (source != target) source->NextCursorX();
          continue;
        }
        if (sd == 16) {
          // With a 16-bit source the table works on the mask, not on the grey. Where it yields 0
          // the target gets white, or its clear colour if it can hold transparency.
          const uint8_t v = table[source->Get8BitMask()];
          if (td == 1 || td == 8)
            target->Set8BitColor(v);
          else if (td == 24)
            target->Set24BitColor(v ? source->Get24BitColor() : 0x00FFFFFFu);
          else
            target->Set32BitColor(v ? (uint32_t(v) << 24) | (source->Get32BitColor() & 0x00FFFFFFu) : clear);
        } else if (td == 1 || td == 8) {
          target->Set8BitColor(table[source->Get8BitColor()]);
        } else if (td == 24) {
          target->Set24BitColor(MapChannels(source->Get24BitColor(), &table, 1) | 0xFF000000u);
        } else if (sd == 8) {
          // Density becomes the opacity of black: 128 is written as 0x80000000. A result of 0
          // writes nothing, so the target's pixel shows through unchanged.
          if (const uint8_t v = table[source->Get8BitColor()]) target->Set32BitColor(uint32_t(v) << 24);
        } else {
          const uint32_t c = source->Get32BitColor();
          // Fully transparent pixels are not written, and the alpha of the others is kept, as the
          // tables touch the colour only.
          if (c >> 24) target->Set32BitColor(MapChannels(c, &table, 1));
        }
        target->NextCursorX();
        if (source != target) source->NextCursorX();
      }
    }
  }
}

// Takes each pixel through all tables in order, tables[0] first, in one pass over the image.
// Unlike the single-table method it skips absent source blocks, so the target keeps its values
// there even if the chain maps 0 to something else.
void PKPixelFilterEngine::ApplyTableChain(KxVOffscreen* target, const KxRect& rect, KxVOffscreen* source,
                                          const uint8_t* const* tables, int count) {
  if (!target || !source || !tables || count <= 0) return;
  PKFilterSelection selection = Selection();
  const KxRect area = Cut(selection.Narrow(rect), target);
  if (area.IsRectEmpty()) return;
  const int td = target->GetBitCount();
  PairLock lock(target, source);
  selection.Prepare(area);
  const std::vector<KxRect> pieces = Pieces(target, area);
  Progress progress(showProgress, captionId, int(pieces.size()));
  for (const KxRect& piece : pieces) {
    progress.Step();
    source->MoveCursor(piece.left, piece.top);
    if (!source->GetCurrentAddress()) continue;
    for (int y = piece.top; y < piece.bottom; ++y) {
      target->MoveCursor(piece.left, y);
      source->MoveCursor(piece.left, y);
      for (int x = piece.left; x < piece.right; ++x) {
        if (!selection.InForce() || selection.Selected(x, y)) {
          if (td == 8) {
            int v = source->Get8BitColor();
            for (int i = 0; i < count; ++i) v = tables[i][v];
            target->Set8BitColor(uint8_t(v));
          } else if (td == 24) {
            target->Set24BitColor(MapChannels(source->Get24BitColor(), tables, count) | 0xFF000000u);
          } else {
            const uint32_t c = source->Get32BitColor();
            if (c >> 24) target->Set32BitColor(MapChannels(c, tables, count));
          }
        }
        target->NextCursorX();
        if (source != target) source->NextCursorX();
      }
    }
  }
}

// Walks the source rectangle and writes each result at the same offset from (tx, ty). The
// selection and the dither pattern both go by source coordinates, so the pattern does not shift
// with the target position.
void PKPixelFilterEngine::OrderedDither(KxVOffscreen* target, int tx, int ty, int width, int height,
                                        KxVOffscreen* source, int sx, int sy, int invert, int dither) {
  if (!target || !source) return;
  PKFilterSelection selection = Selection();
  const KxRect area = Cut(selection.Narrow(KxRect(sx, sy, sx + width, sy + height)), source);
  if (area.IsRectEmpty()) return;
  const int sd = source->GetBitCount();
  const bool twoBit = target->GetBitCount() == 2;
  // Without dithering, 16- and 32-bit sources use a hard rule: anything not pure white is ink, and
  // any alpha above 0 is opaque. An 8-bit source is dithered even when dither is 0.
  const bool plain = !dither && (sd == 16 || sd == 32);
  PairLock lock(target, source);
  selection.Prepare(area);
  const std::vector<KxRect> pieces = Pieces(source, area);
  Progress progress(showProgress, kBinariseCaption, int(pieces.size()));
  for (const KxRect& piece : pieces) {
    progress.Step();
    source->MoveCursor(piece.left, piece.top);
    if (!source->GetCurrentAddress()) continue;  // the target keeps its values
    for (int y = piece.top; y < piece.bottom; ++y) {
      for (int x = piece.left; x < piece.right; ++x) {
        // The cursor is set anew for each pixel because the target's move below would displace it
        // when both are the same image.
        source->MoveCursor(x, y);
        int value;
        if (sd == 1) {
          value = source->Get1BitColor();
          if (invert) value = value == 1 ? 0 : 1;
        } else if (sd == 2) {
          value = source->Get2BitColor();
          if (!twoBit && value == 2) value = 0;
          if (invert) value = value == 0 || value == 2 ? 3 : 0;
        } else {
          const uint32_t c = source->Get16BitColor();
          const int grey = int(c & 0xFF), alpha = int(c >> 24), density = 255 - grey;
          int ink, opaque;
          if (plain) {
            ink = grey != 255 ? 1 : 0;
            opaque = alpha != 0 ? 1 : 0;
          } else {
            // Density 100 is level 6, so the position of rank 1 at (0, 0) gets ink and that of
            // rank 9 at (0, 1) does not.
            ink = density == 0 ? 0 : DitherBit(DitherLevel(density), x, y);
            opaque = alpha == 0 ? 0 : DitherBit(DitherLevel(alpha), x, y);
          }
          // Bit 0 is ink and bit 1 is opacity: 3 is black, 2 is opaque white and 0 is transparent.
          value = ink + 2 * opaque;
          // A target of another depth cannot take opaque white, so only 3 survives; everything
          // else becomes 0.
          if (!twoBit && value != 3) value = 0;
          if (invert) value = value == 0 || value == 2 ? 3 : 0;
          if (selection.InForce() && !selection.Selected(x, y)) continue;
        }
        target->MoveCursor(x + tx - sx, y + ty - sy);
        target->Set2BitColor(uint8_t(value));
      }
    }
  }
}

// Keeps three rows of brightness values in memory, the current one and the two that receive its
// error, and rotates them down the image. Rows are read before they are overwritten, which is what
// lets source and target be the same image.
void PKPixelFilterEngine::ErrorDiffuse(KxVOffscreen* source, KxVOffscreen* target) {
  if (!source) return;
  if (!target) target = source;
  RECT extent{};
  if (!source->GetExtentRect(extent)) return;
  PKFilterSelection selection = Selection();
  const KxRect area = Cut(selection.Narrow(KxRect(extent)), source);
  if (area.IsRectEmpty()) return;
  const int width = source->GetWidth(), height = source->GetHeight();
  std::vector<int32_t> rows[3];
  // Two spare columns on either side take the error of the edge pixels, so pixel x lives at index
  // x + 2 and the spreading below needs no bounds tests.
  for (auto& row : rows) row.assign(size_t(width) + 4, 0);
  int32_t* current = rows[0].data();
  int32_t* next = rows[1].data();
  int32_t* after = rows[2].data();
  PairLock lock(target, source);
  selection.Prepare(area);
  Progress progress(showProgress, kBinariseCaption, area.Height());
  auto load = [&](int y, int32_t* row) {
    source->MoveCursor(area.left, y);
    for (int x = area.left; x < area.right; ++x) {
      row[x + 2] = 255 - source->Get8BitColor();
      source->NextCursorX();
    }
  };
  for (int y = area.top; y < area.bottom; ++y) {
    progress.Step();
    if (y == area.top) {
      load(y, current);
      if (y + 1 < height) load(y + 1, next);
    } else {
      int32_t* old = current;
      current = next;
      next = after;
      after = old;
    }
    // Loading assigns the values, so it has to happen before this row's error is added to after.
    // The last two rows have nothing further to load.
    if (y < height - 2) load(y + 2, after);
    for (int x = area.left; x < area.right; ++x) {
      const int v = current[x + 2];
      const int out = v < 128 ? 0 : 255;
      // The twelve shares add up to 48/48, with e / 16 standing for 3/48. A brightness of 100
      // gives out 0 and e 100, and the right neighbour gains 14. Integer division cuts toward
      // zero, so small remainders are lost.
      const int e = v - out;
      current[x + 3] += 7 * e / 48;
      current[x + 4] += 5 * e / 48;
      next[x] += e / 16;
      next[x + 1] += 5 * e / 48;
      next[x + 2] += 7 * e / 48;
      next[x + 3] += 5 * e / 48;
      next[x + 4] += e / 16;
      after[x] += e / 48;
      after[x + 1] += e / 16;
      after[x + 2] += 5 * e / 48;
      after[x + 3] += e / 16;
      after[x + 4] += e / 48;
      // The error spreads whether or not the pixel is written.
      if (selection.InForce() && !selection.Selected(x, y)) continue;
      target->MoveCursor(x, y);
      // The rows hold brightness and the image density, so out 0 is written as 255, full ink.
      target->Set8BitColor(uint8_t(255 - out));
    }
  }
}

std::unique_ptr<PKPixelFilter> PKPixelFilterEngineFactory::CreatePixelFilter(const _ADJUSTPARAM& params) {
  return std::make_unique<PKPixelFilterEngine>(params);
}

}  // namespace PKTOOL
