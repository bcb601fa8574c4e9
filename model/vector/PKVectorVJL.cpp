/*
 * Turns the gaps between paired outlines of a raster mask into straight vector strokes.
 * JoinLineEnds runs the inherited steps in the order mask, trace, pair, and reaches AddJoinStrokes
 * only when all of them succeed, so Pairs() is filled by then. AddJoinStrokes changes mask points
 * to vector units and adds one stroke per pair between two undo snapshots of the same area.
 */
#include "PKVectorVJL.h"

#include <algorithm>

#include "PKDoItemVectorLayer.h"
#include "PKVector.h"
#include "PKVectorFilter.h"

namespace PKTOOL {

PKVectorVJL::PKVectorVJL() = default;

PKVectorVJL::~PKVectorVJL() = default;

void PKVectorVJL::Initialize() {
  if (m_ownInitialized) return;
  PKVectorRJL::Initialize();
  m_ownInitialized = true;
}

int PKVectorVJL::JoinLineEnds(PKVector& vector, KxVOffscreen* image, const KxRect& rect, int colorClass,
                              uint32_t color, int width, double distance, KxRect& out, PKDoItemVectorLayer* undo) {
  out = KxRect();
  // One pixel more on each side puts the mask's origin at rect.left - 1, rect.top - 1.
  // AddJoinStrokes adds that origin back: with rect.left 10, mask x 5 is layer x 14.
  KxRect grown(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1);
  if (!BuildMask(image, grown, colorClass)) return 0;
  if (!TraceAllOutlines() || !PairOutlines(distance)) return 0;
  AddJoinStrokes(vector, rect, color, width, out, undo);
  return 1;
}

void PKVectorVJL::AddJoinStrokes(PKVector& vector, const KxRect& rect, uint32_t color, int width, KxRect& out,
                                 PKDoItemVectorLayer* undo) {
  KxRect area = vector.PixelToVectorRect(rect);
  std::vector<std::pair<KxPoint, KxPoint>> joins;
  for (const Pair& p : Pairs()) {
    KxPoint a = OutlinePoint(p.a, p.pointA), b = OutlinePoint(p.b, p.pointB);
    a = vector.PixelToVectorPoint(KxPoint(a.x + rect.left - 1, a.y + rect.top - 1));
    b = vector.PixelToVectorPoint(KxPoint(b.x + rect.left - 1, b.y + rect.top - 1));
    joins.emplace_back(a, b);
    KxRect box(std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::max(a.x, b.x) + width,
               std::max(a.y, b.y) + width);
    area.UnionRect(area, box);
  }
  // The first snapshot needs the full area, so the joins are collected before any stroke is added.
  if (undo) undo->SaveRect(PKDoItemVectorLayer::kBefore, &area, vector, area);
  _VSTROKEHEADER header{};
  header.color = color;
  header.pen.tipRatio = 1.0f;
  header.pen.tipSize = float(width);
  PKVectorDataBase& db = vector.DataBase();
  for (const auto& [a, b] : joins) {
    KxPoint c((a.x + b.x) / 2, (a.y + b.y) / 2);
    KxPoint seg[3] = {a, c, b};
    float L = float(pkSegmentLength(seg));
    _VCURVE piece{a.x, a.y, c.x, c.y, b.x, b.y, L, 0, 3, 0};
    _VVPRESSURE entries[3] = {{1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, L / 2}, {1.0f, 1.0f, 0.0f, L}};
    db.AddStroke(&piece, 1, entries, 3, header);
    // When the capacity check fails, the strokes already added stay and the second snapshot still
    // covers them.
    if (!db.Store().CheckCapacity(true, 2)) break;
  }
  if (undo) undo->SaveRect(PKDoItemVectorLayer::kAfter, &area, vector, area);
  out = vector.VectorToPixelRect(area);
}

}  // namespace PKTOOL
