/*
 * Keeps a vector layer's strokes in a data base with a spatial search index over the layer's area,
 * and draws them into the layer's raster picture or another image. Drawing turns a pixel clip into
 * vector units, asks the index for the strokes there and paints them one by one. Selection,
 * cutting, transform, import and tracing work is handed to helper classes; several methods here
 * then redraw the touched part of the picture. Strokes and the index use vector units while clips
 * and pictures use pixels, so rectangles are converted on the way. A transform runs as
 * BeginTransform, any number of previews, then EndTransform, with the pending state held in
 * between.
 */
#include "PKVector.h"

#include "PKFilterVectorize.h"
#include "PKVectorLayerImport.h"

#include <algorithm>
#include <unordered_map>

#include "KxVOffscreen.h"
#include "PKAppHost.h"
#include "PKDoItemVectorLayer.h"
#include "PKLayer.h"
#include "PKRasterEditRecorder.h"
#include "PKPixelConvert.h"
#include "PKSelectAreaBase.h"
#include "PKServices.h"
#include "PKVectorDraw.h"
#include "PKVectorIntersect.h"
#include "PKVectorOldFormConv.h"
#include "PKVectorSelCopyDel.h"
#include "PKVectorTransform.h"

namespace PKTOOL {

// The layer is set first because Initialize hands it to the data base and sizes the search index
// from it.
PKVector::PKVector(PKLayer* layer) {
  SetLayer(layer);
  Initialize();
}

PKVector::~PKVector() {
  // A pending transform goes without being committed.
  m_pendingTransform.reset();
  if (m_initialized) m_dataBase.Terminate();
}

// The layer's full extent in vector units, starting at 0,0 whatever the layer's position on the
// page. Without a layer it is an empty rectangle.
KxRect PKVector::LayerArea() const {
  PKLayer* layer = GetLayer();
  if (!layer) return KxRect();
  return PixelToVectorRect(KxRect(0, 0, layer->GetWidth(), layer->GetHeight()));
}

// A second call does nothing, so strokes and index survive it. The index is set up last, over the
// extent the layer has at this moment.
void PKVector::Initialize() {
  if (m_initialized) return;
  m_dataBase.SetLayer(GetLayer());
  m_dataBase.Initialize();
  m_dataBase.Search().Initialize(LayerArea());
  m_initialized = true;
}

// Rebuilds the whole search index around the move, over the layer's current area. With dx and dy
// both 0 the strokes stay where they are but are still indexed again. The picture is not redrawn
// here.
void PKVector::MoveAllStrokes(int dx, int dy) {
  PKVectorPacket& st = m_dataBase.Store();
  PKVectorSearch& tree = m_dataBase.Search();
  tree.Terminate();
  tree.Initialize(LayerArea());
  for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) {
    // The node and slot refer to the index just torn down, so they are cleared before the stroke
    // enters the new one. The move comes before the insertion so that the stroke is filed under
    // its new place.
    st.StrokeAt(s).searchNode = st.StrokeAt(s).searchSlot = 0;
    if (dx || dy) st.MoveStroke(s, dx, dy);
    tree.InsertStroke(st, s);
  }
}

// Answers true only when at least one stroke was painted, so false can also mean that the clip
// held nothing to draw.
bool PKVector::DrawDataBase(PKVectorDataBase& db, KxVOffscreen* target, const _VDRAWREQUEST& req) {
  if (!target) return false;
  PKVectorDraw draw;
  draw.Initialize();
  // R is the target's resolution and r the one req.origin is measured in; a request resolution of
  // 0 or less means the target's own. With R = 300, r = 600 and origin.x = 200, ox is 300 * 200 /
  // 600 = 100 target pixels.
  double R = target->GetResolution(), r = req.resolution > 0 ? req.resolution : R;
  int ox = pkTruncToInt(R * req.origin.x / r), oy = pkTruncToInt(R * req.origin.y / r);
  RECT clip{req.clip.left, req.clip.top, req.clip.right, req.clip.bottom};
  if (!draw.Begin(target, req.origin, R, r, &db, req.selection, &clip)) return false;
  draw.substituteColors = req.substituteColors;
  draw.blackColor = req.blackColor;
  draw.whiteColor = req.whiteColor;
  draw.opacity = req.opacity;
  // Clearing waits until Begin has succeeded, so a failed start leaves the old pixels in place.
  if (req.clearFirst) target->RectFill(req.clip, 1, 0);
  // Adds the origin to a clip edge and converts target pixels to vector units. At R = 300, an
  // origin of 100 and an edge at 50 give 150 / 300, half an inch's worth of units.
  auto toVector = [&](int o, int c) { return pkTruncToInt((double(o) + c) * kVectorUnitsPerInch / R); };
  KxRect search(toVector(ox, req.clip.left), toVector(oy, req.clip.top), toVector(ox, req.clip.right),
                toVector(oy, req.clip.bottom));
  db.Search().FindInRect(db.Store(), search);
  bool any = false;
  for (int s : db.Search().GetResults()) {
    RECT changed;
    if (draw.DrawPacket(s, &changed)) any = true;
  }
  draw.Terminate();
  return any;
}

