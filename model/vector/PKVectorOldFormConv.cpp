/*
 * Turns a stored block of vector lines into pixels on a layer. Convert opens a drawing session
 * clipped to the target rectangle, reads the version word and takes one of two paths: a recursive
 * walk that draws each record as it is met, or an inflate step that loads integer tables into
 * vectors and draws them afterwards. Both paths feed points and pressure change points to the
 * sampler, which fits curve pieces for the drawer to stroke or spray. Initialize must run before
 * Convert, and the origin, pen, sampler and sample lists are members reused from stroke to stroke.
 */
#include "PKVectorOldFormConv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KxVOffscreen.h"
#include "KxZLib.h"
#include "PKBitmapLayer.h"
#include "PKPixelConvert.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

// A bounded little-endian reader over the block.
struct PKVectorOldFormConv::Cursor {
  const uint8_t* data;
  uint32_t size;
  uint32_t pos;
  void Need(uint64_t n) const {
    // The sum is formed in 64 bits, so a huge n cannot wrap past the test. A pos set by hand
    // beyond size is also caught here, at the next read.
    if (pos + n > size) kxThrowError(KXERR_VECTOR_DATA);
  }
  void Skip(uint64_t n) {
    Need(n);
    pos += uint32_t(n);
  }
  uint32_t U32() {
    Need(4);
    // Built byte by byte, so neither host byte order nor alignment matters: 00 00 01 00 reads as
    // 0x10000, the record form.
    uint32_t v = uint32_t(data[pos]) | uint32_t(data[pos + 1]) << 8 | uint32_t(data[pos + 2]) << 16 |
                 uint32_t(data[pos + 3]) << 24;
    pos += 4;
    return v;
  }
  float F32() {
    uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    // Infinity and NaN stop the conversion here, so the later scaling and truncation start from
    // finite input.
    if (!std::isfinite(f)) kxThrowError(KXERR_VECTOR_DATA);
    return f;
  }
  // A count of items of `itemSize` bytes each that must fit in what remains.
  uint32_t Count(uint32_t itemSize) {
    uint32_t n = U32();
    // The product needs 64 bits: 0x20000000 items of 8 bytes would come to 0 in 32 bits and pass.
    // Checking before the caller's loop also keeps a false count from driving large allocations.
    Need(uint64_t(n) * itemSize);
    return n;
  }
};

PKVectorOldFormConv::PKVectorOldFormConv() = default;

PKVectorOldFormConv::~PKVectorOldFormConv() { Terminate(); }

// A second call while initialized does nothing, so it does not forget the current pen. After
// Terminate, a new call starts with no pen.
void PKVectorOldFormConv::Initialize() {
  if (m_initialized) return;
  m_dataBase.Initialize();
  m_drawer.Initialize();
  m_sampler.Initialize();
  m_samples.clear();
  m_changePoints.clear();
  m_hasPen = false;
  m_initialized = true;
}

void PKVectorOldFormConv::Terminate() {
  if (!m_initialized) return;
  m_dataBase.Terminate();
  m_drawer.Uninitialize();
  m_sampler.Terminate();
  m_samples = {};
  m_changePoints = {};
  m_initialized = false;
}

// The stored top byte is dropped and alpha forced to opaque, so the white test works on the
// result: with the white option set, a stored 0x12FFFFFF becomes 0xFFFFFFFF and then 0.
uint32_t PKVectorOldFormConv::ColorOf(uint32_t stored, bool noColor) const {
  uint32_t c = noColor ? 0u : (0xFF000000u | (stored & 0xFFFFFFu));
  if (m_whiteTransparent && c == 0xFFFFFFFFu) c = 0;
  return c;
}

namespace {

// Stored points are kept within this many vector units of the origin (about
// 14 000 inches, far beyond any page), so that the sampler and the drawers can
// add and subtract them in int without overflow.
constexpr int kMaxStoredCoordinate = 1 << 26;

int StoredCoordinate(int origin, double units) {
  return pkAddClamped(origin, std::clamp(pkTruncToInt(units), -kMaxStoredCoordinate, kMaxStoredCoordinate));
}

}  // namespace

// Inches are measured from the top left corner of the target rectangle, which Convert has put in
// m_origin in vector units.
KxPoint PKVectorOldFormConv::RecordPoint(float x, float y) const {
  return KxPoint(StoredCoordinate(m_origin.x, double(x) * kVectorUnitsPerInch),
                 StoredCoordinate(m_origin.y, double(y) * kVectorUnitsPerInch));
}

