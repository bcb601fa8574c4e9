/*
 * Turns an 8-bit image into tones and lines, either as layers on a page or painted into a preview
 * image. Run checks the settings, reverses the level tables in a copy, makes the tones if the
 * layer type asks for them, and then extracts the lines by one of two algorithms. The remaining
 * methods are the tools of those stages: placing the result, work layers, threshold and level
 * operations, resampling, line thickness and error diffusion. Run stores the page and the progress
 * control first, because NewWorkLayer and Step depend on them.
 */
#include "PKFilter2DRX.h"

#include <cmath>
#include <memory>

#include "KxLength.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKFilter2DRXRows.h"
#include "PKFiltersModule.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPixelFilterEngine.h"
#include "kxThrowError.h"
#include "win32/commctrl.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

using lt::Plane8;

namespace {

constexpr uint32_t kRunCaption = 36012;
// Work and result layers at a larger size than this are refused: a record
// read from a file may ask for any size.
constexpr double kMaxSide = 60000.0;

// Values the stages rely on; anything else comes from a damaged or hostile
// record and fails the run without touching the page.
bool IsUsable(const PK2DRXSettings& s) {
  auto finite = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  auto count = [](int32_t n) { return n >= 0 && n <= PK2DRXSettings::kTableSize; };
  // The tone levels are grey levels.
  if (!count(s.ToneCount)) return false;
  // The count has been checked just before, so this loop can't run past the table.
  for (int i = 0; i < s.ToneCount; ++i)
    if (s.Tone[i] < 0 || s.Tone[i] > 255) return false;
  return count(s.ToneCount) && count(s.FakeCount) && count(s.DensityCount) && s.Shave <= 32 &&
         s.LineWidth >= -5 && s.LineWidth <= 5 && s.Noise >= 0 && s.Noise <= 3 &&
         (s.BitCount == 1 || s.BitCount == 2 || s.BitCount == 8) && finite(s.Resolution, 1.0, 4800.0) &&
         finite(s.ImageLeft, -1e5, 1e5) && finite(s.ImageTop, -1e5, 1e5) && finite(s.ImageWidth, 0.0, 1e5) &&
         finite(s.ImageHeight, 0.0, 1e5) && finite(s.ToneLine, 0.0, 1e4) && finite(s.ShadeArea, 0.0, 64.0) &&
         finite(s.LowThreshold, -1e6, 1e6) && finite(s.HighThreshold, -1e6, 1e6);
}

// Reverses a table of rising grey levels into rising ink densities: the
// lightest user range (and its density) drops out and 255 closes the table.
void ReverseLevels(int32_t* table, int n) {
  // The copy is needed because the table is read backwards while it is rewritten. Levels 60, 120,
  // 255 become 135, 195, 255; a count of 0 or 1 just sets the first entry to 255.
  int32_t old[PK2DRXSettings::kTableSize];
  std::copy(table, table + PK2DRXSettings::kTableSize, old);
  for (int i = 0; i <= n - 2; ++i) table[i] = 255 - old[n - 2 - i];
  table[n > 0 ? n - 1 : 0] = 255;
}

}  // namespace

PKFilter2DRX::PKFilter2DRX() = default;

PKFilter2DRX::~PKFilter2DRX() = default;

// Advances whichever bar Run has set up: the caller's control if there is one, otherwise the
// filter's own.
void PKFilter2DRX::Step() {
  if (m_progressControl)
    ::SendMessageA(m_progressControl, PBM_STEPIT, 0, 0);
  else
    m_progress.Step();
}

