// New images made from a single-block image by comparing every pixel with a
// colour: colour extraction and 1-bit masks. The caller owns the result.
#include <memory>

#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"
#include "KxRecords.h"
#include "KxRgbColor.h"

namespace {

// One pass over source and result with a cursor each; rule(s, d) handles a pixel.
template <typename Rule>
KxOffscreen* scanInto(KxOffscreen* src, int depth, uint32_t fill, Rule rule) {
  if (!src->IsReady()) return nullptr;
  // Held by a unique_ptr so that an exception further down frees the image; release() hands it to
  // the caller.
  auto out = std::make_unique<KxOffscreen>();
  out->Create(src->GetWidth(), src->GetHeight(), depth, fill, 1);
  // The result is locked before the cursors are built, because a cursor takes its pixel address at
  // construction.
  out->Lock();
  KxOffscreenCursor s(src, 0, 0), d(out.get(), 0, 0);
  for (int y = 0; y < src->GetHeight(); ++y) {
    // s and d stay in column 0 and only step down; their copies run across the row, so nothing has
    // to be rewound.
    KxOffscreenCursor sc(s), dc(d);
    for (int x = 0; x < src->GetWidth(); ++x, sc.NextCursorX(), dc.NextCursorX()) rule(sc, dc);
    s.NextCursorY();
    d.NextCursorY();
  }
  out->Unlock();
  return out.release();
}

uint32_t wordOf(const tagQZRGBCOLOR16* c) { return static_cast<uint32_t>(KxRgbColor(*c)); }

}  // namespace

KxOffscreen* KxOffscreen::ExtractionColor(tagQZRGBCOLOR16* find, tagQZRGBCOLOR16* replace) {
  if (!find || !replace || !IsReady()) return nullptr;
  const uint32_t f = wordOf(find), r = wordOf(replace);
  return scanInto(this, GetBitCount(), 0xFFFFFFFF, [&](KxOffscreenCursor& s, KxOffscreenCursor& d) {
    // The whole 32-bit reading is compared, top byte included. A pixel that differs is not written
    // and keeps the fill from Create.
    if (s.Get32BitPixel() == f) d.Set32BitPixel(r);
  });
}

KxOffscreen* KxOffscreen::ExtractionColorMask(tagQZRGBCOLOR16* find) {
  if (!find || !IsReady()) return nullptr;
  const uint32_t f = wordOf(find);
  return scanInto(this, 1, 0xFFFFFFFF, [&](KxOffscreenCursor& s, KxOffscreenCursor& d) {
    if (s.Get32BitPixel() == f) d.Set1BitPixel(1);
  });
}

KxOffscreen* KxOffscreen::ExtractionColorMaskEx(tagQZRGBCOLOR16* find) {
  if (!find || !IsReady()) return nullptr;
  const uint32_t f = wordOf(find);
  // The reverse of ExtractionColorMask: the fill is 0 and a match writes 0, so the other pixels
  // are the ones left at the fill.
  return scanInto(this, 1, 0, [&](KxOffscreenCursor& s, KxOffscreenCursor& d) {
    if (s.Get32BitPixel() == f) d.Set1BitPixel(0);
  });
}

KxOffscreen* KxOffscreen::CreateMask() {
  if (!IsReady()) return nullptr;
  const bool alpha = GetBitCount() == 32;
  return scanInto(this, 1, 0xFFFFFFFF, [&](KxOffscreenCursor& s, KxOffscreenCursor& d) {
    // At 32 bits the alpha alone decides: 0x00123456 is background, 0x01FFFFFF is content. At
    // other depths anything but pure white is content.
    const bool content = alpha ? (s.Get32BitPixel() >> 24) != 0 : s.Get24BitPixel() != 0xFFFFFFu;
    if (content) d.Set1BitPixel(1);
  });
}