_VBIGPENHEAD PKVectorOldFormConv::BuildPen(const float* xy, int count, bool tableForm) {
  _VBIGPENHEAD pen{};
  count = std::clamp(count, 0, 32);
  pen.tipRatio = 1.0f;
  pen.tipAngle = 0;
  pen.tipShape = 2;
  pen.tipVertexCount = uint16_t(count);
  float extent = count ? 0.0f : -1.0f;
  for (int i = 0; i < 2 * count; ++i) extent = std::max(extent, std::fabs(float(xy[i] * 4800.0)));
  pen.tipSize = extent;
  for (int i = 0; i < 2 * count; ++i) {
    // The record form divides in float and the table form in double. Since the result is then
    // truncated, merging the two expressions could shift a vertex by one.
    double v = tableForm ? double(xy[i]) * 4800.0 / extent * 30.0 : xy[i] / extent * 144000.0;
    // When every coordinate is 0 the extent is 0 and v is not a number, so the vertex is set to 0
    // without converting v.
    pen.vertices[i] = extent > 0 ? int16_t(pkTruncToInt(v)) : 0;
  }
  return pen;
}

void PKVectorOldFormConv::Convert(const uint8_t* data, uint32_t size, const KxRect& rect, PKBitmapLayer* layer,
                                  int flag) {
  if (!m_initialized || !layer || !data) return;
  SetLayer(layer);
  m_dataBase.SetLayer(layer);
  m_drawer.SetLayer(layer);
  RECT clip{rect.left, rect.top, rect.right, rect.bottom};
  // Once DrawLayer succeeds, each way out must pass through m_drawer.Terminate; that is why the
  // catch block below closes the session before rethrowing.
  if (!m_drawer.DrawLayer(layer, &m_dataBase, nullptr, &clip)) return;
  m_origin = PixelToVectorPoint(KxPoint(rect.left, rect.top));
  m_whiteTransparent = flag;
  try {
    Cursor c{data, size, 12};
    uint32_t version = c.U32();
    if (version == kRecordForm) {
      // One root record is read from byte 512; further records are reached as children of groups.
      // Errors in this form reach the caller, unlike those of the table form.
      c.pos = 512;
      ReadAnyRecord(c, 0);
    } else if (version == kTableForm) {
      ReadTables(c);
    }
  } catch (...) {
    m_drawer.Terminate();
    throw;
  }
  m_drawer.Terminate();
}

// A record opens with three words: kind, size and child count. The three known kinds advance by
// their own fields and ignore size; an unknown kind is stepped over by size, which does not count
// the 12 header bytes.
void PKVectorOldFormConv::ReadAnyRecord(Cursor& c, int depth) {
  uint32_t start = c.pos;
  uint32_t kind = c.U32(), size = c.U32(), children = c.U32();
  switch (kind) {
    case 2: ReadGroupRecord(c, children, depth); break;
    case 3: ReadStrokeRecord(c); break;
    case 4: ReadFillRecord(c); break;
    default:
      c.pos = start;
      c.Skip(12 + uint64_t(size));
  }
}

void PKVectorOldFormConv::ReadGroupRecord(Cursor& c, uint32_t children, int depth) {
  // The root has depth 0, so 64 nested groups are accepted and the next one is refused, which
  // bounds the recursion on the stack.
  if (depth >= kMaxDepth) kxThrowError(KXERR_VECTOR_DATA);
  c.Skip(16);
  uint32_t a = c.U32();
  // The storage and unpacked size words exist only when the packed length is not 0. The data
  // itself is skipped, not unpacked.
  if (a != 0) {
    uint32_t storage = c.U32();
    c.U32();  // unpacked size
    if (storage > 1) kxThrowError(KXERR_VECTOR_DATA);
    c.Skip(a);
  }
  c.Skip(28);
  // Each child takes at least its 12-byte header.
  c.Need(uint64_t(children) * 12);
  for (uint32_t i = 0; i < children; ++i) ReadAnyRecord(c, depth + 1);
}