int PKFilter2DRX::Run(PK2DRXSettings& settings, PKPageDocument* page, int preview, int skipLines, HWND progress) {
  m_progressControl = progress;
  m_page = page;
  const int t = settings.LayersType;
  if (t < 0 || t > 4) return 0;
  // c is the number of progress steps the tone stage adds, and at the same time the sign that
  // tones are wanted: 0 means lines only. A raster with 4 tone levels gives 13.
  int c = 0;
  if (t == k2DRXRasterMultiTone) {
    if (settings.ToneCount == 1) return 0;
    c = 3 * settings.ToneCount + 1;
  } else if (t == k2DRXSketchShade || t == k2DRXRasterGreyTone) {
    if (settings.FakeCount == 1) return 0;
    c = 6;
  }
  // This must stay ahead of the work below: the counts index fixed tables and the source is used
  // without further null tests.
  if (!IsUsable(settings) || !settings.sourceImage || settings.sourceImage->GetBitCount() != 8) return 0;
  if (preview ? !settings.resultImage || settings.resultImage->GetBitCount() != 8 : !page) return 0;
  KxVOffscreen* result = settings.resultImage;
  // With no tone stage ahead of it, the line stage would otherwise start on whatever the preview
  // image held before.
  if (c == 0 && preview) result->RectFill(KxRect(0, 0, result->GetWidth(), result->GetHeight()), 1, 0);

  const int steps = c + (settings.UseAlgorithm1 == 1 ? 26 : 17);
  if (m_progressControl) {
    ::SendMessageA(m_progressControl, PBM_SETRANGE32, 0, steps);
    ::SendMessageA(m_progressControl, PBM_SETSTEP, 1, 0);
  } else {
    KxString caption;
    LoadFiltersString(caption, kRunCaption);
    m_progress.Create(steps, caption.GetStr());
  }
  // Destroys the bar on every way out from here, the early returns as well as an exception.
  struct EndProgress {
    KxProgressBar& bar;
    ~EndProgress() { bar.Destroy(); }
  } endProgress{m_progress};

  RECT extent{};
  if (!settings.sourceImage->GetExtentRect(extent)) return 0;
  const KxRect area(extent.left, extent.top, extent.right, extent.bottom);
  if (area.Width() <= 0 || area.Height() <= 0) return 0;

  // The stages list what they make in a list of the run's own.
  PK2DRXSettings local(settings);
  // The copied settings bring the caller's list with them. Starting from an empty one makes index
  // 0 the first layer of this run, which the loops below count on.
  local.createdLayers = KxTArray<PKLayer*>();
  if (c != 0) {
    const int n = local.ToneCount, k = local.FakeCount;
    ReverseLevels(local.Tone, n);
    int32_t density[PK2DRXSettings::kTableSize];
    std::copy(std::begin(local.Density), std::end(local.Density), density);
    // The densities move with their levels: with three levels the first two swap places and the
    // last entry stays. The saved copy is needed because source and target overlap.
    for (int i = 0; i <= n - 2; ++i) local.Density[i] = density[n - 2 - i];
    local.DensityCount = n;
    ReverseLevels(local.Fake, k);
  }

  if (c > 0) {
    if (preview) {
      if (!PreviewTones(local, area)) return 0;
    } else {
      // A negative answer is a failure, while 0 is a valid run without layers. The caller's list
      // receives the layers only after the whole stage has succeeded.
      const int made = MakeToneLayers(local, area);
      if (made < 0) return 0;
      for (int i = 0; i < made; ++i) settings.createdLayers.Add(local.createdLayers[i]);
    }
  }
  // skipLines counts only for a preview that has tones; a final run goes on to the lines whatever
  // its value.
  if (preview && skipLines == 1 && c > 0) return 1;

  int lines = 0;
  if (local.UseAlgorithm1 == 1) {
    lines = ExtractLinesDirectional(local, area, preview);
  } else {
    // The scaling touches the run's copy, so running again with the same settings doesn't shrink
    // the thresholds a second time.
    local.LowThreshold *= 0.1;
    local.HighThreshold *= 0.1;
    lines = ExtractLinesByEdges(local, area, preview);
  }
  if (!lines) return 0;
  // The line layer is the last one the stages listed, so it is added behind the tone layers
  // already handed over.
  if (!preview && local.createdLayers.GetSize() > 0) {
    if (PKLayer* line = local.createdLayers[local.createdLayers.GetSize() - 1]) settings.createdLayers.Add(line);
  }
  return 1;
}

