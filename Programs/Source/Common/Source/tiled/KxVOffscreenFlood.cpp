// The seed fill of the tiled images: every pixel 4-connected to the seed whose reference
// value matches the seed's reference value (exactly or within a margin) is set to the fill
// value in the target. The work list is a stack of row segments (row, first, last, dy):
// columns first..last of row y are done, row y + dy beside them is still to be explored,
// so memory grows with the region's outline, not its area.
//
// The target is also the record of what is done: a pixel that already holds the fill value
// stops the scan. Where the value written does not read back as the fill value (a depth and
// colour that the variant's test does not round-trip), written pixels are also marked in a
// bitmap over the fill bounds, so that a fill always ends.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "KxAbort.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "kxErrorCodes.h"
#include "kxKernelPath.h"
#include "kxPixelMath.h"
#include "kxThrowError.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct Segment {
  int32_t y;
  int32_t first;
  int32_t last;
  int32_t dy;
};

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// What distinguishes the variants: the fill value, the test that a target pixel holds it,
// and the match of reference pixels against the seed's values.
struct Rule {
  virtual ~Rule() = default;
  virtual void Write(KxVOffscreen& t) const = 0;
  virtual bool Holds(KxVOffscreen& t) const = 0;
  virtual void ReadSeed(KxVOffscreen& r, KxVOffscreen* r2) = 0;
  virtual bool Match(KxVOffscreen& r, KxVOffscreen* r2) const = 0;
};

inline bool Within(int v, int s, int margin) { return s - margin <= v && v <= s + margin; }
inline uint32_t White16(uint32_t c) { return c ? c : 0x00FFFFFFu; }

struct Rule1Bit : Rule {
  uint8_t bit, s = 0, s2 = 0;
  explicit Rule1Bit(uint32_t color) : bit((color & 0x80808080u) ? 1 : 0) {}
  void Write(KxVOffscreen& t) const override { t.Set1BitColor(bit); }
  bool Holds(KxVOffscreen& t) const override { return t.Get1BitColor() == bit; }
  void ReadSeed(KxVOffscreen& r, KxVOffscreen* r2) override {
    s = r.Get1BitColor();
    if (r2) s2 = r2->Get1BitColor();
  }
  bool Match(KxVOffscreen& r, KxVOffscreen* r2) const override {
    return r.Get1BitColor() == s && (!r2 || r2->Get1BitColor() == s2);
  }
};

struct Rule2Bit : Rule {
  uint8_t v, s = 0;
  explicit Rule2Bit(uint32_t color) : v((color >> 24) <= 0x80 ? 0 : ((color & 0x808080u) ? 2 : 3)) {}
  void Write(KxVOffscreen& t) const override { t.Set2BitColor(v); }
  bool Holds(KxVOffscreen& t) const override { return t.Get2BitColor() == v; }
  void ReadSeed(KxVOffscreen& r, KxVOffscreen*) override { s = r.Get2BitColor(); }
  bool Match(KxVOffscreen& r, KxVOffscreen*) const override { return r.Get2BitColor() == s; }
};

struct Rule8Bit : Rule {
  uint8_t d;
  int margin;
  int s = 0;
  Rule8Bit(uint32_t color, int margin_) : d(static_cast<uint8_t>(kxWordDensity(color))), margin(margin_) {}
  void Write(KxVOffscreen& t) const override { t.Set8BitColor(d); }
  bool Holds(KxVOffscreen& t) const override { return t.Get8BitColor() == d; }
  void ReadSeed(KxVOffscreen& r, KxVOffscreen*) override { s = r.Get8BitColor(); }
  bool Match(KxVOffscreen& r, KxVOffscreen*) const override {
    return margin ? Within(r.Get8BitColor(), s, margin) : r.Get8BitColor() == s;
  }
};

struct Rule16Bit : Rule {
  uint32_t word;
  int margin;
  bool byBytes;  // the margin variant: byte tests and the 16-bit writer
  uint32_t s = 0;
  Rule16Bit(uint32_t color, int margin_, bool byBytes_) : word(White16(color)), margin(margin_), byBytes(byBytes_) {}
  void Write(KxVOffscreen& t) const override {
    if (byBytes) {
      t.Set16BitColor(word);
    } else {
      t.Set24BitColor(word);
    }
  }
  bool Holds(KxVOffscreen& t) const override { return White16(t.Get16BitColor()) == word; }
  void ReadSeed(KxVOffscreen& r, KxVOffscreen*) override { s = White16(r.Get16BitColor()); }
  bool Match(KxVOffscreen& r, KxVOffscreen*) const override {
    const uint32_t c = White16(r.Get16BitColor());
    return byBytes ? KxVOffscreen::IsEqualRGBA(c, s, margin) != 0 : c == s;
  }
};