// Reads the whole record before deciding whether to draw, so that an early return leaves the
// cursor at the next sibling.
void PKVectorOldFormConv::ReadStrokeRecord(Cursor& c) {
  m_samples.clear();
  m_changePoints.clear();
  c.Skip(16);
  uint32_t color = c.U32(), flags = c.U32(), penFlag = c.U32();
  c.Skip(4);
  // The pen is optional. One that is read here stays in m_pen and serves the following strokes
  // that bring none.
  if (penFlag == 1) {
    uint32_t k = c.Count(8);
    std::vector<float> xy(size_t(std::min<uint32_t>(k, 32)) * 2);
    for (uint32_t i = 0; i < k; ++i) {
      float x = c.F32(), y = c.F32();
      // Vertices past the 32nd are dropped but still read, which keeps the cursor in step.
      if (i < 32) xy[2 * i] = x, xy[2 * i + 1] = y;
    }
    m_pen = BuildPen(xy.data(), int(xy.size() / 2));
    m_hasPen = true;
  }
  uint32_t argb = ColorOf(color, flags & 0x10);
  uint32_t m = c.Count(12);
  for (uint32_t i = 0; i < m; ++i) {
    float x = c.F32(), y = c.F32(), length = c.F32();
    KxPoint p = RecordPoint(x, y);
    _VSTROKE s{};
    s.x = p.x, s.y = p.y;
    s.length = length;
    s.sampleNo = i + 1 == m ? PKVectorSampling::kLastSampleNo : int32_t(i);
    m_samples.push_back(s);
  }
  uint32_t n = c.Count(8);
  for (uint32_t i = 0; i < n; ++i) {
    float pressure = c.F32(), position = c.F32();
    m_changePoints.push_back(_VVPRESSURE{pressure, 1.0f, 0.0f, position});
  }
  c.Skip(16);
  // A stroke without any pen so far has nothing to draw with.
  if (!m_hasPen || m < 2 || n < 2) return;
  if (!m_sampler.BeginStroke(1.0f, 0, 0, 0.1f, 5.0f)) return;
  for (const _VVPRESSURE& p : m_changePoints) m_sampler.AddChangePoint(p.pressure, p.value1, p.value2, p.position);
  m_sampler.InsertChangePoints(m_samples.data(), int(m_samples.size()));
  // ResampleCurves clears and refills m_samples for spray, so the fitted points are held in a
  // separate copy.
  const std::vector<_VSTROKE> points = m_samples;
  int pieces = m_sampler.FitCurves(points);
  const std::vector<_VVPRESSURE>& pres = m_sampler.Pressures();
  if (flags & 0x400) {
    // Spray: 16 d + 8 dots per position at full pressure; a dot of
    // 0.01 mm plus k steps of 0.061875 mm across.
    int dots = 16 * int((flags >> 28) & 0xF) + 8;
    // The sum is the dot's width in inches, hence the half. For k = 2 it is about 0.00527 inch, a
    // radius of about 0.00263 inch before scaling to vector units.
    float dotRadius = float((((flags >> 24) & 0xF) * 0.002436023622047244 + 0.00039370078740157485) * 0.5 *
                            kVectorUnitsPerInch);
    ResampleCurves(m_sampler.Curves().data(), pieces, pres.data(), 96.0f);
    for (const _VSTROKE& s : m_samples) {
      RECT changed;
      m_drawer.DrawSpray(KxPoint(s.x, s.y), s.pressure * m_pen.tipSize, dotRadius, argb,
                         pkTruncToInt(s.pressure * dots), (flags & 0x800) != 0, 0, &changed);
    }
    m_sampler.Finish();
    return;
  }
  // Width always follows pressure in this form, while the table form has an attribute bit for it.
  int drawFlags = int(kVDrawWidthPressure) | ((flags & 0x40) ? int(kVDrawTipDirection) : 0);
  for (int i = 0; i < pieces; ++i) {
    const _VCURVE& k = m_sampler.Curves()[i];
    _VDRAWSEGMENT seg{k.startX, k.startY, k.ctrlX, k.ctrlY, k.endX, k.endY, k.length, 0, k.pressureCount};
    RECT changed;
    m_drawer.DrawStroke(seg, k.pressureCount ? pres.data() + k.pressureStart : nullptr, m_pen, argb, drawFlags,
                        &changed);
  }
  // Finish comes last because pres and the curves are read from the sampler while drawing.
  m_sampler.Finish();
}

void PKVectorOldFormConv::ReadFillRecord(Cursor& c) {
  c.Skip(16);
  uint32_t color = c.U32(), flags = c.U32();
  float x = c.F32(), y = c.F32();
  uint32_t n = c.U32();
  // A block of n bytes that the fill does not use; it must be passed to reach the trailing 16
  // bytes.
  c.Skip(n);
  c.Skip(16);
  KxPoint seed = VectorToPixelPoint(RecordPoint(x, y));
  RECT changed;
  m_drawer.SeedFill(seed, ColorOf(color, flags & 0x10), &changed);
}