bool PKVector::DrawStrokes(PKVectorDataBase& db, const KxTArray<int>& strokes, KxVOffscreen* target,
                           const _VDRAWREQUEST& req) {
  if (!target) return false;
  PKVectorDraw draw;
  draw.Initialize();
  double R = target->GetResolution(), r = req.resolution > 0 ? req.resolution : R;
  RECT clip{req.clip.left, req.clip.top, req.clip.right, req.clip.bottom};
  if (!draw.Begin(target, req.origin, R, r, &db, req.selection, &clip)) return false;
  draw.substituteColors = req.substituteColors;
  draw.blackColor = req.blackColor;
  draw.whiteColor = req.whiteColor;
  draw.opacity = req.opacity;
  bool any = false;
  for (int i = 0; i < strokes.GetSize(); ++i) {
    RECT changed;
    if (draw.DrawPacket(strokes[i], &changed)) any = true;
  }
  draw.Terminate();
  return any;
}

void PKVector::ReadSection(KxArchive& ar) { m_dataBase.Read(ar); }

void PKVector::WriteSection(KxArchive& ar) { m_dataBase.Write(ar); }

bool PKVector::CopyStrokesTo(PKVectorData& other) {
  auto* target = dynamic_cast<PKVector*>(&other);
  if (!target) return false;
  return m_dataBase.CopyAllStrokesTo(target->m_dataBase);
}

// Identifies a stroke by its contents instead of its number in the store, which is how
// RestoreStrokes finds it again. A key matches only while serial, start point and bounds are all
// unchanged.
PKVectorStrokeKey PKVector::KeyOf(int stroke) const {
  const _VPACKET& s = m_dataBase.Store().StrokeAt(stroke);
  return PKVectorStrokeKey{s.serial, s.startX, s.startY, {s.bounds[0], s.bounds[1], s.bounds[2], s.bounds[3]}};
}

// rect is in vector units. An empty one skips the search, but SaveStrokeList still runs, so keys
// is emptied and the archive is written with an empty list.
void PKVector::SaveStrokesInRect(KxArchive& ar, const KxRect& rect, std::vector<PKVectorStrokeKey>& keys) {
  KxTArray<int> found;
  if (rect.left < rect.right && rect.top < rect.bottom) {
    m_dataBase.Search().FindInRect(m_dataBase.Store(), rect);
    for (int s : m_dataBase.Search().GetResults()) found.Add(s);
  }
  SaveStrokeList(ar, found, keys);
}

// Fills keys in step with the list: keys[i] belongs to strokes[i]. Earlier contents of keys are
// dropped.
void PKVector::SaveStrokeList(KxArchive& ar, const KxTArray<int>& strokes, std::vector<PKVectorStrokeKey>& keys) {
  keys.clear();
  for (int i = 0; i < strokes.GetSize(); ++i) keys.push_back(KeyOf(strokes[i]));
  m_dataBase.WriteStrokes(ar, strokes);
}

void PKVector::RestoreStrokes(const std::vector<PKVectorStrokeKey>& remove, KxArchive& ar) {
  // The strokes to go are found before the read, so that a read-back stroke
  // equal to one of them stays, and deleted before it, so that a layer near
  // its capacity never holds both sets at once.
  std::unordered_multimap<int32_t, int> bySerial;
  // Serials may repeat, hence the multimap: the serial narrows the candidates and the full key
  // comparison decides.
  const PKVectorPacket& st = m_dataBase.Store();
  for (int s = st.GetFirstStroke(); s != 0; s = st.NextStroke(s)) bySerial.emplace(st.StrokeAt(s).serial, s);
  std::vector<int> doomed;
  for (const PKVectorStrokeKey& key : remove) {
    auto range = bySerial.equal_range(key.serial);
    for (auto it = range.first; it != range.second; ++it) {
      if (KeyOf(it->second) == key) {
        doomed.push_back(it->second);
        // A matched stroke is taken out of the map so that each key claims a different one. If
        // remove holds the same key twice and two equal strokes exist, both go, and neither is
        // listed twice for deletion. The break is needed because the erased iterator can't be
        // advanced.
        bySerial.erase(it);
        break;
      }
    }
  }
  for (int s : doomed) m_dataBase.DeleteStroke(s);
  m_dataBase.Read(ar);
}

