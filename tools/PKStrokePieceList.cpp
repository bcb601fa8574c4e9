#include "PKStrokePieceList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PKTOOL {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

int PKStrokePieceList::InsertAfter(int index, const StrokePiece& piece) {
  m_pieces.insert(m_pieces.begin() + index + 1, piece);
  return index + 1;
}

void PKStrokePieceList::RemoveThrough(int last) {
  last = std::min(last, Count() - 1);
  if (last < 0) return;
  m_pieces.erase(m_pieces.begin(), m_pieces.begin() + last + 1);
}

void PKStrokePieceList::SetPiecePoints(int index, const KxPoint& start, const KxPoint& end) {
  m_pieces[static_cast<size_t>(index)].start = start;
  m_pieces[static_cast<size_t>(index)].end = end;
}

int PKStrokePieceList::SplitAt(int index, float length) {
  StrokePiece& p = m_pieces[static_cast<size_t>(index)];
  const double t = (length - p.startLength) / static_cast<double>(p.endLength - p.startLength);
  const KxPoint split(p.start.x + static_cast<int>((p.end.x - p.start.x) * t),
                      p.start.y + static_cast<int>((p.end.y - p.start.y) * t));
  auto lerp = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
  StrokePiece rest = p;
  rest.startValue = lerp(p.startValue, p.endValue);
  rest.startAngle = lerp(p.startAngle, p.endAngle);
  rest.startThird = lerp(p.startThird, p.endThird);
  rest.startLength = length;
  p.endValue = rest.startValue;
  p.endAngle = rest.startAngle;
  p.endThird = rest.startThird;
  p.endLength = length;
  SetPiecePoints(index, p.start, split);
  rest.start = split;
  return InsertAfter(index, rest);
}

int PKStrokePieceList::ApplyInTaper(int first, float length) {
  if (first < 0 || first >= Count() || !(length > 0)) return -1;
  int at = -1;
  for (int i = first; i < Count(); ++i) {
    const StrokePiece& p = m_pieces[static_cast<size_t>(i)];
    // A piece starting at L already lies past the taper (settled before).
    if (p.startLength >= length) return -1;
    if (p.endLength == length) {
      at = i;
      break;
    }
    if (p.startLength < length && length < p.endLength) {
      SplitAt(i, length);
      at = i;
      break;
    }
  }
  if (at < 0) {
    at = Count() - 1;
    length = m_pieces.back().endLength;
    if (!(length > 0)) return -1;
  }
  const double v = m_pieces[static_cast<size_t>(at)].endValue;
  for (int i = first; i <= at; ++i) {
    StrokePiece& p = m_pieces[static_cast<size_t>(i)];
    p.startValue = static_cast<float>(v * std::sin(90.0 * kDegree * p.startLength / length));
    p.endValue = static_cast<float>(v * std::sin(90.0 * kDegree * p.endLength / length));
  }
  return at;
}

int PKStrokePieceList::ApplyOutTaper(int first, float startLength) {
  if (first < 0 || first >= Count()) return -1;
  int at = -1;
  for (int i = first; i < Count(); ++i) {
    const StrokePiece& p = m_pieces[static_cast<size_t>(i)];
    if (p.startLength >= startLength) {
      // Starts at L0, or the stretch before it is gone already: the taper starts here.
      startLength = p.startLength;
      at = i;
      break;
    }
    if (startLength < p.endLength) {
      at = SplitAt(i, startLength);
      break;
    }
  }
  if (at < 0) return -1;
  const double end = m_pieces.back().endLength;
  const double span = end - startLength;
  // A taper over no length leaves the values as they are.
  if (!(span > 0)) return at;
  const double v = m_pieces[static_cast<size_t>(at)].startValue;
  for (int i = at; i < Count(); ++i) {
    StrokePiece& p = m_pieces[static_cast<size_t>(i)];
    p.startValue = static_cast<float>(v * std::sin((90.0 - (p.startLength - startLength) * 90.0 / span) * kDegree));
    p.endValue = static_cast<float>(v * std::sin((90.0 - (p.endLength - startLength) * 90.0 / span) * kDegree));
  }
  return at;
}

int PKStrokePieceList::Settle(int mode, float inTaper, float outTaper, float strokeLength) {
  if (IsEmpty()) return -1;
  const float total = inTaper + outTaper;
  const float length = strokeLength;
  if (mode == 2) {
    if (m_pieces.front().number == 0) {
      if (inTaper > 0 && outTaper > 0) {
        // Shorter or longer than both: the stroke rises over in / (in + out) of it.
        const float s = inTaper * length / total;
        const int at = ApplyInTaper(0, s);
        ApplyOutTaper(at < 0 ? 0 : at, s);
      } else if (outTaper > 0) {
        ApplyOutTaper(0, length < outTaper ? 0.0f : length - outTaper);
      } else if (inTaper > 0) {
        ApplyInTaper(0, std::min(length, inTaper));
      }
    } else if (outTaper > 0) {
      ApplyOutTaper(0, length - outTaper);
    }
    return Count() - 1;
  }
  if (!(total < length)) return -1;
  if (m_pieces.front().number == 0 && inTaper > 0) ApplyInTaper(0, inTaper);
  const float zone = length - outTaper;
  int n = 0;
  while (n < Count() && m_pieces[static_cast<size_t>(n)].endLength < zone) ++n;
  if (n == 0) return -1;
  return std::min(n, Count() - 1);
}

}  // namespace PKTOOL
