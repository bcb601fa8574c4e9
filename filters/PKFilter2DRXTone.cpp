// The tone stage of the line-and-tone conversion: the shading of the source
// becomes one posterised 8-bit layer (sketch shade, grey tone) or one
// screen-tone layer per tone range, or, in a preview, an approximation
// painted into the result image. The settings' tables are already in ink
// density order here, lightest range first.
#include <cmath>
#include <cstdio>
#include <memory>

#include "KxLength.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKFilter2DRX.h"
#include "PKFilter2DRXRows.h"
#include "PKFiltersModule.h"
#include "PKLayerFactory.h"
#include "PKLayerTone.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kShadeLayerName = 12000;     // sketch shade layer
constexpr uint32_t kGreyToneLayerName = 12017;  // grey-tone layer
constexpr int kGreyToneOutput = 3;              // an 8-bit layer screened as grey tone

using Entry = PKFilter2DRX::LevelEntry;

// The walk of the raster-tone levels through the tone ranges: each level
// strictly inside a range opens an entry from the last level (or the range's
// bottom) up to it; 255ths of the range reached, or the range's width, as
// the caller makes them. The cursor moves on over the levels of all ranges.
struct RangeWalk {
  const PK2DRXSettings& s;
  int cursor = 0;
  // The cursor is shared by successive calls, so the ranges have to come in rising order. With
  // levels 50, 100 and 180, the range 0 to 100 gives inner(0, 50) and closing(50, 100), and 100 to
  // 255 then gives inner(100, 180) and closing(180, 255).
  template <class Inner, class Closing>
  void Range(int lower, int upper, Inner inner, Closing closing) {
    int low = lower;
    while (cursor < s.FakeCount) {
      const int g = s.Fake[cursor];
      if (g <= low) {
        ++cursor;
        continue;
      }
      // A level equal to upper is used up here because closing ends there anyway; a higher one
      // stays under the cursor for the next range.
      if (g >= upper) {
        if (g == upper) ++cursor;
        break;
      }
      inner(low, g);
      low = g;
      ++cursor;
    }
    closing(low, upper);
  }
};

// A value between two levels becomes their midpoint: levels 60, 120 and 200 give 0 up to 60, 90 up
// to 120 and 160 up to 200. The low end of an entry is exclusive, as DistributeDensity tests it,
// so -1 lets the first entry take in 0. With no levels that one entry runs to 255.
std::vector<Entry> PosterizeEntries(const PK2DRXSettings& s) {
  std::vector<Entry> entries{{-1, s.FakeCount > 0 ? s.Fake[0] : 255, 0, 0}};
  for (int k = 1; k < s.FakeCount; ++k) entries.push_back({s.Fake[k - 1], s.Fake[k], 0, (s.Fake[k - 1] + s.Fake[k]) >> 1});
  return entries;
}

KxString LoadName(uint32_t id) {
  KxString text;
  LoadFiltersString(text, id);
  return text;
}

}  // namespace

int PKFilter2DRX::PreviewTones(PK2DRXSettings& s, const KxRect& area) {
  try {
    std::vector<Entry> entries;
    const int t = s.LayersType;
    if (t == k2DRXRasterMultiTone) {
      entries.push_back({-1, s.ToneCount > 0 ? s.Tone[0] : 255, 0, 0});
      struct Span {
        int lower, upper, closing;
      };
      // Runs in step with entries, one span for each. The first stands for the blank entry up to
      // the lightest tone and is marked closing so that the share loop leaves it alone.
      std::vector<Span> spans{{0, 1, 1}};
      RangeWalk walk{s};
      for (int m = 0; m + 1 < s.ToneCount; ++m) {
        const int lower = s.Tone[m], upper = s.Tone[m + 1];
        // 100 % gives 255: the factor is the double just above 2.55.
        const int p = int(std::trunc(s.Density[m] * 2.5500000000000003));
        walk.Range(
            lower, upper,
            [&](int low, int g) {
              // The layer field is borrowed for the entry's width until the share loop has used
              // it. This runs only with lower <= low < g < upper, so the range that loop divides
              // by is at least 2 wide.
              entries.push_back({low, g, g - low, p});
              spans.push_back({lower, upper, 0});
            },
            [&](int low, int up) {
              entries.push_back({low, up, 100, p});
              spans.push_back({lower, upper, 1});
            });
      }
      // An inner entry shows its share of the range's density.
      for (size_t i = 0; i < entries.size(); ++i)
        if (!spans[i].closing)
          entries[i].value = int(std::trunc(double(entries[i].layer) * entries[i].value / (spans[i].upper - spans[i].lower)));
    } else {
      entries = PosterizeEntries(s);
    }
    if (s.Black == 1) {
      // Everything above b turns solid. With BlackPos 55, b is 200: an entry from 120 to 255 is
      // cut to end at 200, entries after it are dropped, and a last one from 200 to 255 gives 255.
      const int b = 255 - s.BlackPos;
      size_t i = 0;
      while (i < entries.size() && entries[i].high < b) ++i;
      if (i < entries.size()) {
        entries[i].high = b;
        entries.resize(i + 1);
      }
      entries.push_back({b, 255, 255, 255});
    }
    KxVOffscreen* source = s.sourceImage;
    KxVOffscreen* result = s.resultImage;
    // The table op takes result as both input and output, so the source is laid in first;
    // otherwise a second preview would start from the tones of the one before.
    result->Copy(0, 0, source->GetWidth(), source->GetHeight(), source, 0, 0, 1);
    const LevelTable table{entries.data(), int(entries.size())};
    ApplyPixelOp(result, result, area, kOpLevelTable, &table);
    return 1;
  } catch (...) {
    return 0;
  }
}