// Takes vector units and answers the image pixels redrawn, or an empty rectangle when there is no
// image or nothing overlaps it. The data base must already hold the new state, since the area is
// cleared and painted from it.
KxRect PKVector::RedrawVectorRect(const KxRect& rect) {
  PKLayer* layer = GetLayer();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image || rect.IsRectEmpty()) return KxRect();
  KxRect px = VectorToPixelRect(rect);
  // One more pixel on each side covers edges that the conversion to whole pixels could cut off.
  px.InflateRect(1, 1);
  KxRect clip;
  if (!IntersectRect(clip, px, image->GetRect())) return KxRect();
  _VDRAWREQUEST req;
  req.clip = clip;
  req.origin = layer->GetPosition();
  req.resolution = layer->GetBaseResolution();
  req.clearFirst = 1;
  Draw(image, req);
  return clip;
}

// 1 selects touching and 2 inside; every other value, 0 included, means cut.
int PKVector::RunTypeForSelectSetting(int setting) {
  return setting == 1 ? PKVectorIntersect::kTouching : setting == 2 ? PKVectorIntersect::kInside : PKVectorIntersect::kCut;
}

namespace {

// Draws every stroke of v into its layer's image, without clearing.
void DrawWhole(PKVector& v) {
  PKLayer* layer = v.GetLayer();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image) return;
  _VDRAWREQUEST req;
  req.clip = image->GetRect();
  req.origin = layer->GetPosition();
  req.resolution = layer->GetBaseResolution();
  v.Draw(image, req);
}

}  // namespace

// Only the target's picture is drawn; on failure it is left as it was.
bool PKVector::CopySelectedTo(PKVector& target, PKSelectAreaBase* selection, int runType) {
  KxRect out;
  if (!PKVectorSelCopyDel().CopyInSelection(m_dataBase, target.m_dataBase, selection, out, runType)) return false;
  DrawWhole(target);
  return true;
}

bool PKVector::CutSelectedTo(PKVector& target, PKSelectAreaBase* selection, int runType, PKDoItemVectorLayer* undo) {
  KxRect out;
  // The strokes must leave this data base before the redraw below, which paints whatever it still
  // holds. The area comes back in pixels and is converted for RedrawVectorRect.
  if (!PKVectorSelCopyDel().MoveSelected(*this, target.m_dataBase, selection, out, undo, runType)) return false;
  RedrawVectorRect(PixelToVectorRect(out));
  DrawWhole(target);
  return true;
}

// out may be null; it receives the erased area in pixels, and only on success.
bool PKVector::EraseSelected(PKSelectAreaBase* selection, int runType, PKDoItemVectorLayer* undo, KxRect* out) {
  KxRect area;
  if (!PKVectorSelCopyDel().DeleteSelected(*this, selection, area, undo, runType)) return false;
  RedrawVectorRect(PixelToVectorRect(area));
  if (out) *out = area;
  return true;
}

int PKVector::SelectionRunType() { return RunTypeForSelectSetting(pkGetAppHost()->GetVectorSelectType()); }

bool PKVector::CopySelectionTo(PKVectorData& target, PKSelectAreaBase* selection) {
  auto* other = dynamic_cast<PKVector*>(&target);
  PKSelectAreaBase* area = selection;
  return other && area && CopySelectedTo(*other, area, SelectionRunType());
}

// Passes no undo item, so a caller wanting one uses CutSelectedTo directly.
bool PKVector::CutSelectionTo(PKVectorData& target, PKSelectAreaBase* selection) {
  auto* other = dynamic_cast<PKVector*>(&target);
  PKSelectAreaBase* area = selection;
  return other && area && CutSelectedTo(*other, area, SelectionRunType(), nullptr);
}