// Replaces m_samples with positions spread evenly by arc length over each piece. A length of 1000
// with step 96 gives 11 positions about 91 apart. The end of a piece is left out because the next
// piece starts there, so the end of the last piece gets no position.
void PKVectorOldFormConv::ResampleCurves(const _VCURVE* pieces, int count, const _VVPRESSURE* entries, float step) {
  m_samples.clear();
  for (int k = 0; k < count; ++k) {
    const _VCURVE& p = pieces[k];
    float L = p.length;
    int whole = pkTruncToInt(L / step);
    // The cap of 63 fits params, which receives n + 1 values. Longer pieces are spaced wider: a
    // length of 10000 with step 96 gets 63 positions about 159 apart.
    int n = whole < 0 ? 1 : std::min(pkTruncToInt(L * (1.0f / step)) + 1, 63);
    KxPoint curve[3] = {{p.startX, p.startY}, {p.ctrlX, p.ctrlY}, {p.endX, p.endY}};
    double params[64];
    GetCurveArcParams(curve, n, params);
    int cursor = 0;
    KxPoint prev;
    for (int i = 0; i < n; ++i) {
      double t = params[i];
      int x = pkTruncToInt(t * t * p.endX + 2 * t * (1 - t) * p.ctrlX + (1 - t) * (1 - t) * p.startX);
      int y = pkTruncToInt(t * t * p.endY + 2 * t * (1 - t) * p.ctrlY + (1 - t) * (1 - t) * p.startY);
      _VVPRESSURE e;
      m_drawer.InterpolatePressure(entries && p.pressureCount ? entries + p.pressureStart : nullptr, p.pressureCount,
                                   i * L / n, cursor, e);
      // Positions that truncate to the same point are dropped within a piece, so short steps do
      // not spray twice on one spot. The first position of a piece is always kept.
      if (i > 0 && x == prev.x && y == prev.y) continue;
      prev = KxPoint(x, y);
      _VSTROKE s{};
      s.x = x, s.y = y, s.pressure = e.pressure;
      m_samples.push_back(s);
    }
  }
}

// ---- Table form ----

float PKVectorOldFormConv::TableLength(double v) const { return float(v / m_lengthScale * kVectorUnitsPerInch); }

KxPoint PKVectorOldFormConv::TablePointAt(int32_t x, int32_t y) const {
  return KxPoint(StoredCoordinate(m_origin.x, x / m_unitsPerInch * kVectorUnitsPerInch),
                 StoredCoordinate(m_origin.y, y / m_unitsPerInch * kVectorUnitsPerInch));
}

void PKVectorOldFormConv::ReadTables(Cursor& block) {
  // A damaged table form ends quietly: what was drawn stays.
  try {
    block.pos = 16;
    uint32_t R = block.U32(), P = block.U32() % 32, Q = block.U32() % 32;
    block.Skip(8);
    uint64_t bufferSize = uint64_t(block.U32()) + 4096;
    if (R == 0 || bufferSize > kMaxTableBytes) return;
    m_unitsPerInch = R;
    m_pressureScale = std::ldexp(1.0, int(P));
    m_lengthScale = R * std::ldexp(1.0, int(Q));
    block.pos = 512;
    uint32_t packed = block.U32();
    block.Need(packed);
    // Inflated into a zeroed buffer; the tables are read within it only.
    std::vector<uint8_t> buffer(bufferSize);
    KxZLib zlib;
    zlib.Decompress(const_cast<uint8_t*>(block.data + 512), buffer.data(), uint32_t(bufferSize), 0);
    m_strokes.clear();
    m_points.clear();
    m_scales.clear();
    m_corners.clear();
    m_pens.clear();
    Cursor c{buffer.data(), uint32_t(bufferSize), 0};
    ReadPointTable(c);
    ReadScaleTable(c);
    MatchEnds();
    SkipTable(c);
    ReadQuadTable(c);
    ReadAttributeTable(c);
    ReadPenTable(c);
    DrawTables();
  } catch (...) {
  }
}