struct Rule32Bit : Rule {
  uint32_t color;
  int margin;
  uint32_t s = 0;
  Rule32Bit(uint32_t color_, int margin_) : color(color_), margin(margin_) {}
  void Write(KxVOffscreen& t) const override { t.Set24BitColor(color); }
  bool Holds(KxVOffscreen& t) const override { return t.Get24BitColor() == color; }
  void ReadSeed(KxVOffscreen& r, KxVOffscreen*) override { s = r.Get32BitColor(); }
  bool Match(KxVOffscreen& r, KxVOffscreen*) const override {
    const uint32_t c = r.Get32BitColor();
    return margin ? KxVOffscreen::IsEqualRGBA(c, s, margin) != 0 : c == s;
  }
};

struct RuleGeneric : Rule {
  uint32_t color;
  int margin;
  uint32_t s = 0;
  int s2 = 0;
  RuleGeneric(uint32_t color_, int margin_) : color(color_), margin(margin_) {}
  void Write(KxVOffscreen& t) const override { t.Set24BitColor(color); }
  bool Holds(KxVOffscreen& t) const override { return t.Get24BitColor() == color; }
  void ReadSeed(KxVOffscreen& r, KxVOffscreen* r2) override {
    s = r.Get24BitColor();
    if (r2) s2 = r2->Get8BitColor();
  }
  bool Match(KxVOffscreen& r, KxVOffscreen* r2) const override {
    return KxVOffscreen::IsEqualRGB(r.Get24BitColor(), s, margin) && (!r2 || Within(r2->Get8BitColor(), s2, margin));
  }
};

// Visited marks over the fill bounds, allocated only once a written pixel is seen not to
// read back as the fill value.
class Marks {
public:
  Marks(int left, int top, int right, int bottom)  // inclusive bounds
      : m_left(left), m_top(top), m_width(int64_t{right} - left + 1), m_height(int64_t{bottom} - top + 1) {}
  bool Active() const { return m_bits != nullptr; }
  void Activate() {
    const size_t bytes = static_cast<size_t>((m_width * m_height + 7) / 8);
    m_bits.reset(static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1)));
    if (!m_bits) kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  bool Test(int x, int y) const {
    const int64_t i = (int64_t{y} - m_top) * m_width + (int64_t{x} - m_left);
    return (m_bits.get()[i >> 3] >> (i & 7)) & 1;
  }
  void Set(int x, int y) {
    const int64_t i = (int64_t{y} - m_top) * m_width + (int64_t{x} - m_left);
    m_bits.get()[i >> 3] = static_cast<uint8_t>(m_bits.get()[i >> 3] | (1 << (i & 7)));
  }

private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  int m_left, m_top;
  int64_t m_width, m_height;
  std::unique_ptr<uint8_t, Free> m_bits;
};

// The target's, the reference's and the second reference's cursors moved together; an
// image that serves twice is moved once.
struct Cursors {
  KxVOffscreen* t;
  KxVOffscreen* r;
  KxVOffscreen* r2;
  int ox, oy;
  void Move(int x, int y) {
    t->MoveCursor(x, y);
    if (r != t) r->MoveCursor(x - ox, y - oy);
    if (r2 && r2 != t && r2 != r) r2->MoveCursor(x - ox, y - oy);
  }
  void Left() {
    t->PrevCursorX();
    if (r != t) r->PrevCursorX();
    if (r2 && r2 != t && r2 != r) r2->PrevCursorX();
  }
  void Right() {
    t->NextCursorX();
    if (r != t) r->NextCursorX();
    if (r2 && r2 != t && r2 != r) r2->NextCursorX();
  }
};

struct Bounds {
  int left, top, right, bottom;  // inclusive
};

// Pixel access of the scan through the images' cursors and the variant's rule; written
// pixels are also marked when the target does not remember the fill value.
struct GenericAccess {
  Cursors cur;
  Rule& rule;
  KxVOffscreen& target;
  KxVOffscreen& reference;
  KxVOffscreen* reference2;
  Marks marks;
  bool checked = false;

