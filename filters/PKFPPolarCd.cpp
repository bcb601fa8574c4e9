/*
 * Fills each destination pixel by computing which source pixel it shows. Filter picks one of three
 * mappings by mode, and each turns a pixel into coordinates about the centre, works out angle and
 * radius there, and turns the result back into a column and row that Read fetches from the private
 * copy. A full turn is 65536 angle units. The source must be a separate copy because the mappings
 * read pixels far from the one being written.
 */
#include "PKFPPolarCd.h"

#include <algorithm>

#include "PKFPTrig.h"

PKFPPolarCd::PKFPPolarCd() { PKFPInitTrigTables(); }

int PKFPPolarCd::SetMode(int32_t mode) {
  if (mode == m_mode) return 0;
  m_mode = mode;
  return 1;
}

// The normalized radius 2 x sqrt(a^2 + b^2): 65536 at half the area's size.
static int32_t Radius(int32_t a, int32_t b) { return 2 * PKFPHypot(a, b); }

void PKFPPolarCd::MapToPolar(int& x, int& y) {
  const int32_t a = m_transform.X(x), b = m_transform.Y(y);
  const int32_t theta = PKFPAtan2(a, b);
  // Corners lie beyond radius 65535; the clamp makes them read the last row instead of one past
  // it.
  const int32_t r = std::min(Radius(a, b), 65535);
  // The mask wraps the angle to 0..65535 before it is centred. Angle 16384 gives 32768 after the
  // mask, then 0, the middle column.
  x = m_transform.Column(((-16384 - theta) & 0xFFFF) - 32768);
  y = m_transform.Row(r - 32768);
}

void PKFPPolarCd::MapFromPolar(int& x, int& y) {
  const int64_t a = m_transform.X(x), b = m_transform.Y(y);
  const int64_t rho = b + 32768;
  // Halving the sine brings the largest rho, 65535, to about 32767, the area's edge. Column a = 0
  // points along angle 16384, matching MapToPolar.
  const int64_t u = ((PKFPSin(static_cast<int32_t>(32768 - a)) >> 1) * rho) >> 16;
  const int64_t v = ((PKFPSin(static_cast<int32_t>(16384 - a)) >> 1) * rho) >> 16;
  x = m_transform.Column(static_cast<int>(u));
  y = m_transform.Row(static_cast<int>(v));
}

int PKFPPolarCd::MapExchange(int& x, int& y) {
  const int32_t a = m_transform.X(x), b = m_transform.Y(y);
  const int32_t r = Radius(a, b);
  if (r > 65535) return 0;
  const int32_t theta = PKFPAtan2(a, b);
  // The angle is kept and the radius mirrored: the centre (r = 0) reads from the rim, and r =
  // 65535 reads the centre.
  const int64_t s = 65535 - r;
  const int64_t u = ((PKFPSin(theta + 16384) >> 1) * s) >> 16;
  const int64_t v = ((PKFPSin(theta) >> 1) * s) >> 16;
  x = m_transform.Column(static_cast<int>(u));
  y = m_transform.Row(static_cast<int>(v));
  return 1;
}

PKFPPolarCdFiltering::PKFPPolarCdFiltering() {
  PKFPOffscreen layer(GetLayerImage());
  m_source.LoadFrom(layer, 0);
  m_transform.GetTransform().Setup(GetImageInfo(), 0);
  if (m_transform.SetMode(0)) RestartPreview();
  LoadLastParams();
}

void PKFPPolarCdFiltering::LoadParams(const PKFPParam& block, int) {
  PKFPParamReader r(block);
  if (r.GetFilterId() != kFilterId || !r.Find(1, kPKFPPair)) return;
  int32_t first = 0, second = 0;
  r.GetPair(first, second);
  SetPair(1, first, second);
}

void PKFPPolarCdFiltering::SaveParams(PKFPParam& block) {
  PKFPSetParam w(&block, kFilterId);
  w.AddPair(1, 1, m_transform.GetMode());
}

int PKFPPolarCdFiltering::SetPair(int tag, int32_t first, int32_t second) {
  if (tag != 1) return tag - 1;
  if (first != 1) return 0;
  // Setting the mode already held answers 0 and leaves the preview running.
  if (!m_transform.SetMode(second)) return 0;
  RestartPreview();
  return 1;
}

// The copy keeps the layer's packing, so x selects a byte and then a field: at 1 bit, x = 10 is
// byte 1 shifted by 5. Coordinates are not checked here.
int PKFPPolarCdFiltering::Read(int x, int y) const {
  const uint8_t* row = m_source.Row(y);
  switch (m_source.GetBits()) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (row[x >> 2] >> (2 * (3 - (x & 3)))) & 3;
    default: return row[x];
  }
}

void PKFPPolarCdFiltering::Filter(PKFPBlockImage& view, PKFPBlockImage* mask) {
  const int mode = m_transform.GetMode();
  const int bits = m_source.GetBits();
  // Each pixel is fetched and stored as a single byte, so deeper layers are left unchanged.
  if (mode < 0 || mode > 2 || (bits != 1 && bits != 2 && bits != 8)) return;
  const KxRect& a = view.GetArea();
  const int step = view.GetPixelBytes();
  for (int y = a.top; y < a.bottom; ++y) {
    uint8_t* out = view.PixelAt(a.left, y);
    const uint8_t* m = mask ? mask->PixelAt(a.left, y) : nullptr;
    for (int x = a.left; x < a.right; ++x, out += step) {
      // The mask pointer advances inside the test and out in the loop header, so skipped pixels
      // keep both in step.
      if (m && !*m++) continue;
      int sx = x, sy = y;
      if (mode == 0) {
        m_transform.MapToPolar(sx, sy);
      } else if (mode == 1) {
        m_transform.MapFromPolar(sx, sy);
      } else if (!m_transform.MapExchange(sx, sy)) {
        *out = 0;
        continue;
      }
      *out = static_cast<uint8_t>(Read(sx, sy));
    }
  }
}
