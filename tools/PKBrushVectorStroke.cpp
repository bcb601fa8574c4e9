/*
 * Gathers the curve pieces of a running brush stroke, then either turns them into one vector
 * stroke or drops them after deleting the lines under a mask. AddPagePiece converts to vector
 * units and hands over to AddPiece, which fills two parallel stores: the pieces, and one flat list
 * of pressure entries that the pieces index into. FinishBrushStroke works out the pen and the
 * joining distance and passes them to Commit. Commit and Erase both end by closing the tool's
 * vector drawing and emptying the stores, so the object is ready for the next stroke.
 */
#include "PKBrushVectorStroke.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KxTArray.h"
#include "PKBrushParam.h"
#include "PKBrushTool.h"
#include "PKDrawTool.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKVector.h"
#include "PKVectorIntersect.h"
#include "PKVectorSelConnect.h"
#include "PKVectorSelCopyDel.h"
#include "PKVectorStrokeCommit.h"

namespace PKTOOL {

namespace {

// The comparison is strict, so boxes that only share an edge do not meet: with x ranges 0..10 and
// 10..20 the test is 10 < 10.
bool BoxesMeet(const int32_t a[4], const int32_t b[4]) {
  return std::max(a[0], b[0]) < std::min(a[2], b[2]) && std::max(a[1], b[1]) < std::min(a[3], b[3]);
}

KxRect BoxOf(const int32_t b[4]) { return KxRect(b[0], b[1], b[2], b[3]); }

bool Contains(const KxTArray<int>& list, int v) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (list[i] == v) return true;
  return false;
}

}  // namespace

PKBrushVectorStroke::PKBrushVectorStroke() = default;

PKBrushVectorStroke::~PKBrushVectorStroke() = default;

void PKBrushVectorStroke::Reset() {
  m_pieces.clear();
  m_entries.clear();
}

// Entries of all pieces lie end to end in m_entries, and a piece finds its own by start and count.
// Pieces with 3 and then 2 entries get the starts 0 and 3, so the start has to be taken before the
// new entries are appended.
void PKBrushVectorStroke::AddPiece(const _VCURVE& piece, const _VVPRESSURE* entries, int count) {
  _VCURVE p = piece;
  p.pressureStart = int(m_entries.size());
  p.pressureCount = std::max(0, count);
  m_pieces.push_back(p);
  if (entries && count > 0) m_entries.insert(m_entries.end(), entries, entries + count);
}

// Without a current layer or a view there is nothing to convert with, and the piece is dropped
// silently.
void PKBrushVectorStroke::AddPagePiece(PKDrawTool& tool, const KxPoint& start, const KxPoint& control,
                                       const KxPoint& end, const _VVPRESSURE* entries, int count) {
  PKLayer* layer = tool.GetCurrentLayer();
  PKPageEditView* v = tool.GetView();
  if (!layer || !v) return;
  PKVectorBase units;
  units.SetLayer(layer);
  auto toVector = [&](const KxPoint& page) { return units.PixelToVectorPoint(v->PageToLayerPoint(page.x, page.y, layer)); };
  _VCURVE piece{};
  const KxPoint a = toVector(start), c = toVector(control), e = toVector(end);
  piece.startX = a.x, piece.startY = a.y, piece.ctrlX = c.x, piece.ctrlY = c.y, piece.endX = e.x, piece.endY = e.y;
  piece.length = float(pkQuadPolylineLength(a, c, e, 64));
  // Positions go from page pixels along the piece to vector units along it.
  const double pageLength = pkQuadPolylineLength(start, control, end, 64);
  // Scaling works on a copy, so the caller's entries keep their page positions; a negative count
  // gives an empty list.
  std::vector<_VVPRESSURE> scaled(entries, entries + std::max(0, count));
  // With a page length of 50 and a vector length of 200, an entry at 25 moves to 100. A piece of
  // no page length puts its entries at 0 instead of dividing by zero.
  for (_VVPRESSURE& entry : scaled)
    entry.position = pageLength > 0 ? float(entry.position * piece.length / pageLength) : 0.0f;
  // The last entry is pinned to the piece's exact end, whatever rounding the scaling left.
  if (!scaled.empty()) scaled.back().position = piece.length;
  AddPiece(piece, scaled.data(), int(scaled.size()));
}

int PKBrushVectorStroke::FinishBrushStroke(PKBrushTool& tool) {
  const PKBrushStrokeSettings& s = tool.StrokeSettings();
  _VPEN pen;
  static_assert(sizeof pen == sizeof s.stamp, "the head description is the stored pen");
  std::memcpy(&pen, &s.stamp, sizeof pen);
  PKBrushParam* p = tool.BrushParam();
  int distance = 0;
  if (p && p->general.magnetOn) {
    const int power = p->general.magnetPower;
    // A power outside 1 to 3 gives 0 pixels, which leaves the distance at 0 and turns joining off.
    const int pixels = power == 1 ? 8 : power == 2 ? 12 : power == 3 ? 20 : 0;
    PKPageEditView* v = tool.GetView();
    PKPageDocument* page = tool.GetPage();
    const double zoom = v ? v->GetZoomScale() : 1.0;
    const double base = page ? page->GetPageInfo()->GetBaseResolution() : 0;
    // Zoom and resolution are both divisors below; without a page the resolution is 0 and the
    // magnet stays off.
    if (pixels > 0 && zoom > 0 && base > 0) {
      // View pixels to vector units, then the correction level's strength.
      const double units = pixels / zoom / base * kVectorUnitsPerInch;
      // Power 2 at zoom 2 and resolution 600 reaches 12 / 2 / 600 = 0.01 inch; correction level 0
      // keeps that reach and level 1 doubles it.
      distance = int(units * (p->general.correctionLevel + 1));
    }
  }
  return Commit(tool, pen, s.color, uint32_t(s.flags), p && p->removeVector, distance);
}