  bool Enter(int x, int y) {
    cur.Move(x, y);
    return target.GetCursorBlockIndex() >= 0;
  }
  void Left() { cur.Left(); }
  void Right() { cur.Right(); }
  bool Done(int x, int y) { return rule.Holds(target) || (marks.Active() && marks.Test(x, y)); }
  bool Match() { return rule.Match(reference, reference2); }
  // Writes the pixels from x rightwards (to `right` at most) that are not yet done and match;
  // answers how many, the cursor standing on the pixel after them.
  int RunRight(int x, int y, int right) {
    int n = 0;
    for (; x <= right && !Done(x, y) && Match(); ++x, ++n) {
      Write(x, y);
      Right();
    }
    return n;
  }
  // The run leftwards from x (to `left` at most), written; where the cursor ends is left open.
  int RunLeft(int x, int y, int left) {
    int n = 0;
    for (; x >= left && !Done(x, y) && Match(); --x, ++n) {
      Write(x, y);
      Left();
    }
    return n;
  }
  // The pixels from the cursor's (x) rightwards to `last` that do not match, passed over.
  int SkipRight(int x, int last) {
    int n = 0;
    for (; x <= last && !Match(); ++x, ++n) Right();
    return n;
  }
  void Write(int x, int y) {
    rule.Write(target);
    if (!checked) {
      // Every write stores the same bits, so the first one tells whether the target
      // remembers what was filled.
      checked = true;
      if (!rule.Holds(target)) marks.Activate();
    }
    if (marks.Active()) marks.Set(x, y);
  }
};

// 8-bit target and 8-bit reference: the block memory is read and written directly, the
// cursors moved only where a run crosses into another block. An 8-bit pixel always reads
// back what was written, so no marks are needed.
class Fast8Bit {
public:
  static bool Fits(KxVOffscreen& target, KxVOffscreen& reference, KxVOffscreen* reference2, const Rule& rule) {
    return target.GetBitCount() == 8 && reference.GetBitCount() == 8 && !reference2 &&
           dynamic_cast<const Rule8Bit*>(&rule) != nullptr;
  }
  Fast8Bit(KxVOffscreen& target, KxVOffscreen& reference, const KxPoint& offset, const Rule8Bit& rule)
      : m_t(target), m_r(reference), m_same(&target == &reference), m_ox(offset.x), m_oy(offset.y), m_d(rule.d),
        m_s(rule.s), m_margin(rule.margin) {}

  bool Enter(int x, int y) {
    m_x = x;
    m_y = y;
    Load();
    return m_t.GetCursorBlockIndex() >= 0;
  }
  void Left() {
    --m_x;
    if (m_x < m_tLo || m_x - m_ox < m_rLo) {
      Load();
      return;
    }
    if (m_tp) --m_tp;
    if (m_rp) --m_rp;
  }
  // In a target block without memory there is no address to move (a skip reads only the
  // reference there).
  void Right() {
    ++m_x;
    if (m_x > m_tHi || m_x - m_ox > m_rHi) {
      Load();
      return;
    }
    if (m_tp) ++m_tp;
    if (m_rp) ++m_rp;
  }
  bool Done(int, int) const { return *m_tp == m_d; }
  bool Match() const {
    const int v = m_same ? *m_tp : (m_rp ? *m_rp : 0);
    return m_margin ? (m_s - m_margin <= v && v <= m_s + m_margin) : v == m_s;
  }
  void Write(int, int) { *m_tp = m_d; }

  int RunLeft(int x, int y, int left) {
    int n = 0;
    for (; x >= left && !Done(x, y) && Match(); --x, ++n) {
      Write(x, y);
      Left();
    }
    return n;
  }
  int SkipRight(int x, int last) {
    int n = 0;
    for (; x <= last && !Match(); ++x, ++n) Right();
    return n;
  }

  // The run from the current pixel rightwards (to `right` at most): tested and written a
  // block piece at a time on plain memory, the position ending on the pixel after it.
  int RunRight(int, int, int right) {
    int n = 0;
    // A reference block without memory, and a pixel outside the reference, read as 0.
    static const uint8_t kZeros[KxVOffscreen::kBlockEdge] = {};
    while (m_x <= right) {
      int end = std::min(right, m_tHi);
      if (!m_same) end = std::min(end, m_rHi + m_ox);
      const int len = end - m_x + 1;
      const int run = RunLength(m_tp, m_same ? m_tp : m_rp ? m_rp : kZeros, len);
      std::memset(m_tp, m_d, static_cast<size_t>(run));
      n += run;
      const int step = run < len ? run : len - 1;
      m_x += step;
      m_tp += step;
      if (m_rp) m_rp += step;
      if (run < len) return n;
      Right();  // the pixel after the piece, in the next block or beyond `right`
    }
    return n;
  }

private:
  // How many of the first len pixels are not the fill value and match, counted from the first.
  int RunLength(const uint8_t* t, const uint8_t* r, int len) const {
    const int lo = std::max(m_s - m_margin, 0), hi = std::min(m_s + m_margin, 255);
    if (lo > hi) return 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i fill = _mm_set1_epi8(static_cast<char>(m_d));
    const __m128i low = _mm_set1_epi8(static_cast<char>(lo));
    const __m128i span = _mm_set1_epi8(static_cast<char>(hi - lo));
    for (; i + 16 <= len; i += 16) {
      const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
      const __m128i off = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i)), low);
      // v - lo <= hi - lo as unsigned bytes: the value lies in [lo, hi].
      const __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(off, span), off);
      const int ok = _mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(tv, fill), in));
      if (ok != 0xFFFF) return i + __builtin_ctz(~ok & 0xFFFF);
    }
