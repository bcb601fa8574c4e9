/*
 * Copies, moves or deletes the vector lines that a region touches. A PKVectorIntersect run first
 * separates the source strokes and yields an inside part, an outside part and the list of touched
 * strokes. Copying imports the inside part into the destination, deleting puts the outside part in
 * place of the touched strokes, and moving does both. When undo is wanted, a state is saved on
 * both sides of the replacement.
 */
#include "PKVectorSelCopyDel.h"

#include <algorithm>

#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKDoItemVectorLayer.h"
#include "PKLayer.h"
#include "PKSelectAreaBase.h"
#include "PKVector.h"
#include "PKVectorIntersect.h"

namespace PKTOOL {

namespace {

// Strokes with flat or inverted bounds are left out: 10, 20, 10, 50 has no width and adds nothing.
// The result stays empty when no stroke has an area.
KxRect TouchedBounds(const PKVectorPacket& store, const KxTArray<int>& strokes) {
  KxRect out;
  for (int s : strokes) {
    const int32_t* b = store.StrokeAt(s).bounds;
    if (!(b[0] < b[2] && b[1] < b[3])) continue;
    KxRect r(b[0], b[1], b[2], b[3]);
    if (out.IsRectEmpty())
      out = r;
    else
      out.UnionRect(out, r);
  }
  return out;
}

void UnitePixels(KxRect& out, const KxRect& r) {
  if (r.IsRectEmpty()) return;
  if (out.IsRectEmpty())
    out = r;
  else
    out.UnionRect(out, r);
}

// The touched strokes leave the data base; for cut and trim runs the pieces
// outside the region come back in their place (with their serial numbers).
// The pieces are imported first, so a store that fills up leaves every
// source stroke in place.
void ReplaceTouched(PKVectorDataBase& db, PKVectorIntersect& run, KxTArray<int>* added) {
  PKVectorPacket& outside = run.Outside();
  KxTArray<int> fresh;
  try {
    for (int s = outside.GetFirstStroke(); s != 0; s = outside.NextStroke(s)) fresh.Add(db.ImportStroke(outside, s, false));
  } catch (...) {
    // Takes back the pieces imported before the failure, so the data base does not hold both a
    // source stroke and parts of it.
    for (int s : fresh) db.DeleteStroke(s);
    throw;
  }
  // The touched strokes were still alive during the import, so no new piece can have taken an
  // index that is deleted here.
  for (int s : run.Touched()) db.DeleteStroke(s);
  if (added)
    for (int s : fresh) added->Add(s);
}

}  // namespace

PKVectorSelCopyDel::~PKVectorSelCopyDel() = default;

bool PKVectorSelCopyDel::CopyInSelection(PKVectorDataBase& source, PKVectorDataBase& destination,
                                         PKSelectAreaBase* selection, KxRect& out, int type) {
  PKVectorIntersect run;
  run.SetLayer(source.GetLayer());
  if (!run.RunInSelection(source, selection, out, type)) return false;
  PKVectorPacket& in = run.Inside();
  for (int s = in.GetFirstStroke(); s != 0; s = in.NextStroke(s)) {
    destination.ImportStroke(in, s, true);
    // Tested after the import, so the stroke that reaches the limit is kept. The method still
    // returns true after stopping early.
    if (!destination.Store().CheckCapacity(true, 2)) break;
  }
  return true;
}

bool PKVectorSelCopyDel::DeleteInMask(PKVector& vector, KxVOffscreen* mask, const KxPoint& origin,
                                      const KxRect& maskRect, KxRect& out, PKDoItemVectorLayer* undo, int type) {
  KxWaitCursor wait;
  PKVectorDataBase& db = vector.DataBase();
  // Read before anything changes, because it decides two later steps: the undo area grows to the
  // whole layer image, and Compact runs between the two undo saves.
  bool nearFull = !db.Store().CheckCapacity(false, 2);
  PKVectorIntersect run;
  run.SetLayer(vector.GetLayer());
  bool result = false;
  if (run.RunWithMask(db, mask, origin, maskRect, out, type)) {
    // Must be taken before ReplaceTouched, which deletes the strokes whose bounds are read here.
    KxRect area = TouchedBounds(db.Store(), run.Touched());
    PKLayer* layer = vector.GetLayer();
    if (nearFull && layer && layer->GetImage()) area = vector.PixelToVectorRect(layer->GetImage()->GetRect());
    if (undo) undo->SaveRect(0, &area, vector, area);
    ReplaceTouched(db, run, nullptr);
    // With kTouching no outside pieces come back, so whole strokes vanish and the redraw area has
    // to reach beyond the mask to their full bounds.
    if (type == PKVectorIntersect::kTouching) UnitePixels(out, vector.VectorToPixelRect(area));
    if (nearFull) db.Compact();
    if (undo) undo->SaveRect(1, &area, vector, area);
    result = true;
  }
  db.Store().CheckCapacity(true, 2);
  return result;
}

bool PKVectorSelCopyDel::MoveSelected(PKVector& vector, PKVectorDataBase& destination, PKSelectAreaBase* selection,
                                      KxRect& out, PKDoItemVectorLayer* undo, int type) {
  KxWaitCursor wait;
  PKVectorDataBase& db = vector.DataBase();
  PKVectorIntersect run;
  run.SetLayer(vector.GetLayer());
  if (!run.RunInSelection(db, selection, out, type)) return false;
  KxRect area = vector.PixelToVectorRect(out);
  // The taken lines reach the destination before the source changes; a
  // failure on either side takes back what was added.
  KxTArray<int> moved;
  PKVectorPacket& in = run.Inside();
  try {
    for (int s = in.GetFirstStroke(); s != 0; s = in.NextStroke(s)) moved.Add(destination.ImportStroke(in, s, true));
    // The touched strokes are saved while they still exist; the second save needs the indexes that
    // ReplaceTouched collects in added.
    if (undo) undo->SaveStrokes(0, &area, vector, run.Touched());
    KxTArray<int> added;
    ReplaceTouched(db, run, &added);
    if (undo) undo->SaveStrokes(1, &area, vector, added);
  } catch (...) {
    for (int s : moved) destination.DeleteStroke(s);
    throw;
  }
  return true;
}

bool PKVectorSelCopyDel::DeleteSelected(PKVector& vector, PKSelectAreaBase* selection, KxRect& out,
                                        PKDoItemVectorLayer* undo, int type) {
  // Cleared first, so a refused call reports nothing to redraw. The selection layer's image then
  // serves as the mask, with the layer's position as its origin.
  out = KxRect();
  KxRect area;
  if (!selection || !selection->GetAreaRect(0, &area) || area.IsRectEmpty() || !selection->GetLayer()) return false;
  PKLayer* layer = selection->GetLayer();
  return DeleteInMask(vector, layer->GetImage(), layer->GetPosition(), area, out, undo, type);
}

}  // namespace PKTOOL