bool PKVector::EraseSelection(PKSelectAreaBase* selection, KxRect* erased, PKRasterEditRecorder* recorder) {
  PKSelectAreaBase* area = selection;
  PKLayer* layer = GetLayer();
  if (!area || !layer) return false;
  // With a recorder the deleted lines come back on undo as one step of the
  // recorder's action.
  std::unique_ptr<PKDoItemVectorLayer> item;
  if (recorder) item = std::make_unique<PKDoItemVectorLayer>(layer->GetId());
  if (!EraseSelected(area, SelectionRunType(), item.get(), erased)) return false;
  // The recorder owns the item only once AddUndoItem accepts it. An incomplete or refused item
  // stays with the unique_ptr and is deleted on return.
  if (item && item->IsComplete() && recorder->AddUndoItem(item.get())) item.release();
  return true;
}

bool PKVector::KeepInsideLayerRect(const KxRect& layerPixels) { return KeepInsideRect(PixelToVectorRect(layerPixels)); }

// Cuts the strokes at rect, given in vector units, and keeps the inner parts. It answers false
// before emptying the data base when the run reports no change or gives no bounds.
bool PKVector::KeepInsideRect(const KxRect& rect) {
  PKVectorIntersect run;
  run.SetLayer(GetLayer());
  KxRect out, bounds;
  bool changed = run.RunInRect(m_dataBase, rect, out, PKVectorIntersect::kCut) != 0;
  if (!changed || !run.GetResultBounds(bounds)) return false;
  // The parts inside are copied aside before the data base is emptied.
  PKVectorPacket kept;
  kept.Initialize();
  PKVectorPacket& in = run.Inside();
  for (int s = in.GetFirstStroke(); s != 0; s = in.NextStroke(s)) kept.CopyStroke(in, s);
  // The indexed area is read before the reset so that the new index covers the same extent.
  KxRect area = m_dataBase.Search().GetArea();
  m_dataBase.Reset();
  m_dataBase.Search().Terminate();
  m_dataBase.Search().Initialize(area);
  for (int s = kept.GetFirstStroke(); s != 0; s = kept.NextStroke(s)) m_dataBase.ImportStroke(kept, s, true);
  kept.Terminate();
  PKLayer* layer = GetLayer();
  // Ink outside the kept bounds has to vanish too, so the whole picture is dropped; the redraw
  // then needs to cover only the bounds of what remains.
  if (KxVOffscreen* image = layer ? layer->GetImage() : nullptr) image->DestroyAllBlock();
  RedrawVectorRect(bounds);
  return true;
}

bool PKVector::ImportStrokesOf(PKLayer* source, KxTArray<PKLayer*>* extras) {
  auto* from = source ? dynamic_cast<PKVector*>(source->GetVectorData()) : nullptr;
  if (!from || !GetLayer()) return false;
  KxTArray<PKVectorDataBase*> list;
  list.Add(&from->DataBase());
  return PKVectorLayerImport::ImportSplitting(list, GetLayer(), extras);
}

bool PKVector::TraceLinesOf(PKLayer* source, PKPageViewBase* view, uint8_t lineValue, int maxWidth, int correction,
                            KxTArray<PKLayer*>* extras) {
  if (!source || !GetLayer()) return false;
  PKVectorizeSettings settings;
  // One value plays both parts: the pixels that count as line in the source, and the color of the
  // strokes made from them.
  settings.lineValue = settings.strokeColor = lineValue;
  settings.maxWidth = maxWidth;
  settings.correction = correction;
  settings.overflow = extras;
  PKFilterVectorize vectorize(view);
  // Into the last layer the conversion spilled into, when it did.
  PKLayer* target = extras && extras->GetSize() > 0 ? (*extras)[extras->GetSize() - 1] : GetLayer();
  return vectorize.ConvertLayer(source, target, settings) > 0;
}

// Clears and redraws only the block areas the image reports. A stroke crossing several of them is
// drawn once for each, clipped to it.
void PKVector::RedrawPicture() {
  PKLayer* layer = GetLayer();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image) return;
  KxTArray<RECT> blocks;
  image->GetBlockArea(image->GetRect(), blocks, 1);
  for (int i = 0; i < blocks.GetSize(); ++i) DrawIntoPicture(m_dataBase, KxRect(blocks[i].left, blocks[i].top, blocks[i].right, blocks[i].bottom), 1);
}

void pkWireVectorEngine(PKServices& services) {
  // The object comes from plain new, so whoever calls the service has to take ownership.
  services.makeVectorData = [](PKLayer* layer) -> PKVectorData* { return new PKVector(layer); };
  services.makeVectorFileConv = []() -> PKVectorFileConv* { return new PKVectorOldFormConv(); };
  services.selectVectorEngine = pkSelectVectorEngine();
}

// ---- Draw requests and the pending transform ----