#endif
    for (; i < len; ++i) {
      if (t[i] == m_d || r[i] < lo || r[i] > hi) break;
    }
    return i;
  }

  void Load() {
    m_t.MoveCursor(m_x, m_y);
    m_tp = m_t.GetCurrentAddress();
    m_tLo = m_x & ~(KxVOffscreen::kBlockEdge - 1);
    m_tHi = m_tLo + KxVOffscreen::kBlockEdge - 1;
    if (m_same) {
      m_rLo = INT32_MIN;
      m_rHi = INT32_MAX;
      return;
    }
    const int rx = m_x - m_ox, ry = m_y - m_oy;
    m_r.MoveCursor(rx, ry);
    m_rp = m_r.GetCurrentAddress();
    if (m_r.GetCursorBlockIndex() < 0) {
      m_rLo = m_rHi = rx;  // outside the reference: look again at the next pixel
    } else {
      m_rLo = rx & ~(KxVOffscreen::kBlockEdge - 1);
      m_rHi = m_rLo + KxVOffscreen::kBlockEdge - 1;
    }
  }

  KxVOffscreen& m_t;
  KxVOffscreen& m_r;
  bool m_same;
  int m_ox, m_oy;
  uint8_t m_d;
  int m_s, m_margin;
  int m_x = 0, m_y = 0;
  uint8_t* m_tp = nullptr;
  const uint8_t* m_rp = nullptr;
  int m_tLo = 0, m_tHi = -1, m_rLo = 0, m_rHi = -1;
};

// The record of the 1-bit fill's span tests (kxKernelPath.h): SSE2 where the build has it.
KxKernelPathNote gWandFillNote("1-bit seed fill");

// The bits of a byte in the other order: pixel order within a byte of a 1-bit row (the
// first pixel in the high bit) against the order of a vector compare's movemask (the first
// pixel in the low bit).
constexpr uint8_t Reversed(unsigned b) {
  return static_cast<uint8_t>(((b & 1) << 7) | ((b & 2) << 5) | ((b & 4) << 3) | ((b & 8) << 1) | ((b & 16) >> 1) |
                              ((b & 32) >> 3) | ((b & 64) >> 5) | ((b & 128) >> 7));
}
struct ReversedBytes {
  uint8_t v[256];
  constexpr ReversedBytes() : v() {
    for (unsigned b = 0; b < 256; ++b) v[b] = Reversed(b);
  }
};
constexpr ReversedBytes kReversed;

// 1-bit target (the magic wand's selection) and 8-bit reference: the target's bits and the
// reference's bytes are read and written in block memory, the cursors moved only where a run
// crosses into another block. Taken only when the fill value is full ink or none, which a bit
// reads back as written, so no marks are needed.
//
// Runs and skips go a span at a time: within the pieces of a block row that both images
// share, 32 pixels are tested at once (the reference's range test in vector registers, the
// target's bits taken as one word), and a run's bits are written a byte at a time.
class Fast1BitFrom8Bit {
public:
  static bool Fits(KxVOffscreen& target, KxVOffscreen& reference, KxVOffscreen* reference2, const Rule& rule) {
    if (target.GetBitCount() != 1 || reference.GetBitCount() != 8 || reference2) return false;
    const auto* r = dynamic_cast<const Rule8Bit*>(&rule);
    return r && (r->d == 0 || r->d == 255);
  }
  Fast1BitFrom8Bit(KxVOffscreen& target, KxVOffscreen& reference, const KxPoint& offset, const Rule8Bit& rule)
      : m_t(target), m_r(reference), m_ox(offset.x), m_oy(offset.y), m_bit(rule.d ? 1 : 0),
        m_lo(std::max(rule.s - rule.margin, 0)), m_hi(std::min(rule.s + rule.margin, 255)) {
#if defined(__SSE2__)
    gWandFillNote.Ran(KxKernelPath::kSse2);
#else
    gWandFillNote.Ran(KxKernelPath::kPlain);
#endif
  }