// A wrong layer type, a missing image and an exception while the image is made all come back as
// nullptr, and the unique_ptr frees the layer on those ways out. On success the caller owns it.
PKLayer* PKFilter2DRX::CreateToneLayer(const PKLayerTone& tone) {
  PKPageInfo* info = m_page->GetPageInfo();
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerTone, -1, info));
  auto* toneLayer = dynamic_cast<PKToneLayer*>(layer.get());
  if (!toneLayer) return nullptr;
  try {
    const double r = info->GetBaseResolution();
    toneLayer->CreateImage(info->GetPageWidth().GetAsPixel(r), info->GetPageHeight().GetAsPixel(r), 1, r, "");
    if (!toneLayer->GetImage()) return nullptr;
    toneLayer->SetTone(tone);
  } catch (...) {
    return nullptr;
  }
  return layer.release();
}

// A pixel gives its entry's value to the entry's layer and 255 to the layers of all lighter
// ranges, so the tones lie on top of each other. An entry of layer 2 with value 127 writes 127 to
// plane 2 and 255 to planes 0 and 1.
void PKFilter2DRX::DistributeDensity(const std::vector<PKLayer*>& work, int width, int height, PKLayer* density,
                                     const LevelEntry* entries, int count) {
  KxVOffscreen* image = density->GetImage();
  const int n = int(work.size());
  std::vector<lt::Plane8> planes;
  for (int i = 0; i < n; ++i) planes.emplace_back(width, height);
  KxTArray<RECT> blocks;
  image->GetBlockArea(KxRect(0, 0, width, height), blocks, 1);
  std::vector<uint8_t> row;
  {
    KxVOffscreenAutoLock read(image, 0);
    for (int b = 0; b < blocks.GetSize(); ++b) {
      const KxRect piece(blocks[b]);
      // A missing block reads as 0, and 0 leaves the planes as they are, so skipping it only saves
      // the walk.
      if (piece.IsRectEmpty() || !image->GetBlockExist(piece.left, piece.top)) continue;
      row.resize(size_t(piece.Width()));
      for (int y = piece.top; y < piece.bottom; ++y) {
        lt::ReadRow(image, piece.left, y, piece.Width(), row.data(), 1);
        for (int x = piece.left; x < piece.right; ++x) {
          const int h = row[size_t(x - piece.left)];
          if (h == 0) continue;
          const LevelEntry* e = entries;
          while (e != entries + count && !(e->low < h && h <= e->high)) ++e;
          if (e == entries + count || e->layer < 0 || e->layer >= n) continue;
          planes[size_t(e->layer)].At(x, y) = uint8_t(e->value);
          for (int lower = 0; lower < e->layer; ++lower) planes[size_t(lower)].At(x, y) = 255;
        }
      }
    }
  }
  for (int i = 0; i < n; ++i) planes[size_t(i)].Store(work[size_t(i)]->GetImage(), 0, 0);
}