void PKVectorOldFormConv::ReadPointTable(Cursor& c) {
  // Each stroke takes at least its count word.
  uint32_t n = c.Count(4);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t k = c.Count(16);
    TableStroke d{};
    d.pointStart = int32_t(m_points.size());
    for (uint32_t j = 0; j < k; ++j) {
      TablePoint p{int32_t(c.U32()), int32_t(c.U32()), int32_t(c.U32()), int32_t(c.U32())};
      if (j > 0 && m_points.back().x == p.x && m_points.back().y == p.y)
        m_points.back() = p;
      else
        m_points.push_back(p);
    }
    d.pointCount = int32_t(m_points.size()) - d.pointStart;
    m_strokes.push_back(d);
  }
}

void PKVectorOldFormConv::ReadScaleTable(Cursor& c) {
  uint32_t n = c.Count(4);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t k = c.Count(8);
    int32_t start = int32_t(m_scales.size());
    for (uint32_t j = 0; j < k; ++j) {
      TableScale e{int32_t(c.U32()), int32_t(c.U32())};
      if (j > 0 && m_scales.back().position == e.position)
        m_scales.back() = e;
      else
        m_scales.push_back(e);
    }
    if (i < m_strokes.size()) {
      m_strokes[i].scaleStart = start;
      m_strokes[i].scaleCount = int32_t(m_scales.size()) - start;
    }
  }
}

void PKVectorOldFormConv::MatchEnds() {
  for (const TableStroke& d : m_strokes) {
    if (d.pointCount < 1 || d.scaleCount < 1) continue;
    int32_t& a = m_points[size_t(d.pointStart + d.pointCount - 1)].length;
    int32_t& b = m_scales[size_t(d.scaleStart + d.scaleCount - 1)].position;
    if (a < b)
      a = b;
    else if (b < a)
      b = a;
  }
}

void PKVectorOldFormConv::SkipTable(Cursor& c) {
  uint32_t n = c.Count(4);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t m = c.Count(8);
    for (uint32_t j = 0; j < m; ++j) {
      uint32_t k = c.U32();
      c.U32();
      c.Skip(uint64_t(k) * 16);
    }
  }
}

void PKVectorOldFormConv::ReadQuadTable(Cursor& c) {
  uint32_t n = c.Count(4);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t g = c.Count(28);
    int32_t start = int32_t(m_corners.size());
    for (uint32_t j = 0; j < g; ++j) {
      uint32_t k = c.U32();
      c.Skip(24);
      c.Need(uint64_t(k) * 8);
      for (uint32_t q = 0; q < k; ++q) {
        uint32_t count = c.U32();
        c.U32();
        c.Need(uint64_t(count) * 8);
        for (uint32_t v = 0; v < count; ++v) {
          int32_t x = int32_t(c.U32()), y = int32_t(c.U32());
          m_corners.emplace_back(x, y);
        }
      }
    }
    if (i < m_strokes.size() && g > 0) {
      m_strokes[i].cornerStart = start;
      m_strokes[i].cornerCount = int32_t(m_corners.size()) - start;
    }
  }
}

void PKVectorOldFormConv::ReadAttributeTable(Cursor& c) {
  uint32_t n = c.Count(32);
  for (uint32_t i = 0; i < n; ++i) {
    int32_t w[8];
    for (int32_t& v : w) v = int32_t(c.U32());
    if (i >= m_strokes.size()) continue;
    TableStroke& d = m_strokes[i];
    d.attributes = w[0], d.color = w[1], d.penIndex = w[2], d.taperInLength = w[3], d.taperOutStart = w[4];
    d.unused1 = w[5], d.unused2 = w[6], d.sprayParams = w[7];
  }
}

void PKVectorOldFormConv::ReadPenTable(Cursor& c) {
  uint32_t n = c.Count(8);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t k = c.U32();
    c.U32();
    c.Need(uint64_t(k) * 8);
    float xy[64];
    for (uint32_t j = 0; j < k; ++j) {
      int32_t x = int32_t(c.U32()), y = int32_t(c.U32());
      if (j < 32) xy[2 * j] = float(x / m_unitsPerInch), xy[2 * j + 1] = float(y / m_unitsPerInch);
    }
    m_pens.push_back(BuildPen(xy, int(std::min<uint32_t>(k, 32)), true));
  }
}