  bool Enter(int x, int y) {
    m_x = x;
    m_y = y;
    Load();
    return m_t.GetCursorBlockIndex() >= 0;
  }
  void Left() {
    if (m_x - 1 < m_tLo || m_x - 1 - m_ox < m_rLo) {
      --m_x;
      Load();
    } else {
      Step(-1);
    }
  }
  void Right() {
    if (m_x + 1 > m_tHi || m_x + 1 - m_ox > m_rHi) {
      ++m_x;
      Load();
    } else {
      Step(1);
    }
  }
  bool Done(int, int) const {
    const int i = m_x - m_tLo;
    return ((m_tRow[i >> 3] >> (7 - (i & 7))) & 1) == m_bit;
  }
  bool Match() const { return InRange(Ref(m_x)); }
  void Write(int, int) { WriteBits(m_x - m_tLo, m_x - m_tLo + 1); }

  // The run from the current pixel rightwards (to `right` at most): the pixels not yet done
  // that match, written; the position ends on the pixel after them.
  int RunRight(int, int, int right) {
    int n = 0;
    while (m_x <= right) {
      const int end = std::min({right, m_tHi, m_rHi + m_ox});
      const int len = end - m_x + 1;
      const int at = m_x - m_tLo;
      const int run = Span(at, m_rp ? m_rp : kZeros, len, true);
      WriteBits(at, at + run);
      n += run;
      if (run < len) {
        Step(run);
        return n;
      }
      Step(len - 1);
      Right();  // the pixel after the piece, in the next block or beyond `right`
    }
    return n;
  }

  // The run from the current pixel leftwards (to `left` at most), written as RunRight writes;
  // where the position ends is left open.
  int RunLeft(int, int, int left) {
    int n = 0;
    while (m_x >= left) {
      const int start = std::max({left, m_tLo, m_rLo + m_ox});
      const int len = m_x - start + 1;
      const int at = start - m_tLo;
      const int run = SpanBack(at, m_rp ? m_rp - (len - 1) : kZeros, len);
      WriteBits(at + len - run, at + len);
      n += run;
      if (run < len) return n;
      Step(-(len - 1));
      Left();
    }
    return n;
  }

  // The pixels from the current one rightwards (to `last` at most) that do not match, passed
  // over; the position ends on the first that matches (or after `last`).
  int SkipRight(int, int last) {
    int n = 0;
    while (m_x <= last) {
      const int end = std::min({last, m_tHi, m_rHi + m_ox});
      const int len = end - m_x + 1;
      const int run = Span(m_x - m_tLo, m_rp ? m_rp : kZeros, len, false);
      n += run;
      if (run < len) {
        Step(run);
        return n;
      }
      Step(len - 1);
      Right();
    }
    return n;
  }

private:
  // A reference block without memory, and a pixel outside the reference, read as 0.
  static constexpr uint8_t kZeros[KxVOffscreen::kBlockEdge] = {};

  bool InRange(int v) const { return m_lo <= v && v <= m_hi; }
  int Ref(int x) const { return m_rp ? m_rp[x - m_x] : 0; }

  // Moves the position by d pixels inside the current pieces.
  void Step(int d) {
    m_x += d;
    if (m_rp) m_rp += d;
  }

  // 32 target pixels from pixel `at` of the row copy, the first in the high bit.
  uint32_t TargetWord(int at) const {
    uint64_t v;
    std::memcpy(&v, m_row + (at >> 3), sizeof v);
    v = __builtin_bswap64(v) << (at & 7);
    return static_cast<uint32_t>(v >> 32);
  }

  // Whether each of the 16 reference values lies in the range, the first in the high bit.
  uint32_t InRange16(const uint8_t* r) const {
    uint32_t m = 0;
#if defined(__SSE2__)
    const __m128i off = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)),
                                     _mm_set1_epi8(static_cast<char>(m_lo)));
    const __m128i span = _mm_set1_epi8(static_cast<char>(m_hi - m_lo));
    m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(off, span), off)));
#else
    for (int i = 0; i < 16; ++i) m |= static_cast<uint32_t>(InRange(r[i])) << i;