PKFilter2DRX::Placement PKFilter2DRX::Place(const PK2DRXSettings& s, const KxRect& area, double ro) const {
  KxVOffscreen* source = s.sourceImage;
  const double rs = source->GetResolution();
  const int widthPx = KxLength(s.ImageWidth, KxLength::kUnitMillimeter).GetAsPixel(rs);
  const int heightPx = KxLength(s.ImageHeight, KxLength::kUnitMillimeter).GetAsPixel(rs);
  const double sx = double(widthPx) / source->GetWidth(), sy = double(heightPx) / source->GetHeight();
  // f converts from the source's resolution to the output's, and sx and sy from the source's
  // pixels to the size it is placed at. At f = 2 and sx = 0.5 an area 200 wide stays 200 wide.
  const double f = ro / rs;
  const double w = std::trunc(f * area.Width() * sx), h = std::trunc(f * area.Height() * sy);
  // Written as a negated test so that a NaN is refused too, before the conversion to int.
  if (!(w <= kMaxSide && h <= kMaxSide)) kxThrowError(KXERR_INVALID_PARAMETER);
  Placement p;
  // An area that shrinks to nothing still gets one pixel, so a layer of size 0 is never requested.
  p.width = std::max(1, int(w));
  p.height = std::max(1, int(h));
  p.x0 = KxLength(s.ImageLeft, KxLength::kUnitMillimeter).GetAsPixel(ro) + int(std::trunc(area.left * f * sx));
  p.y0 = KxLength(s.ImageTop, KxLength::kUnitMillimeter).GetAsPixel(ro) + int(std::trunc(area.top * f * sy));
  return p;
}