_VDRAWREQUEST PKVector::InitDrawRequest(const KxPoint& origin, const KxRect& clip, PKSelectAreaBase* selection,
                                        int clearFirst, bool useSelection) const {
  _VDRAWREQUEST request;
  request.clip = clip;
  request.origin = origin;
  PKLayer* layer = GetLayer();
  if (layer) request.resolution = layer->GetBaseResolution();
  // The selection passed in counts only when useSelection is set; otherwise the request carries
  // none.
  request.selection = useSelection ? selection : nullptr;
  request.clearFirst = clearFirst;
  request.substituteColors = 0;
  request.blackColor = request.whiteColor = 0;
  request.opacity = 256;
  return request;
}

// db need not be this layer's own data base: the transform preview passes its temporary ones.
// Position, resolution and image still come from this layer, and pixels is cut to the image first.
void PKVector::DrawIntoPicture(PKVectorDataBase& db, const KxRect& pixels, int clearFirst) {
  PKLayer* layer = GetLayer();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  KxRect clip;
  if (!image || !IntersectRect(clip, pixels, image->GetRect())) return;
  DrawDataBase(db, image, InitDrawRequest(layer->GetPosition(), clip, nullptr, clearFirst, false));
}

bool PKVector::BeginTransform(PKSelectAreaBase* selection, const KxRect* rect, PKDoItemVectorLayer* undo, KxRect& out,
                              int type) {
  // An earlier pending transform is dropped first, so it is gone even when the new one fails to
  // begin. The new one is stored, and out written, only after Begin succeeds.
  m_pendingTransform.reset();
  auto transform = std::make_unique<PKVectorTransform>();
  transform->Initialize(m_dataBase);
  transform->SetLayer(GetLayer());
  KxRect area;
  if (!transform->Begin(m_dataBase, selection, rect, undo, area, type)) return false;
  m_pendingTransform = std::move(transform);
  out = area;
  return true;
}

bool PKVector::DrawTransformPreview(const KxPoint source[4], const KxPoint destination[4], bool changeWidth,
                                    KxRect& out) {
  PKVectorTransform* transform = m_pendingTransform.get();
  KxRect area;
  if (!transform || !transform->Apply(source, destination, area, changeWidth)) return false;
  // The whole area from the layer's strokes; the old place shows only the
  // strokes that stay; the mapped strokes go over both.
  DrawIntoPicture(m_dataBase, area, 1);
  KxRect old;
  // The first pass also painted the selected strokes at their old place, because the data base
  // keeps them until the commit. This pass clears that place again.
  if (transform->GetOldAreaRect(area, old)) DrawIntoPicture(transform->Remaining(), old, 1);
  // No clearing here, or the strokes just drawn beneath would be lost.
  DrawIntoPicture(transform->Transformed(), area, 0);
  out = area;
  return true;
}

void PKVector::EndTransform(bool commit, KxRect& out) {
  // Moving the transform into a local ends the pending state on every path, a failed commit
  // included. In that case, or when nothing was pending, out stays untouched.
  std::unique_ptr<PKVectorTransform> transform = std::move(m_pendingTransform);
  if (!transform) return;
  KxRect area;
  PKLayer* layer = GetLayer();
  if (commit) {
    if (!transform->Commit(m_dataBase, layer ? layer->GetId() : 0, area)) return;
  } else {
    transform->GetAffectedPixelRect(area);
  }
  // After a commit this shows the changed strokes; after a cancel it paints the unchanged ones
  // over the preview.
  DrawIntoPicture(m_dataBase, area, 1);
  out = area;
}

// Draws only the mapped strokes, over what the target already holds. True means that a transform
// is pending, not that a stroke fell inside clip.
bool PKVector::DrawPendingTransform(KxVOffscreen* target, const KxRect& clip) {
  PKLayer* layer = GetLayer();
  if (!m_pendingTransform || !target || !layer) return false;
  DrawDataBase(m_pendingTransform->Transformed(), target, InitDrawRequest(layer->GetPosition(), clip, nullptr, 0, false));
  return true;
}

// Clears clip in the target before drawing, and answers true even when no stroke lies there.
bool PKVector::DrawStrokesInto(KxVOffscreen* target, const KxRect& clip) {
  PKLayer* layer = GetLayer();
  if (!target || !layer) return false;
  DrawDataBase(m_dataBase, target, InitDrawRequest(layer->GetPosition(), clip, nullptr, 1, false));
  return true;
}

}  // namespace PKTOOL