#endif
    return static_cast<uint32_t>(kReversed.v[m & 0xFF]) << 8 | kReversed.v[m >> 8];
  }

  // Copies the target row's bytes into the padded row copy.
  void CopyRow() { std::memcpy(m_row, m_tRow, kRowBytes); }

  // How many of the len pixels from pixel `at` of the target row (r: their reference values)
  // are, counted from the first: not done and matching (run), or not matching (skip).
  int Span(int at, const uint8_t* r, int len, bool run) {
    if (m_lo > m_hi) return run ? 0 : len;
    int i = 0;
    if (len >= 32) {
      if (run) CopyRow();
      const uint32_t flip = m_bit ? ~0u : 0u;
      for (; i + 32 <= len; i += 32) {
        uint32_t ok = InRange16(r + i) << 16 | InRange16(r + i + 16);
        if (run) {
          ok &= TargetWord(at + i) ^ flip;
        } else {
          ok = ~ok;
        }
        if (ok != ~0u) return i + __builtin_clz(~ok);
      }
    }
    for (; i < len; ++i) {
      const int p = at + i;
      const bool match = InRange(r[i]);
      if (!run) {
        if (match) break;
        continue;
      }
      if (!match || ((m_tRow[p >> 3] >> (7 - (p & 7))) & 1) == m_bit) break;
    }
    return i;
  }

  // SpanBack: the run of Span counted from the last of the len pixels from pixel `at`
  // backwards (r: the reference values of those len pixels).
  int SpanBack(int at, const uint8_t* r, int len) {
    if (m_lo > m_hi) return 0;
    int i = 0;
    if (len >= 32) {
      CopyRow();
      const uint32_t flip = m_bit ? ~0u : 0u;
      for (; i + 32 <= len; i += 32) {
        const int from = len - i - 32;  // the 32 pixels ending i pixels before the last
        const uint32_t ok = (InRange16(r + from) << 16 | InRange16(r + from + 16)) & (TargetWord(at + from) ^ flip);
        if (ok != ~0u) return i + __builtin_ctz(~ok);
      }
    }
    for (; i < len; ++i) {
      const int k = len - 1 - i, p = at + k;
      if (!InRange(r[k]) || ((m_tRow[p >> 3] >> (7 - (p & 7))) & 1) == m_bit) break;
    }
    return i;
  }

  // Sets the target row's pixels [from, to) to the fill bit.
  void WriteBits(int from, int to) {
    if (from >= to) return;
    const uint8_t fill = m_bit ? 0xFF : 0x00;
    int a = from >> 3;
    const int b = (to - 1) >> 3;
    const uint8_t head = static_cast<uint8_t>(0xFF >> (from & 7));
    const uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
    if (a == b) {
      const uint8_t mask = head & tail;
      m_tRow[a] = static_cast<uint8_t>((m_tRow[a] & ~mask) | (fill & mask));
      return;
    }
    m_tRow[a] = static_cast<uint8_t>((m_tRow[a] & ~head) | (fill & head));
    for (++a; a < b; ++a) m_tRow[a] = fill;
    m_tRow[b] = static_cast<uint8_t>((m_tRow[b] & ~tail) | (fill & tail));
  }

  void Load() {
    m_t.MoveCursor(m_x, m_y);
    m_tLo = m_x & ~(KxVOffscreen::kBlockEdge - 1);
    m_tHi = m_tLo + KxVOffscreen::kBlockEdge - 1;
    // The block row's first byte: the cursor's byte less the bytes before it in the row.
    uint8_t* address = m_t.GetCurrentAddress();
    m_tRow = address ? address - ((m_x - m_tLo) >> 3) : nullptr;
    const int rx = m_x - m_ox, ry = m_y - m_oy;
    m_r.MoveCursor(rx, ry);
    m_rp = m_r.GetCurrentAddress();
    if (m_r.GetCursorBlockIndex() < 0) {
      m_rLo = m_rHi = rx;  // outside the reference: look again at the next pixel
    } else {
      m_rLo = rx & ~(KxVOffscreen::kBlockEdge - 1);
      m_rHi = m_rLo + KxVOffscreen::kBlockEdge - 1;
    }
  }

  static constexpr int kRowBytes = KxVOffscreen::kBlockEdge / 8;

  KxVOffscreen& m_t;
  KxVOffscreen& m_r;
  int m_ox, m_oy;
  uint8_t m_bit;
  int m_lo, m_hi;  // the matching reference values
  int m_x = 0, m_y = 0;
  uint8_t* m_tRow = nullptr;  // the target's block row
  const uint8_t* m_rp = nullptr;
  int m_tLo = 0, m_tHi = -1, m_rLo = 0, m_rHi = -1;
  uint8_t m_row[kRowBytes + 8] = {};  // a copy of the target row, read a word at a time
};