PKLayer* PKFilter2DRX::NewWorkLayer(int width, int height, int depth, double resolution) {
  PKLayer* layer = m_page ? m_page->AddLayer(width, height, depth, resolution, "", kLayerRaster, 2) : nullptr;
  // A missing page ends in the same error as a failed layer. A layer without an image is deleted
  // here, since the caller never gets its pointer.
  if (!layer || !layer->GetImage()) {
    delete layer;
    kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  return layer;
}

void PKFilter2DRX::DeleteLayers(std::vector<PKLayer*>& layers) {
  for (PKLayer* layer : layers) delete layer;
  // Clearing the list keeps the deleted pointers from being used or deleted again.
  layers.clear();
}

// ---- Pixel primitives -------------------------------------------------------

void PKFilter2DRX::ApplyPixelOp(KxVOffscreen* target, KxVOffscreen* source, const KxRect& rect, int op,
                                const void* parameter) {
  KxTArray<RECT> blocks;
  source->GetBlockArea(rect, blocks, 1);
  // When source and target are the same image, the write lock alone covers both the reading and
  // the writing.
  KxVOffscreenAutoLock write(target, 1), read(source == target ? nullptr : source, 0);
  std::vector<uint8_t> row;
  for (int b = 0; b < blocks.GetSize(); ++b) {
    const KxRect piece(blocks[b]);
    // Blocks the source doesn't hold are skipped, so the target keeps its pixels there; even the
    // threshold writes nothing to them.
    if (piece.IsRectEmpty() || !source->GetBlockExist(piece.left, piece.top)) continue;
    row.resize(size_t(piece.Width()));
    for (int y = piece.top; y < piece.bottom; ++y) {
      lt::ReadRow(source, piece.left, y, piece.Width(), row.data(), 1);
      if (op == kOpThreshold) {
        const int threshold = *static_cast<const int*>(parameter);
        for (uint8_t& v : row) v = v < threshold ? 0 : 255;
      } else if (op == kOpLevelTable) {
        const auto* table = static_cast<const LevelTable*>(parameter);
        std::vector<uint8_t> old;
        // Pixels that match no level keep the target's value. Working in place, the row already
        // holds it, so no second read is needed.
        if (target != source) {
          old.resize(row.size());
          lt::ReadRow(target, piece.left, y, piece.Width(), old.data(), 1);
        }
        // The first matching entry wins, and a range excludes its low end but includes its high
        // end: with 50 and 100, the value 50 doesn't match and 100 does.
        for (size_t x = 0; x < row.size(); ++x) {
          const int v = row[x];
          const LevelEntry* e = table->entries;
          const LevelEntry* end = e + table->count;
          while (e != end && !(e->low < v && v <= e->high)) ++e;
          if (e != end)
            row[x] = uint8_t(e->value);
          else if (!old.empty())
            row[x] = old[x];
        }
      }
      // An operation other than the two above leaves the row as read, which makes this a plain
      // copy.
      lt::WriteRow(target, piece.left, y, piece.Width(), row.data(), 1);
    }
  }
}

void PKFilter2DRX::CombineImages(KxVOffscreen* target, KxVOffscreen* first, KxVOffscreen* second,
                                 const KxRect& rect, int op, int) {
  first->Optimize();
  if (second != first) second->Optimize();
  KxTArray<RECT> blocks;
  target->GetBlockArea(rect, blocks, 1);
  std::vector<uint8_t> a, b;
  for (int i = 0; i < blocks.GetSize(); ++i) {
    const KxRect piece(blocks[i]);
    if (piece.IsRectEmpty()) continue;
    // Where neither image has a block the target is left as it is, not cleared.
    if (!first->GetBlockExist(piece.left, piece.top) && !second->GetBlockExist(piece.left, piece.top)) continue;
    a.resize(size_t(piece.Width()));
    b.resize(size_t(piece.Width()));
    // Each lock is released before the next is taken, so the target may be the same image as first
    // or second.
    for (int y = piece.top; y < piece.bottom; ++y) {
      {
        KxVOffscreenAutoLock r1(first, 0);
        lt::ReadRow(first, piece.left, y, piece.Width(), a.data(), 1);
      }
      {
        KxVOffscreenAutoLock r2(second, 0);
        lt::ReadRow(second, piece.left, y, piece.Width(), b.data(), 1);
      }
      // With any other operation the pixels of first are written unchanged.
      if (op == kOpMax)
        for (size_t x = 0; x < a.size(); ++x) a[x] = std::max(a[x], b[x]);
      KxVOffscreenAutoLock w(target, 1);
      lt::WriteRow(target, piece.left, y, piece.Width(), a.data(), 1);
    }
  }
}

void PKFilter2DRX::Resample(KxVOffscreen* target, int x, int y, int width, int height, KxVOffscreen* source, int sx,
                            int sy, int sw, int sh) {
  if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return;
  if (width >= 2 && height >= 2 && sw >= 2 && sh >= 2) {
    PKPixelFilter::ResizeCubic(target, x, y, width, height, source, sx, sy, sw, sh);
    return;
  }
  // A pass from or to a single sample has the scale 0: it repeats the first
  // sample (a target length of 1 would divide by zero otherwise).
  Plane8 rows(width, sh);
  {
    Plane8 in(sw, sh);
    in.Load(source, sx, sy);
    // Rows are brought to the new width first, into a plane that still has the source's height.
    // This loop fills it only when one of the two widths is 1; otherwise ResampleRows does it
    // below.
    for (int r = 0; r < sh; ++r) {
      if (sw >= 2 && width >= 2) continue;
      for (int k = 0; k < width; ++k) rows.At(k, r) = in.At(0, r);
    }
    if (sw >= 2 && width >= 2) {
      std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> scratch(KxVOffscreen::CreateOffscreen(8),
                                                                      KxVOffscreen::DeleteOffscreen);
      scratch->Create(kxGetVirtualMemory(), width, sh, source->GetResolution());
      PKPixelFilter::ResampleRows(scratch.get(), 0, 0, width, source, sx, sy, sw, sh);
      rows.Load(scratch.get(), 0, 0);
    }
  }
  // The second pass changes the height. A source of 1 by 50 drawn at 20 by 100 has its column
  // repeated 20 times above and is then resampled from 50 to 100 rows here.
  if (sh >= 2 && height >= 2) {
    std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> scratch(KxVOffscreen::CreateOffscreen(8),
                                                                    KxVOffscreen::DeleteOffscreen);
    scratch->Create(kxGetVirtualMemory(), width, sh, source->GetResolution());
    rows.Store(scratch.get(), 0, 0);
    PKPixelFilter::ResampleColumns(target, x, y, height, scratch.get(), 0, 0, width, sh);
    return;
  }
  Plane8 out(width, height);
  // With a single row on either side, row 0 is repeated over the whole height.
  for (int r = 0; r < height; ++r)
    for (int k = 0; k < width; ++k) out.At(k, r) = rows.At(k, 0);
  out.Store(target, x, y);
}

namespace {

// The four scans of thinning and thickening over a copy of the mask: along
// each row left to right and right to left, then each column top to bottom
// and bottom to top; mark(x, y) is called at the first pixel of every run of
// 255 (thin) or the pixel before it (thicken), as seen in the scan direction.
template <class Mark>
void ScanRuns(const Plane8& copy, bool before, Mark mark) {
  const int w = copy.width, h = copy.height;
  auto line = [&](int count, auto at, auto put) {
    // Each line starts as if a 0 lay before it, so a run touching the border also counts as
    // beginning there. When thickening, such a run has no pixel before it and marks nothing.
    uint8_t previous = 0;
    for (int i = 0; i < count; ++i) {
      const uint8_t v = at(i);
      if (v == 255 && previous != 255) {
        if (!before)
          put(i);
        else if (i > 0)
          put(i - 1);
      }
      previous = v;
    }
  };
  for (int y = 0; y < h; ++y) {
    line(w, [&](int i) { return copy.At(i, y); }, [&](int i) { mark(i, y); });
    // The backward scan finds the far end of each run. In the row 0 255 255 255 0 thinning marks
    // pixels 1 and 3, thickening pixels 0 and 4.
    line(w, [&](int i) { return copy.At(w - 1 - i, y); }, [&](int i) { mark(w - 1 - i, y); });
  }
  for (int x = 0; x < w; ++x) {
    line(h, [&](int i) { return copy.At(x, i); }, [&](int i) { mark(x, i); });
    line(h, [&](int i) { return copy.At(x, h - 1 - i); }, [&](int i) { mark(x, h - 1 - i); });
  }
}

void ChangeLineEdges(KxVOffscreen* image, int width, int height, bool thicken) {
  if (width <= 0 || height <= 0) return;
  Plane8 copy(width, height);
  copy.Load(image, 0, 0);
  // Marks go into a second plane, so the scans keep seeing the original mask and the edge moves by
  // one pixel, not further with each scan.
  Plane8 out = copy;
  ScanRuns(copy, thicken, [&](int x, int y) { out.At(x, y) = thicken ? 255 : 0; });
  out.Store(image, 0, 0);
}

}  // namespace

// A line loses a pixel on each side, so one that is only one or two pixels wide disappears.
void PKFilter2DRX::ThinLines(KxVOffscreen* image, int width, int height) {
  ChangeLineEdges(image, width, height, false);
}

void PKFilter2DRX::ThickenLines(KxVOffscreen* image, int width, int height) {
  ChangeLineEdges(image, width, height, true);
}

// The result replaces image, and reference is only read. The size is taken from reference, so
// image has to cover at least that area.
void PKFilter2DRX::MarkDifferences(KxVOffscreen* image, KxVOffscreen* reference) {
  const int w = reference->GetWidth(), h = reference->GetHeight();
  Plane8 a(w, h), b(w, h);
  a.Load(image, 0, 0);
  b.Load(reference, 0, 0);
  for (size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = a.pixels[i] == b.pixels[i] ? 0 : 255;
  a.Store(image, 0, 0);
}

// Jarvis-Judice-Ninke over three rows of (width + 4) values, two guards on
// each side, in integer arithmetic (divisions truncate toward zero). Values
// are 255 - pixel; a value below 128 becomes ink (255).
void DiffuseErrorJJN(KxVOffscreen* image) {
  const int w = image->GetWidth(), h = image->GetHeight();
  if (w <= 0 || h <= 0) return;
  std::vector<int> buffers[3];
  for (auto& b : buffers) b.assign(size_t(w) + 4, 0);
  int *current = buffers[0].data(), *next = buffers[1].data(), *after = buffers[2].data();
  std::vector<uint8_t> row(static_cast<size_t>(w));
  KxVOffscreenAutoLock lock(image, 1);
  auto load = [&](int y, int* into) {
    lt::ReadRow(image, 0, y, w, row.data(), 1);
    for (int x = 0; x < w; ++x) into[x + 2] = 255 - row[size_t(x)];
  };
  load(0, current);
  if (h > 1) load(1, next);
  for (int d = 0; d < h; ++d) {
    // The third row is loaded before the current one spreads its error into it; loading later
    // would wipe out that error. It also overwrites what the recycled buffer still held.
    if (d + 2 < h) load(d + 2, after);
    for (int x = 0; x < w; ++x) {
      const int v = current[x + 2];
      row[size_t(x)] = v < 128 ? 255 : 0;
      // A pixel of 200 gives v = 55 and becomes ink, so an error of 55 is passed on: 8 to the next
      // pixel (55 * 7 / 48) and 3 where the share is 1/16.
      const int e = v - (v < 128 ? 0 : 255);
      int* c = current + x + 2;
      int* n = next + x + 2;
      int* a = after + x + 2;
      c[1] += e * 7 / 48;
      c[2] += e * 5 / 48;
      n[-2] += e / 16;
      n[-1] += e * 5 / 48;
      n[0] += e * 7 / 48;
      n[1] += e * 5 / 48;
      n[2] += e / 16;
      a[-2] += e / 48;
      a[-1] += e / 16;
      a[0] += e * 5 / 48;
      a[1] += e / 16;
      a[2] += e / 48;
    }
    lt::WriteRow(image, 0, d, w, row.data(), 1);
    // The three buffers change roles instead of being copied; the finished one is reused for the
    // row two further down.
    int* old = current;
    current = next;
    next = after;
    after = old;
  }
}

void PKFilter2DRX::DiffuseErrorInCells(KxVOffscreen* image, int n) {
  const int w = image->GetWidth(), h = image->GetHeight();
  // Cells of one pixel or less leave the image untouched.
  if (n < 2 || w <= 0 || h <= 0) return;
  // Rounded up so that the rest at the right and bottom gets cells too: a width of 10 with n = 4
  // gives 3.
  const int cw = (w + n - 1) / n, ch = (h + n - 1) / n;
  Plane8 pixels(w, h);
  pixels.Load(image, 0, 0);
  PKLayer* work = NewWorkLayer(cw, ch, 8, image->GetResolution());
  // The work layer is deleted on every way out. Creating it needs the page Run was given.
  std::unique_ptr<PKLayer> owner(work);
  Plane8 cells(cw, ch);
  for (int j = 0; j < ch; ++j)
    for (int i = 0; i < cw; ++i) {
      // In that example a last cell only 2 pixels wide and filled with 200 sums to 1600 and yields
      // 100, so cut cells come out darker in value than whole ones.
      int sum = 0;
      for (int y = j * n; y < std::min(h, j * n + n); ++y)
        for (int x = i * n; x < std::min(w, i * n + n); ++x) sum += pixels.At(x, y);
      // Cut cells at the right and bottom are divided by the whole cell too.
      cells.At(i, j) = uint8_t(sum / (n * n));
    }
  cells.Store(work->GetImage(), 0, 0);
  DiffuseErrorJJN(work->GetImage());
  cells.Load(work->GetImage(), 0, 0);
  // Each pixel takes the value of its cell, so the diffusion pattern appears in squares of n by n
  // pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.At(x, y) = cells.At(x / n, y / n);
  pixels.Store(image, 0, 0);
}

}  // namespace PKTOOL