void PKVectorOldFormConv::DrawTables() {
  for (const TableStroke& d : m_strokes) {
    uint32_t argb = ColorOf(uint32_t(d.color), d.attributes & 0x100);
    if (d.attributes & 0x20) {
      for (int j = 0; j + 4 <= d.cornerCount; j += 4) {
        float outline[10];
        for (int v = 0; v < 5; ++v) {
          const KxPoint& k = m_corners[size_t(d.cornerStart + j + v % 4)];
          outline[2 * v] = float(m_origin.x + k.x / m_unitsPerInch * kVectorUnitsPerInch);
          outline[2 * v + 1] = float(m_origin.y + k.y / m_unitsPerInch * kVectorUnitsPerInch);
        }
        RECT changed;
        m_drawer.FillOutline(outline, 5, argb, 0, &changed);
      }
    } else if (d.pointCount > 1 && d.scaleCount > 1) {
      DrawTableLine(d, argb);
    }
  }
}

void PKVectorOldFormConv::DrawTableLine(const TableStroke& d, uint32_t argb) {
  // A stroke naming a pen the table does not hold has nothing to draw with.
  if (d.penIndex < 0 || size_t(d.penIndex) >= m_pens.size()) return;
  const _VBIGPENHEAD& pen = m_pens[size_t(d.penIndex)];
  m_samples.clear();
  m_changePoints.clear();
  const TableScale* scales = &m_scales[size_t(d.scaleStart)];
  float taperIn = (d.attributes & 0x1000) ? TableLength(d.taperInLength) : 0.0f;
  float taperOut = (d.attributes & 0x2000)
                       ? TableLength(double(scales[d.scaleCount - 1].position) - double(d.taperOutStart))
                       : 0.0f;
  if (!m_sampler.BeginStroke(1.0f, taperIn, taperOut, 0.1f, 5.0f)) return;
  for (int i = 0; i < d.scaleCount; ++i) {
    bool last = i + 1 == d.scaleCount;
    _VSTROKE s{};
    s.pressure = float(scales[i].pressure / m_pressureScale);
    s.length = TableLength(scales[i].position);
    s.sampleNo = last ? PKVectorSampling::kLastSampleNo : i;
    s.kind = i == 0 ? 1 : last ? 2 : 0;
    m_sampler.TaperSample(s);
    for (const _VSTROKE& r : m_sampler.TaperOutput()) m_sampler.AddChangePoint(r.pressure, 1.0f, 0.0f, r.length);
  }
  for (int i = 0; i < d.pointCount; ++i) {
    const TablePoint& p = m_points[size_t(d.pointStart + i)];
    KxPoint v = TablePointAt(p.x, p.y);
    _VSTROKE s{};
    s.x = v.x, s.y = v.y;
    s.pressure = 1.0f;
    s.ratio = 1.0f;
    s.length = TableLength(p.length);
    s.sampleNo = i + 1 == d.pointCount ? PKVectorSampling::kLastSampleNo : i;
    s.flags = p.flags & 1;
    m_samples.push_back(s);
  }
  m_sampler.InsertChangePoints(m_samples.data(), int(m_samples.size()));
  const std::vector<_VSTROKE> points = m_samples;
  int pieces = m_sampler.FitCurves(points);
  const std::vector<_VVPRESSURE>& pres = m_sampler.Pressures();
  if (d.attributes & 0x10) {
    float dotRadius = float(double(uint32_t(d.sprayParams) >> 16) / m_unitsPerInch * kVectorUnitsPerInch);
    int dots = d.sprayParams & 0xFFFF;
    float step = (d.attributes & 0x20000) ? float(614400.0 / m_unitsPerInch)
                                          : std::max(0.25f * pen.tipSize, float(76800.0 / m_unitsPerInch));
    ResampleCurves(m_sampler.Curves().data(), pieces, pres.data(), step);
    for (const _VSTROKE& s : m_samples) {
      RECT changed;
      m_drawer.DrawSpray(KxPoint(s.x, s.y), s.pressure * pen.tipSize, dotRadius, argb, pkTruncToInt(s.pressure * dots),
                         (d.attributes & 0x400) != 0, 0, &changed);
    }
  } else {
    int drawFlags = ((d.attributes & 0x80) ? int(kVDrawWidthPressure) : 0) |
                    ((d.attributes & 0x200) ? int(kVDrawTipDirection) : 0);
    for (int i = 0; i < pieces; ++i) {
      const _VCURVE& k = m_sampler.Curves()[i];
      _VDRAWSEGMENT seg{k.startX, k.startY, k.ctrlX, k.ctrlY, k.endX, k.endY, k.length, 0, k.pressureCount};
      RECT changed;
      m_drawer.DrawStroke(seg, k.pressureCount ? pres.data() + k.pressureStart : nullptr, pen, argb, drawFlags,
                          &changed);
    }
  }
  m_sampler.Finish();
}

}  // namespace PKTOOL