// The segment scan over an access; answers 1 (or throws the user abort).
template <class Access>
int Scan(Access& a, const Bounds& b, const KxPoint& seed, KxRect& changed, int* count, int abortable) {
  auto inRows = [&](int64_t y) { return y >= b.top && y <= b.bottom; };
  std::vector<Segment> stack;
  auto push = [&](int y, int first, int last, int dy) {
    try {
      if (stack.size() == stack.capacity()) stack.reserve(stack.size() + 256);
      stack.push_back(Segment{y, first, last, dy});
    } catch (const std::bad_alloc&) {
      kxThrowError(KXERR_OUT_OF_MEMORY);
    }
  };
  KxAbort abort(0);
  int64_t n = 0;
  auto report = [&]() {
    changed.right += 1;
    changed.bottom += 1;
    if (count) *count = static_cast<int>(n);
  };
  auto poll = [&]() {
    if (abortable == 1 && abort.CheckAbort()) {
      report();
      kxThrowError(KXERR_USER_ABORT);
    }
  };

  changed = KxRect(seed.x, seed.y, seed.x, seed.y);
  if (inRows(int64_t{seed.y} + 1)) push(seed.y, seed.x, seed.x, 1);
  if (inRows(seed.y)) push(seed.y + 1, seed.x, seed.x, -1);
  while (!stack.empty()) {
    poll();
    const Segment s = stack.back();
    stack.pop_back();
    const int y = s.y + s.dy;
    if (y < changed.top) {
      changed.top = y;
    } else if (y > changed.bottom) {
      changed.bottom = y;
    }
    if (s.first < changed.left) changed.left = s.first;
    if (s.last > changed.right) changed.right = s.last;

    if (!a.Enter(s.first, y)) continue;
    const int leftRun = a.RunLeft(s.first, y, b.left);
    n += leftRun;
    int x = s.first - leftRun;
    int l;
    bool run;
    if (x >= s.first) {
      run = false;  // nothing written: straight to the skip
      a.Enter(s.first, y);
      x = s.first;
      l = x;
    } else {
      l = x + 1;
      if (l < s.first && inRows(int64_t{y} - s.dy)) push(y, l, s.first - 1, -s.dy);
      x = s.first + 1;
      a.Enter(x, y);
      run = true;
    }
    for (;;) {
      if (run) {
        poll();
        const int run = a.RunRight(x, y, b.right);
        n += run;
        x += run;
        if (inRows(int64_t{y} + s.dy)) push(y, l, x - 1, s.dy);
        if (x - 1 > s.last && inRows(int64_t{y} - s.dy)) push(y, s.last + 1, x - 1, -s.dy);
      }
      ++x;
      a.Right();
      x += a.SkipRight(x, s.last);
      l = x;
      if (l > s.last) break;
      run = true;
    }
  }
  report();
  return 1;
}

int Fill(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, Rule& rule, KxVOffscreen* reference,
         KxVOffscreen* reference2, const KxPoint& offset, const KxRect* area, int* count, int abortable) {
  if (!target || !reference) return 0;
  if (seed.x < 0 || seed.y < 0 || seed.x >= target->GetWidth() || seed.y >= target->GetHeight()) return 0;
  // Bounds (inclusive): the area cut to the target, or the whole target.
  int left = 0, top = 0, right = target->GetWidth() - 1, bottom = target->GetHeight() - 1;
  if (area) {
    if (area->left > left) left = area->left;
    if (area->top > top) top = area->top;
    if (area->right - 1 < right) right = area->right - 1;
    if (area->bottom - 1 < bottom) bottom = area->bottom - 1;
  }
  // A seed outside the bounds would start runs outside them.
  if (seed.x < left || seed.x > right || seed.y < top || seed.y > bottom) return 0;

  // A reference that is the target seen through an offset needs a cursor of its own.
  ImagePtr refCopy, ref2Copy;
  const bool shifted = offset.x != 0 || offset.y != 0;
  if (reference == target && shifted) {
    refCopy.reset(target->CreateAndCopyAll());
    reference = refCopy.get();
  }
  if (reference2 && (reference2 == target || reference2 == reference) && shifted) {
    ref2Copy.reset(reference2->CreateAndCopyAll());
    reference2 = ref2Copy.get();
  }
  if (!reference) return 0;

  KxVOffscreenAutoLock targetLock(target, seed.x, seed.y, 1);
  KxVOffscreenAutoLock refLock(reference, seed.x - offset.x, seed.y - offset.y, 0);
  KxVOffscreenAutoLock ref2Lock(reference2, seed.x - offset.x, seed.y - offset.y, 0);
  Cursors cur{target, reference, reference2, offset.x, offset.y};
  cur.Move(seed.x, seed.y);
  if (rule.Holds(*target)) return 0;
  rule.ReadSeed(*reference, reference2);

  Bounds bounds{left, top, right, bottom};
  if (Fast8Bit::Fits(*target, *reference, reference2, rule)) {
    Fast8Bit access(*target, *reference, offset, static_cast<const Rule8Bit&>(rule));
    return Scan(access, bounds, seed, changed, count, abortable);
  }
  if (Fast1BitFrom8Bit::Fits(*target, *reference, reference2, rule)) {
    Fast1BitFrom8Bit access(*target, *reference, offset, static_cast<const Rule8Bit&>(rule));
    return Scan(access, bounds, seed, changed, count, abortable);
  }
  GenericAccess access{cur, rule, *target, *reference, reference2, Marks(left, top, right, bottom)};
  return Scan(access, bounds, seed, changed, count, abortable);
}

}  // namespace

