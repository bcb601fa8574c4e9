/*
 * Cuts quadratic pieces at their turning points in two passes: row 0 receives the input cut in y,
 * and row 1 receives row 0 cut again in x. Each row has its own pressure array, and when entries
 * are given, a piece's pressureStart is rewritten to index the array of its row. Initialize must
 * run first, then Build, then AddToDataBase, which hands row 1 on as one stroke.
 */
#include "PKVectorSimpleCurve.h"

#include "PKVectorDataBase.h"

namespace PKTOOL {

PKVectorSimpleCurve::PKVectorSimpleCurve() = default;

PKVectorSimpleCurve::~PKVectorSimpleCurve() = default;

void PKVectorSimpleCurve::Initialize() {
  if (m_initialized) return;
  for (int r = 0; r < 2; ++r) {
    m_pieces[r].clear();
    m_pressures[r].clear();
  }
  m_initialized = true;
}

void pkSplitPressures(const _VVPRESSURE* e, int n, float h, float a, float b, std::vector<_VVPRESSURE>& first,
                      std::vector<_VVPRESSURE>& second) {
  first.clear();
  second.clear();
  if (!e || n <= 0) return;
  std::vector<_VVPRESSURE> v(e, e + n);
  // The last entry is pinned to h so that the entries reach the end of the piece and the cut falls
  // within them.
  if (v.back().position != h) v.back().position = h;
  // The cut is placed in proportion to the parts, because a + b need not equal h.
  float s = (a + b) > 0 ? h * a / (a + b) : 0;
  int i = 0;
  while (i < n && v[i].position < s) first.push_back(v[i++]);
  if (i >= n) return;
  _VVPRESSURE cut;
  if (v[i].position == s) {
    cut = v[i];
    ++i;
  } else if (i > 0) {
    const _VVPRESSURE& p = v[i - 1];
    const _VVPRESSURE& q = v[i];
    // Here p.position < s < q.position, so the divisor is positive. With h = 100, a = 30, b = 70
    // and pressures 1.0 at 0 and 0.5 at 100, t is 0.3 and the cut gets 0.85.
    float t = (s - p.position) / (q.position - p.position);
    cut = _VVPRESSURE{p.pressure + (q.pressure - p.pressure) * t, p.value1 + (q.value1 - p.value1) * t,
                      p.value2 + (q.value2 - p.value2) * t, s};
  } else {
    // The first entry lies beyond the cut: it starts the second part alone.
    cut = v[0];
  }
  // The cut entry is written twice, at a and at 0, so the pressure does not jump at the joint.
  _VVPRESSURE end = cut;
  end.position = a;
  first.push_back(end);
  _VVPRESSURE start = cut;
  start.position = 0;
  second.push_back(start);
  for (; i < n; ++i) {
    _VVPRESSURE w = v[i];
    w.position = (h - s) > 0 ? b * (w.position - s) / (h - s) : b;
    if (i == n - 1) w.position = b;
    second.push_back(w);
  }
}

void PKVectorSimpleCurve::AppendPiece(const _VCURVE& piece, const _VVPRESSURE* entries, int row) {
  _VCURVE p = piece;
  if (entries) {
    p.pressureStart = int(m_pressures[row].size());
    for (int k = 0; k < piece.pressureCount; ++k) m_pressures[row].push_back(entries[piece.pressureStart + k]);
  }
  m_pieces[row].push_back(p);
}

bool PKVectorSimpleCurve::SplitPiece(const _VCURVE& piece, const _VVPRESSURE* entries, double t, int row) {
  KxPoint q[3] = {{piece.startX, piece.startY}, {piece.ctrlX, piece.ctrlY}, {piece.endX, piece.endY}};
  KxPoint f[3], g[3];
  SplitCurve(q, t, f, g);
  float la = float(pkQuadPolylineLength(f[0], f[1], f[2], 64));
  float lb = float(pkQuadPolylineLength(g[0], g[1], g[2], 64));
  // Integer coordinates can collapse a half to a single point. Nothing has been stored yet, so Cut
  // can still append the piece whole.
  if (la == 0 || lb == 0) return false;
  _VCURVE A{f[0].x, f[0].y, f[1].x, f[1].y, f[2].x, f[2].y, la, 0, 0, 0};
  _VCURVE B{g[0].x, g[0].y, g[1].x, g[1].y, g[2].x, g[2].y, lb, 0, 0, 0};
  if (entries && piece.pressureCount > 0) {
    std::vector<_VVPRESSURE> ea, eb;
    float h = float(pkQuadPolylineLength(q[0], q[1], q[2], 64));
    pkSplitPressures(entries + piece.pressureStart, piece.pressureCount, h, la, lb, ea, eb);
    A.pressureStart = int(m_pressures[row].size());
    A.pressureCount = int(ea.size());
    m_pressures[row].insert(m_pressures[row].end(), ea.begin(), ea.end());
    B.pressureStart = int(m_pressures[row].size());
    B.pressureCount = int(eb.size());
    m_pressures[row].insert(m_pressures[row].end(), eb.begin(), eb.end());
  }
  m_pieces[row].push_back(A);
  m_pieces[row].push_back(B);
  return true;
}

// Cuts at the parameter where the piece turns back along one axis.
void PKVectorSimpleCurve::Cut(const _VCURVE& piece, const _VVPRESSURE* entries, bool alongY, int row) {
  double p0 = alongY ? piece.startY : piece.startX;
  double c = alongY ? piece.ctrlY : piece.ctrlX;
  double p1 = alongY ? piece.endY : piece.endX;
  double e = p0 - 2 * c + p1;
  // The derivative is zero at (p0 - c) / (p0 - 2c + p1): values 0, 100, 0 give -200 / -400 = 0.5.
  // A zero divisor means a constant derivative, so there is no single turning point to cut at.
  if (2 * e != 0) {
    double t = (2 * p0 - 2 * c) / (2 * e);
    if (t > 0 && t < 1 && SplitPiece(piece, entries, t, row)) return;
  }
  AppendPiece(piece, entries, row);
}

int PKVectorSimpleCurve::Build(const _VCURVE* pieces, int n, const _VVPRESSURE* entries) {
  if (!m_initialized) return 0;
  for (int r = 0; r < 2; ++r) {
    m_pieces[r].clear();
    m_pressures[r].clear();
  }
  for (int i = 0; i < n; ++i) Cut(pieces[i], entries, true, 0);
  const std::vector<_VCURVE> row0 = m_pieces[0];
  // The second pass appends only to row 1, so this pointer into row 0 stays valid.
  const _VVPRESSURE* e0 = entries ? m_pressures[0].data() : nullptr;
  for (const _VCURVE& p : row0) Cut(p, e0, false, 1);
  return int(m_pieces[1].size());
}

int PKVectorSimpleCurve::AddToDataBase(PKVectorDataBase* db, const _VSTROKEHEADER& header) {
  if (!db) return 0;
  db->Reset();
  if (m_pieces[1].empty()) return 0;
  return db->AddStroke(m_pieces[1].data(), int(m_pieces[1].size()), m_pressures[1].data(),
                       int(m_pressures[1].size()), header);
}

}  // namespace PKTOOL