// The order carries the undo: the old state is saved before Import touches the store, and the new
// state only after joining and deleting are done. If the curve cannot be added or cut to the
// layer, the store is left alone, but the drawing is still closed and the pieces are dropped.
int PKBrushVectorStroke::Commit(PKDrawTool& tool, const _VPEN& pen, uint32_t color, uint32_t flags,
                                bool removeOverlap, int connectDistance) {
  PKVectorStrokeCommit commit(tool);
  KxTArray<int> added;
  _VSTROKEHEADER header{};
  header.color = color;
  header.drawFlags = flags;
  header.pen = pen;
  if (!m_pieces.empty() &&
      commit.AddCurve(m_pieces.data(), int(m_pieces.size()), m_entries.data(), header) && commit.CutToLayer()) {
    PKVectorDataBase& db = commit.Vector()->DataBase();
    PKVectorPacket& st = db.Store();
    const KxRect bounds = commit.WorkingBounds();
    // The area to save for undo. It takes in the whole bounds of each line found near the stroke,
    // since a line that is removed or joined can reach far beyond the new stroke.
    KxRect affected = bounds;
    if (removeOverlap || connectDistance > 0) {
      db.Search().FindInRect(st, bounds);
      for (int s : db.Search().GetResults()) pkUniteRect(affected, BoxOf(st.StrokeAt(s).bounds));
    }
    tool.SaveVectorBefore(commit.ToPixels(affected));
    commit.Import(added);

    // Lines the new strokes run over, noted before any connection changes them.
    KxTArray<int> overlapping;
    if (removeOverlap) {
      PKVectorIntersect test;
      for (int i = 0; i < added.GetSize(); ++i) {
        db.Search().FindInRect(st, BoxOf(st.StrokeAt(added[i]).bounds));
        // The loop walks its own copy of the hits, independent of the search object's list.
        const std::vector<int32_t> near = db.Search().GetResults();
        for (int s : near) {
          // Skips the strokes just added and lines already noted, so a line crossed by two new
          // strokes is listed, and later deleted, only once.
          if (Contains(added, s) || Contains(overlapping, s)) continue;
          if (!BoxesMeet(st.StrokeAt(s).bounds, st.StrokeAt(added[i]).bounds)) continue;
          std::vector<PKVectorIntersect::INTERSECT_INFO> crossings;
          if (test.IntersectStrokes(st, added[i], s, crossings) > 0) overlapping.Add(s);
        }
      }
    }
    // The area to redraw, kept apart from the undo area: it grows only by what is really joined or
    // deleted.
    KxRect changed = bounds;
    KxTArray<int> used;
    if (connectDistance > 0) {
      for (int i = 0; i < added.GetSize(); ++i) {
        PKVectorSelConnect connect;
        connect.SetLayer(commit.Vector()->GetLayer());
        connect.SetTargetRect(BoxOf(st.StrokeAt(added[i]).bounds));
        int made = 0;
        KxTArray<int> consumed;
        KxRect area;
        if (!connect.ConnectStroke(db, db, connectDistance, added[i], made, consumed, area)) continue;
        pkUniteRect(changed, area);
        pkUniteRect(affected, area);
        for (int k = 0; k < consumed.GetSize(); ++k) used.Add(consumed[k]);
        // The joined stroke takes the place of the added one, so the deletion below spares it. Say
        // stroke 7 was added and overlaps 3 and 5: if joining consumes 3 and makes 9, then 3 is in
        // used, 9 is in added, and only 5 is deleted.
        added[i] = made;
      }
    }
    for (int i = 0; i < overlapping.GetSize(); ++i) {
      const int s = overlapping[i];
      // A line taken into a connection is part of the new stroke now.
      if (Contains(used, s) || Contains(added, s)) continue;
      // The bounds must be read while the stroke still exists.
      pkUniteRect(changed, BoxOf(st.StrokeAt(s).bounds));
      db.DeleteStroke(s);
    }
    commit.Redraw(changed);
    tool.SaveVectorAfter(commit.ToPixels(affected));
  }
  tool.CommitVectorDraw();
  if (commit.Vector()) commit.Vector()->DataBase().Store().CheckCapacity(true, 2);
  Reset();
  return added.GetSize() > 0 ? 1 : 0;
}

// Uses the mask alone; pieces collected during the stroke play no part and are just discarded at
// the end.
int PKBrushVectorStroke::Erase(PKDrawTool& tool, PKDoItemVectorLayer* undo, KxVOffscreen* mask,
                               const KxPoint& origin, const KxRect& maskRect, int eraseSetting) {
  PKVectorStrokeCommit commit(tool);
  int erased = 0;
  if (commit.Vector() && mask && !maskRect.IsRectEmpty()) {
    KxRect out;
    erased = PKVectorSelCopyDel().DeleteInMask(*commit.Vector(), mask, origin, maskRect, out, undo,
                                               EraseModeFor(eraseSetting))
                 ? 1
                 : 0;
    // The deletion reports its area in pixels, while Redraw works in vector units.
    if (erased && tool.GetView()) commit.Redraw(commit.Vector()->PixelToVectorRect(out));
  }
  tool.CommitVectorDraw();
  Reset();
  return erased;
}

}  // namespace PKTOOL