// Returns the number of layers made, 0 for a type without tones and -1 after a failure. In the
// multi-tone case work[m] and made[m] belong to the same range m.
int PKFilter2DRX::MakeToneLayers(PK2DRXSettings& s, const KxRect& area) {
  const int t = s.LayersType;
  if (t != k2DRXSketchShade && t != k2DRXRasterGreyTone && t != k2DRXRasterMultiTone) return 0;
  std::vector<PKLayer*> work, made;
  PKLayer* scaled = nullptr;
  try {
    PKPageInfo* info = m_page->GetPageInfo();
    // CreateToneLayer makes its images at the base resolution, so the multi-tone masks have to be
    // built at that resolution to fit them pixel for pixel.
    const double ro = t == k2DRXRasterMultiTone ? info->GetBaseResolution() : s.Resolution;
    KxVOffscreen* source = s.sourceImage;
    const Placement p = Place(s, area, ro);
    Step();
    const double rs = source->GetResolution();
    const bool sameSize = p.width == area.Width() && p.height == area.Height();
    if (ro != rs || !sameSize) {
      scaled = NewWorkLayer(p.width, p.height, 8, ro);
      Resample(scaled->GetImage(), 0, 0, p.width, p.height, source, area.left, area.top, area.Width(), area.Height());
    } else {
      scaled = NewWorkLayer(area.Width(), area.Height(), 8, rs);
      scaled->GetImage()->Copy(0, 0, area.Width(), area.Height(), source, area.left, area.top, 0);
    }
    Step();
    KxVOffscreen* image = scaled->GetImage();

    if (t == k2DRXRasterMultiTone) {
      std::vector<Entry> entries;
      std::vector<int> perRange;
      RangeWalk walk{s};
      for (int m = 0; m + 1 < s.ToneCount; ++m) {
        const int lower = s.Tone[m], upper = s.Tone[m + 1];
        const size_t before = entries.size();
        // For a range from 100 to 200 with a level at 150, densities up to 150 get 50 * 255 / 100
        // = 127 and the rest get 255.
        walk.Range(
            lower, upper, [&](int low, int g) { entries.push_back({low, g, m, (g - lower) * 255 / (upper - lower)}); },
            [&](int low, int up) { entries.push_back({low, up, m, 255}); });
        perRange.push_back(int(entries.size() - before));
      }
      const int n = s.ToneCount - 1;
      Step();
      for (int m = 0; m < n; ++m) {
        work.push_back(NewWorkLayer(p.width, p.height, 8, ro));
        std::unique_ptr<PKLayerTone> tone(pkMakeLayerTone());
        PKToneValues values = tone->GetValues();
        values.linesPerInch = s.ToneLine;
        values.density = s.Density[m];
        tone->SetValues(values);
        char description[64];
        std::snprintf(description, sizeof description, "%dL %d%%", int(s.ToneLine), int(s.Density[m]));
        tone->SetDescription(description);
        PKLayer* layer = CreateToneLayer(*tone);
        if (!layer) kxThrowError(KXERR_OUT_OF_MEMORY);
        made.push_back(layer);
        layer->SetName(description);
        KxVOffscreen* area1 = layer->GetImage();
        // On a 1-bit or 2-bit image StoreMask sets pixels but clears none, so the whole layer is
        // filled beforehand.
        area1->RectFill(KxRect(0, 0, area1->GetWidth(), area1->GetHeight()), 1, 0);
        Step();
      }
      DistributeDensity(work, p.width, p.height, scaled, entries.data(), int(entries.size()));
      Step();
      for (int m = 0; m < n; ++m) {
        KxVOffscreen* coverage = work[size_t(m)]->GetImage();
        // A range with a single entry holds only 0 and 255 and needs no diffusion. Inner levels
        // bring values between, which StoreMask would drop, as it takes 255 alone on these layers.
        if (perRange[size_t(m)] > 1) {
          if (s.Shave < 2)
            DiffuseErrorJJN(coverage);
          else
            DiffuseErrorInCells(coverage, s.Shave);
        }
        Step();
        lt::Plane8 dots(p.width, p.height);
        dots.Load(coverage, 0, 0);
        lt::StoreMask(made[size_t(m)]->GetImage(), p.x0, p.y0, dots);
        Step();
      }
    } else {
      const std::vector<Entry> entries = PosterizeEntries(s);
      const LevelTable table{entries.data(), int(entries.size())};
      ApplyPixelOp(image, image, KxRect(0, 0, p.width, p.height), kOpLevelTable, &table);
      Step();
      const int kind = t == k2DRXRasterGreyTone ? 1 : 2;
      PKLayer* layer = m_page->AddLayer(info->GetPageWidth().GetAsPixel(ro), info->GetPageHeight().GetAsPixel(ro), 8, ro,
                                        "", kLayerRasterV3, kind);
      if (!layer || !layer->GetImage()) {
        delete layer;
        kxThrowError(KXERR_OUT_OF_MEMORY);
      }
      made.push_back(layer);
      auto* raster = dynamic_cast<PKRasterV3Layer*>(layer);
      if (t == k2DRXRasterGreyTone) {
        layer->SetName(LoadName(kGreyToneLayerName).GetStr());
        if (raster && layer->GetImage()->GetBitCount() == 8 && raster->GetSubtractiveMethod() != kGreyToneOutput) {
          raster->SetSubtractiveMethod(kGreyToneOutput, raster->GetThreshold());
          raster->ResetGrayImage();
        }
      } else {
        layer->SetName(LoadName(kShadeLayerName).GetStr());
        if (raster && layer->GetImage()->GetBitCount() == 8) raster->SetSubtractiveMethod(0, raster->GetThreshold());
      }
      layer->GetImage()->Copy(p.x0, p.y0, p.width, p.height, image, 0, 0, 0);
      Step();
    }
    // The layers are handed over only after all of them are filled. The scratch layers are deleted
    // on both ways out, the made ones only on failure.
    for (PKLayer* layer : made) s.createdLayers.Add(layer);
    delete scaled;
    DeleteLayers(work);
    return int(made.size());
  } catch (...) {
    delete scaled;
    DeleteLayers(work);
    DeleteLayers(made);
    return -1;
  }
}

}  // namespace PKTOOL
