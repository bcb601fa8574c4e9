// The stretch of a tapered brush stroke that is drawn but not yet settled.
//
// While a stroke with an in-taper or an out-taper runs, each segment is drawn
// provisionally and kept here as a piece with its place along the stroke (page
// pixels). Once a piece's share of the taper profile is known its values are
// scaled by it: the in-taper rises as a sine quarter wave from 0 to the value at
// the taper's length, the out-taper falls the same way to 0 at the stroke's end.
// Pieces are split where a taper begins or ends, and settled pieces leave the
// front of the list.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

struct StrokePiece {
  KxPoint start;
  float startValue = 0, startAngle = 0, startThird = 1, startLength = 0;
  KxPoint end;
  float endValue = 0, endAngle = 0, endThird = 1, endLength = 0;
  KxRect rect;         // where it was drawn provisionally
  int32_t number = 0;  // the segment counter when drawn; 0 for the piece that starts the stroke
};

class PKStrokePieceList {
public:
  int Count() const { return static_cast<int>(m_pieces.size()); }
  bool IsEmpty() const { return m_pieces.empty(); }
  StrokePiece& operator[](int index) { return m_pieces[static_cast<size_t>(index)]; }
  const StrokePiece& operator[](int index) const { return m_pieces[static_cast<size_t>(index)]; }
  void Append(const StrokePiece& piece) { m_pieces.push_back(piece); }
  // Inserts after index; returns the new piece's index.
  int InsertAfter(int index, const StrokePiece& piece);
  // Drops the pieces 0 .. last.
  void RemoveThrough(int last);
  void Clear() { m_pieces.clear(); }

  // Scales the pieces from `first` up to the stroke length L by the rising
  // profile, splitting the piece that contains L. Returns the piece that ends
  // at L, or -1 when the pieces start at or beyond L (nothing to do). A taper
  // over no length changes nothing.
  int ApplyInTaper(int first, float length);
  // Scales the pieces from the one at L0 to the last by the falling profile,
  // splitting the piece that contains L0 (or starting at the first piece that
  // starts beyond it). Returns the piece starting at L0, or -1.
  int ApplyOutTaper(int first, float startLength);

  // The taper decision after a segment was added: with mode 2 (the stroke's
  // last segment) the whole stroke is settled; otherwise the pieces that lie
  // before the out-taper's zone (and the first piece reaching into it) once the
  // stroke is longer than both tapers. Applies the profiles and answers the
  // last piece to commit, or -1 for none yet.
  int Settle(int mode, float inTaper, float outTaper, float strokeLength);

  // Sets a piece's two points.
  void SetPiecePoints(int index, const KxPoint& start, const KxPoint& end);

private:
  // Splits piece index at the stroke length L (start < L < end); the piece
  // keeps the part before L and the returned new piece holds the rest.
  int SplitAt(int index, float length);

  std::vector<StrokePiece> m_pieces;
};

}  // namespace PKTOOL