int KxVOffscreen::FloodFill(KxRect& changed, const KxPoint& seed, uint32_t color, KxVOffscreen* reference,
                            KxVOffscreen* reference2, const KxPoint& offset, const KxRect& area, int margin,
                            int* count, int abortable) {
  if (!reference) {
    reference = reference2;
    reference2 = nullptr;
  }
  if (!reference) return 0;
  switch (reference->GetBitCount()) {
    case 1:
      return FloodFillFrom1Bit(this, changed, seed, color, reference, reference2, offset, area, count, abortable);
    case 2:
      return FloodFillFrom2Bit(this, changed, seed, color, reference, offset, area, count, abortable);
    case 8:
      return margin ? FloodFillFrom8Bit(this, changed, seed, color, reference, offset, area, margin, count, abortable)
                    : FloodFillFrom8BitNoMargin(this, changed, seed, color, reference, offset, area, count, abortable);
    case 16:
      return margin ? FloodFillFrom16Bit(this, changed, seed, color, reference, offset, area, margin, count, abortable)
                    : FloodFillFrom16BitNoMargin(this, changed, seed, color, reference, offset, area, count, abortable);
    case 32:
      return margin ? FloodFillFrom32Bit(this, changed, seed, color, reference, offset, area, margin, count, abortable)
                    : FloodFillFrom32BitNoMargin(this, changed, seed, color, reference, offset, area, count, abortable);
    default:
      return FloodFillFromGeneric(this, changed, seed, color, reference, reference2, offset, margin, count, abortable);
  }
}

int KxVOffscreen::FloodFillFrom1Bit(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                    KxVOffscreen* reference, KxVOffscreen* reference2, const KxPoint& offset,
                                    const KxRect& area, int* count, int abortable) {
  Rule1Bit rule(color);
  return Fill(target, changed, seed, rule, reference, reference2, offset, &area, count, abortable);
}

int KxVOffscreen::FloodFillFrom2Bit(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                    KxVOffscreen* reference, const KxPoint& offset, const KxRect& area, int* count,
                                    int abortable) {
  Rule2Bit rule(color);
  return Fill(target, changed, seed, rule, reference, nullptr, offset, &area, count, abortable);
}

int KxVOffscreen::FloodFillFrom8Bit(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                    KxVOffscreen* reference, const KxPoint& offset, const KxRect& area, int margin,
                                    int* count, int abortable) {
  Rule8Bit rule(color, margin);
  return Fill(target, changed, seed, rule, reference, nullptr, offset, &area, count, abortable);
}

int KxVOffscreen::FloodFillFrom8BitNoMargin(KxVOffscreen* target, KxRect& changed, const KxPoint& seed,
                                            uint32_t color, KxVOffscreen* reference, const KxPoint& offset,
                                            const KxRect& area, int* count, int abortable) {
  Rule8Bit rule(color, 0);
  return Fill(target, changed, seed, rule, reference, nullptr, offset, &area, count, abortable);
}

int KxVOffscreen::FloodFillFrom16Bit(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                     KxVOffscreen* reference, const KxPoint& offset, const KxRect& area, int margin,
                                     int* count, int abortable) {
  Rule16Bit rule(color, margin, true);
  return Fill(target, changed, seed, rule, reference, nullptr, offset, &area, count, abortable);
}

int KxVOffscreen::FloodFillFrom16BitNoMargin(KxVOffscreen* target, KxRect& changed, const KxPoint& seed,
                                             uint32_t color, KxVOffscreen* reference, const KxPoint& offset,
                                             const KxRect& area, int* count, int abortable) {
  Rule16Bit rule(color, 0, false);
  return Fill(target, changed, seed, rule, reference, nullptr, offset, &area, count, abortable);
}

int KxVOffscreen::FloodFillFrom32Bit(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                     KxVOffscreen* reference, const KxPoint& offset, const KxRect& area, int margin,
                                     int* count, int abortable) {
  Rule32Bit rule(color, margin);
  return Fill(target, changed, seed, rule, reference, nullptr, offset, &area, count, abortable);
}

int KxVOffscreen::FloodFillFrom32BitNoMargin(KxVOffscreen* target, KxRect& changed, const KxPoint& seed,
                                             uint32_t color, KxVOffscreen* reference, const KxPoint& offset,
                                             const KxRect& area, int* count, int abortable) {
  Rule32Bit rule(color, 0);
  return Fill(target, changed, seed, rule, reference, nullptr, offset, &area, count, abortable);
}

int KxVOffscreen::FloodFillFromGeneric(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                       KxVOffscreen* reference, KxVOffscreen* reference2, const KxPoint& offset,
                                       int margin, int* count, int abortable) {
  RuleGeneric rule(color, margin);
  return Fill(target, changed, seed, rule, reference, reference2, offset, nullptr, count, abortable);
}
