// The free transform of selected content: the selection and the raster
// target layers are redrawn through the transform's current quadrilateral,
// always from the state they had when the transform began.
#include "PKSelectArea.h"

#include <algorithm>
#include <cmath>

#include "KxAlert.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKAppHost.h"
#include "PKPageServices.h"
#include "PKTransformPaletteHost.h"
#include "PKBitmapLayerBackup.h"
#include "PKDocumentStrings.h"
#include "PKDoItemLayerImage.h"
#include "PKDoItemMulti.h"
#include "PKImageTransformer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKQuadMap.h"
#include "PKSelectPlane.h"
#include "PKSelectTransformJob.h"
#include "PKSelectVectorEngine.h"
#include "PKServices.h"
#include "PKTransform.h"

namespace PKTOOL {

PKTransformPaletteHost* pkGetTransformPaletteHost() { return pkServices().transformPalette; }

namespace {

constexpr uint32_t kAlertNothingToTransform = 0x8000085D;
// The transform palette's caption: "移动与变形".
constexpr uint32_t kStringTransformPalette = 7600;
constexpr uint32_t kStringImageImport = 7611;  // "图像的导入"
constexpr uint32_t kStringLineToneImport = 7612;  // "图像的2DRX导入"
constexpr uint32_t kStrTransform = 17104;

KxRect Clip(const KxRect& r, const KxRect& to) {
  KxRect out;
  if (!out.IntersectRect(r, to)) return KxRect();
  return out;
}

// The smallest and largest corner coordinates, right and bottom inclusive.
KxRect QuadExtent(const KxPoint* q) {
  return KxRect(std::min({q[0].x, q[1].x, q[2].x, q[3].x}), std::min({q[0].y, q[1].y, q[2].y, q[3].y}),
                std::max({q[0].x, q[1].x, q[2].x, q[3].x}), std::max({q[0].y, q[1].y, q[2].y, q[3].y}));
}

// An axis-parallel rectangle, also after a quarter turn.
bool IsUprightRect(const KxPoint* k) {
  const bool straight = k[0].x == k[1].x && k[2].x == k[3].x && k[0].y == k[3].y && k[1].y == k[2].y;
  const bool turned = k[0].y == k[1].y && k[2].y == k[3].y && k[0].x == k[3].x && k[1].x == k[2].x;
  return straight || turned;
}

bool IsVectorLayer(const PKLayer* layer) { return layer && layer->GetTypeCode() == kLayerVector; }

// The targets of a transform, from the top: selected, visible, unlocked
// layers of editable kinds that keep an image.
void CollectTargets(PKPageDocument* page, KxTArray<PKLayer*>& out) {
  KxTArray<PKLayer*> editable;
  PKLayerArray* layers = page ? page->GetActiveLayerArray() : nullptr;
  if (!layers) return;
  layers->CollectEditableSelectedLayers(editable);
  for (int i = 0; i < editable.GetSize(); ++i)
    if (PKBitmapLayerBackup::Accepts(editable[i]) && editable[i]->GetImage()) out.Add(editable[i]);
}

// The application's vector transform setting (0, 1, 2) as the mode the
// transform works in: 0 strokes transformed within the selection, 2 also
// widening the content to the strokes taken, 3 the strokes drawn into the
// layer's picture for the floating preview.
int VectorMode() {
  switch (pkGetAppHost()->GetVectorTransformMode()) {
    case 1: return 2;
    case 2: return 3;
    default: return 0;
  }
}

// A point in page pixels at the base resolution in layer's own pixels.
KxPoint PageToLayerPixels(const PKLayer* layer, const PKPageInfo* info, KxPoint p) {
  const double base = info ? info->GetBaseResolution() : 0;
  const KxVOffscreen* image = layer->GetImage();
  const double s = base > 0 && image ? image->GetResolution() / base : 1.0;
  const KxPoint lp = layer->GetPositionInLayerPixels();
  return KxPoint(int(p.x * s) - lp.x, int(p.y * s) - lp.y);
}

}  // namespace

int PKSelectArea::GetTransformQuality() const {
  const int preference = pkGetAppHost()->GetTransformQuality();
  return preference ? preference : transformQuality;
}

double PKSelectArea::GridScale() const {
  KxVOffscreen* image = GetImage();
  const PKPageInfo* info = m_current ? m_current->GetPageInfo() : nullptr;
  const double base = info ? info->GetBaseResolution() : 0;
  return image && base > 0 ? image->GetResolution() / base : 1.0;
}

KxPoint PKSelectArea::PageToGrid(KxPoint p) const {
  const double s = GridScale();
  const KxPoint origin = m_current ? m_current->GetPositionInLayerPixels() : KxPoint();
  return KxPoint(int(p.x * s) - origin.x, int(p.y * s) - origin.y);
}

KxRect PKSelectArea::GridToPage(const KxRect& r) const {
  const double s = GridScale();
  const KxPoint origin = m_current ? m_current->GetPositionInLayerPixels() : KxPoint();
  return KxRect(int((r.left + origin.x) / s), int((r.top + origin.y) / s), int((r.right + origin.x) / s),
                int((r.bottom + origin.y) / s));
}

KxRect PKSelectArea::LayerToGrid(const PKLayer* layer, const KxRect& r) const {
  const KxVOffscreen* image = GetImage();
  const KxVOffscreen* from = layer->GetImage();
  if (!image || !from || r.IsRectEmpty()) return KxRect();
  const double s = image->GetResolution() / from->GetResolution();
  const KxPoint lp = layer->GetPositionInLayerPixels(), sp = m_current->GetPositionInLayerPixels();
  return KxRect(int((r.left + lp.x) * s) - sp.x, int((r.top + lp.y) * s) - sp.y,
                int(std::ceil((r.right + lp.x) * s)) - sp.x, int(std::ceil((r.bottom + lp.y) * s)) - sp.y);
}

int PKSelectArea::BeginTransform(int mode, int redraw, int replay, const KxRect* rect) {
  KxVOffscreen* image = GetImage();
  if (!image || !GetWorkImage()) return 0;
  if (transformState == 1) return 1;
  PKPageEditViewBase* view = m_page ? PKPageDocument::FindPageEditView(m_page) : nullptr;
  KxTArray<PKLayer*> targets;
  CollectTargets(m_page, targets);

  // The selection as it was, for undo; taken before a temporary selection is made.
  auto selectionItem = std::make_unique<PKDoItemSelectArea>();
  selectionItem->SaveBefore(*this);

  KxRect content = m_bounds;
  if (content.IsRectEmpty()) {
    KxRect page;
    if (rect) {
      page = *rect;
    } else {
      for (int i = 0; i < targets.GetSize(); ++i) {
        const KxRect r = targets[i]->GetContentRect();
        if (r.IsRectEmpty()) continue;
        if (page.IsRectEmpty())
          page = r;
        else
          page.UnionRect(page, r);
      }
    }
    const PKPageInfo* info = m_page ? m_page->GetPageInfo() : nullptr;
    if (info && info->GetPagePixelWidth() > 0)
      page = Clip(page, KxRect(0, 0, info->GetPagePixelWidth(), info->GetPagePixelHeight()));
    else
      page = Clip(page, KxRect(0, 0, page.right, page.bottom));
    if (page.IsRectEmpty()) {
      ClearUndoHook();
      KxAlert alert;
      alert.SetAlertID(kAlertNothingToTransform, 0);
      alert.doAlert(nullptr);
      return 0;
    }
    content = m_page ? m_page->PageRectToLayer(page, m_current) : page;
    content = Clip(content, image->GetRect());
    temporarySelection = 1;
    image->RectFill(content, 0, 0xFF000000u);
    ComputeBounds(&content);
    selectAll = 0;
    content = m_bounds;
  }

  auto job = std::make_unique<TransformJob>();
  // Vector targets hand the selected strokes to a pending transform of
  // their own; in mode 2 the content grows to the strokes taken.
  vectorExtent = 0;
  const int vectorMode = VectorMode();
  PKSelectVectorEngine* engine = pkServices().selectVectorEngine;
  const PKPageInfo* info = m_page ? m_page->GetPageInfo() : nullptr;
  for (int i = 0; i < targets.GetSize(); ++i) {
    PKLayer* layer = targets[i];
    if (!IsVectorLayer(layer)) continue;
    KxRect found;
    const KxRect page = info ? KxRect(0, 0, info->GetPagePixelWidth(), info->GetPagePixelHeight()) : KxRect();
    const KxRect pagePixels = info ? m_page->PageRectToLayer(page, layer) : layer->GetImage()->GetRect();
    std::unique_ptr<PKDoItem> item = engine ? engine->BeginTransform(layer, this, pagePixels, found) : nullptr;
    if (!item) continue;
    if (vectorMode == 2) {
      vectorExtent = 1;
      content.UnionRect(content, Clip(LayerToGrid(layer, found), image->GetRect()));
    }
    layer->MarkModified();
    TransformJob::VectorTarget target;
    target.layer = layer;
    target.item = std::move(item);
    target.taken = found;
    job->vectors.push_back(std::move(target));
  }
  // Each raster target's content as it is now: every redraw starts from it.
  for (int i = 0; i < targets.GetSize(); ++i) {
    if (IsVectorLayer(targets[i])) continue;
    TransformJob::Original original;
    original.layer = targets[i];
    original.image.reset(targets[i]->GetImage()->CreateAndCopyAll());
    job->originals.push_back(std::move(original));
  }

  transformState = 1;
  KxVOffscreen* work = GetWorkImage();
  m_work->SetPosition(m_current->GetPosition().x, m_current->GetPosition().y);
  work->CopyAll(image);
  m_workBounds = KxRect();
  ComputeBounds(&content);

  if (!m_transform) m_transform = std::make_unique<PKTransform>();
  m_transform->mode = mode;
  m_transform->Reset(GridToPage(content));
  m_transform->floating = 1;
  // The transform palette shows the transform in numbers, and for a read
  // image being placed its layer (or line-and-tone) settings and filters; a
  // layer of the page converted into line and tone gets the line-and-tone
  // settings too. A replay runs without it, and so does a placement over a
  // layer that is there already (a template or a conversion made again: the
  // property palette hosts it).
  PKImageTransformer* placing = m_page ? m_page->GetTransformer() : nullptr;
  const bool plainImport = placing && !placing->targetLayer && (placing->kind == 0 || placing->kind == 3);
  const bool lineToneImport = placing && !placing->targetLayer && (placing->kind == 1 || placing->kind == 2);
  if (!replay && (!placing || plainImport || lineToneImport))
    if (PKTransformPaletteHost* palette = pkGetTransformPaletteHost())
      palette->OpenTransformPalette(this, m_page,
                                    lineToneImport ? kStringLineToneImport
                                    : placing      ? kStringImageImport
                                                   : kStringTransformPalette);

  // At preview quality the page is shown once as a floating picture that
  // follows the frame; the targets lose their selected content meanwhile.
  if (GetTransformQuality() == 1) {
    const bool dim = temporarySelection != 1 && !(!job->vectors.empty() && vectorMode == 2);
    MakeTransformPreview(dim ? 1 : 0);
    // The vector targets' pictures lose the taken content too, kept to be
    // put back when the transform is abandoned.
    const KxRect taken = m_bounds;
    for (TransformJob::VectorTarget& v : job->vectors) {
      KxVOffscreen* picture = v.layer->GetImage();
      if (!picture) continue;
      v.picture.reset(picture->CreateAndCopyAll());
      const KxRect inLayer =
          m_page ? m_page->PageRectToLayer(m_page->LayerRectToPage(taken, m_current), v.layer) : taken;
      v.erased = Clip(inLayer, picture->GetRect());
      if (vectorMode == 3)
        engine->DrawStrokesLeft(v.layer, v.erased);
      else
        EraseSelected(v.layer, picture);
    }
    for (const TransformJob::Original& o : job->originals) EraseSelected(o.layer, o.layer->GetImage());
  }
  for (const TransformJob::Original& o : job->originals) o.layer->MarkModified();
  job->selectionItem = std::move(selectionItem);
  m_job = std::move(job);
  UpdateTransformRecord();
  if (redraw && view) view->Update(1, 0);
  return 1;
}

void PKSelectArea::UpdateTransformRecord() {
  PKSelectTransformRecord record;
  if (transformState == 1 && m_transform) {
    record.active = 1;
    for (int i = 0; i < 4; ++i) record.corners[i] = m_transform->quad[i];
    record.centre = KxPointD(m_transform->reference.x, m_transform->reference.y);
  }
  // The inverse mapping stays the identity: a view makes its own (ViewInverseRecord).
  transform = record;
}

int PKSelectArea::TransformMask() {
  if (!m_transform) return 0;
  UpdateTransformRecord();
  KxVOffscreen* image = GetImage();
  KxVOffscreen* work = GetWorkImage();
  if (!image || !work) return 0;
  KxPoint k[4], s[4];
  for (int i = 0; i < 4; ++i) {
    k[i] = PageToGrid(m_transform->quad[i]);
    s[i] = PageToGrid(m_transform->initialQuad[i]);
  }
  int w = m_bounds.Width(), h = m_bounds.Height();
  if (vectorExtent) {
    const KxRect e = QuadExtent(s);
    w = e.Width();
    h = e.Height();
  }
  work->DestroyAllBlock();
  m_workBounds = KxRect();
  // The views' outlines of the mask as it was are out of date: each builds
  // its outline again the next time it draws one.
  if (m_page) pkGetPageServices()->SetSelectionDisplayMode(m_page, 0, 0);

  if ((IsRectFullySelected() == 1 || selectAll == 1) && vectorExtent == 0 && IsUprightRect(k)) {
    const KxRect r = QuadExtent(k);
    work->RectFill(r, 0, 0xFF000000u);
    ComputeBounds(&r);
    return 1;
  }
  // A quad without area holds no pixel: the reshaped selection is empty.
  if (IsDegenerateQuad(k)) return 1;

  _QUADMAPINFO map;
  SetQuadMapInfo(&map, k);
  const PKQuadPerspective perspective(k);
  const KxRect area = Clip(KxRect(map.bounds.left, map.bounds.top, map.bounds.right + 1, map.bounds.bottom + 1),
                           work->GetRect());
  if (area.IsRectEmpty()) return 1;
  PKSelectPlane source(m_bounds);
  source.Load(image, m_bounds);
  PKSelectPlane out(area);
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      double u, v;
      if (!MapPointInQuad(&map, x, y, &u, &v)) continue;
      if (m_transform->mode == 1) perspective.Apply(u, v);
      if (source.Get(s[0].x + int(w * u), s[0].y + int(h * v))) out.Span(y, x, x, 1);
    }
  }
  out.Store(work, area);
  ComputeBounds(&area);
  return 1;
}

void PKSelectArea::EraseSelected(PKLayer* layer, KxVOffscreen* target) {
  // Layer pixel (lx, ly) lies over selection pixel ((lx + lp.x) f - sp.x, ...).
  KxVOffscreen* image = GetImage();
  if (!image || m_bounds.IsRectEmpty()) return;
  const int f = std::max(1, int(std::lround(image->GetResolution() / target->GetResolution())));
  const KxPoint lp = layer->GetPositionInLayerPixels();
  const KxPoint sp = m_current->GetPositionInLayerPixels();
  PKSelectPlane plane(m_bounds);
  plane.Load(image, m_bounds);
  const int y0 = std::max(0, (m_bounds.top + sp.y) / f - lp.y);
  const int y1 = std::min(target->GetHeight(), (m_bounds.bottom - 1 + sp.y) / f - lp.y + 1);
  const int x0 = std::max(0, (m_bounds.left + sp.x) / f - lp.x);
  const int x1 = std::min(target->GetWidth(), (m_bounds.right - 1 + sp.x) / f - lp.x + 1);
  for (int ly = y0; ly < y1; ++ly) {
    const int sy = (ly + lp.y) * f - sp.y;
    int run = -1;
    for (int lx = x0; lx <= x1; ++lx) {
      const bool on = lx < x1 && plane.Get((lx + lp.x) * f - sp.x, sy);
      if (on && run < 0) run = lx;
      if (!on && run >= 0) {
        target->RectFill(KxRect(run, ly, lx, ly + 1), 1, 0);
        run = -1;
      }
    }
  }
}

int PKSelectArea::TransformLayer(PKLayer* layer, KxRect* changed, int preview) {
  if (changed) *changed = KxRect();
  if (!m_transform || !layer) return 0;
  KxVOffscreen* image = GetImage();
  KxVOffscreen* target = layer->GetImage();
  if (preview && GetTransformQuality() == 1) {
    if (!DrawTransformPreview(changed)) return 0;
    // A placed image shows its adjustments and output settings in the preview.
    if (PKImageTransformer* job = m_page ? m_page->GetTransformer() : nullptr; job && job->IsPlacing()) job->Render(0);
    return 1;
  }
  if (TransformJob::VectorTarget* v = m_job ? m_job->VectorOf(layer) : nullptr) {
    // The strokes follow the frame; corners in the layer's pixels.
    PKSelectVectorEngine* engine = pkServices().selectVectorEngine;
    const PKPageInfo* info = m_page ? m_page->GetPageInfo() : nullptr;
    KxPoint from[4], to[4];
    for (int i = 0; i < 4; ++i) {
      from[i] = PageToLayerPixels(layer, info, m_transform->initialQuad[i]);
      to[i] = PageToLayerPixels(layer, info, m_transform->quad[i]);
    }
    KxRect drawn;
    const int quality = pkGetAppHost()->GetVectorPreviewQuality();
    if (!engine || !engine->DrawTransformPreview(v->layer, from, to, quality, v->taken, drawn)) return 0;
    if (changed) *changed = drawn;
    layer->MarkModified();
    return 1;
  }
  KxVOffscreen* original = m_job ? m_job->OriginalOf(layer) : nullptr;
  if (!image || !target || !original || preview) return 0;
  const double ratio = image->GetResolution() / target->GetResolution();
  // A layer finer than the selection has no pixel grid the mapping steps over.
  if (ratio < 1.0) return 0;
  const int f = std::max(1, int(std::lround(ratio)));

  // Quads in page-wide selection-grid pixels, so that layer and mask pixels
  // follow by division and offset alone.
  const KxPoint sp = m_current->GetPositionInLayerPixels();
  ResampleArgs args;
  for (int i = 0; i < 4; ++i) {
    const KxPoint k = PageToGrid(m_transform->quad[i]), s = PageToGrid(m_transform->initialQuad[i]);
    args.targetQuad[i] = KxPoint(k.x + sp.x, k.y + sp.y);
    args.sourceQuad[i] = KxPoint(s.x + sp.x, s.y + sp.y);
  }
  KxRect content = m_bounds;
  if (vectorExtent) content = Clip(QuadExtent(args.sourceQuad), image->GetRect());
  args.width = content.Width();
  args.height = content.Height();

  target->CopyAll(original);
  EraseSelected(layer, target);
  if (IsDegenerateQuad(args.targetQuad)) {
    if (changed) *changed = target->GetRect();
    return 1;
  }
  _QUADMAPINFO map;
  SetQuadMapInfo(&map, args.targetQuad);
  KxRect grid = KxRect(map.bounds.left, map.bounds.top, map.bounds.right, map.bounds.bottom);
  const KxRect page(sp.x, sp.y, sp.x + image->GetWidth() - 1, sp.y + image->GetHeight() - 1);
  grid.left = std::max(grid.left, page.left);
  grid.top = std::max(grid.top, page.top);
  grid.right = std::min(grid.right, page.right);
  grid.bottom = std::min(grid.bottom, page.bottom);
  if (grid.left > grid.right || grid.top > grid.bottom) return 1;
  // Visit grid points on the layer's pixel grid.
  grid.left -= ((grid.left % f) + f) % f;
  grid.top -= ((grid.top % f) + f) % f;

  const KxPoint lp = layer->GetPositionInLayerPixels();
  args.target = target;
  args.source = original;
  args.left = grid.left;
  args.right = grid.right;
  args.top = grid.top;
  args.bottom = grid.bottom;
  args.step = f;
  args.dx = lp.x;
  args.dy = lp.y;
  args.mask = GetWorkImage();
  args.maskOrigin = KxPoint(m_work->GetPositionInLayerPixels().x, m_work->GetPositionInLayerPixels().y);
  args.mapping = &map;
  args.perspective = m_transform->mode == 1;
  args.blend = 1;
  KxRect drawn;
  args.changed = &drawn;
  ResampleQuad(args);
  if (changed) {
    // The erased content and the area drawn.
    KxRect r = Clip(KxRect((m_bounds.left + sp.x) / f - lp.x, (m_bounds.top + sp.y) / f - lp.y,
                           (m_bounds.right + sp.x + f - 1) / f - lp.x, (m_bounds.bottom + sp.y + f - 1) / f - lp.y),
                    target->GetRect());
    if (!drawn.IsRectEmpty()) {
      if (r.IsRectEmpty())
        r = drawn;
      else
        r.UnionRect(r, drawn);
    }
    *changed = r;
  }
  layer->MarkModified();
  return 1;
}

int PKSelectArea::EndTemporary(int commit) {
  if (transformState != 1) return 0;
  transformState = 0;
  vectorExtent = 0;
  std::unique_ptr<TransformJob> job = std::move(m_job);
  const bool moved = m_transform && m_transform->state != PKTransform::kUntouched;
  // A cancelled transform leaves every target layer as it was at the start.
  if (!commit && job)
    for (const TransformJob::Original& o : job->originals)
      if (KxVOffscreen* image = o.layer->GetImage()) image->CopyAll(o.image.get());
  if (commit) {
    // The selection's undo item keeps the pixels of the blocks reported to it:
    // both the old and the reshaped selection change here.
    KxRect touched = m_bounds;
    if (touched.IsRectEmpty())
      touched = m_workBounds;
    else if (!m_workBounds.IsRectEmpty())
      touched.UnionRect(touched, m_workBounds);
    Report(touched);
    GetImage()->CopyAll(GetWorkImage());
    m_current->SetPosition(m_work->GetPosition().x, m_work->GetPosition().y);
    if (m_transform && m_transform->state != PKTransform::kUntouched &&
        m_transform->state != PKTransform::kFlipped)
      selectAll = 0;
    m_bounds = KxRect();
    ComputeBounds(nullptr);
  }
  // The vector targets end their pending transforms: a commit moves the
  // strokes, and the pictures are drawn again from them.
  std::vector<std::unique_ptr<PKDoItem>> vectorItems;
  if (job) {
    PKSelectVectorEngine* engine = pkServices().selectVectorEngine;
    for (TransformJob::VectorTarget& v : job->vectors) {
      if (!commit && v.picture && v.layer->GetImage()) v.layer->GetImage()->CopyAll(v.picture.get());
      KxRect redrawn;
      const KxRect again = commit ? v.erased : KxRect();
      if (engine && engine->EndTransform(v.layer, commit != 0, again, redrawn))
        vectorItems.push_back(std::move(v.item));
    }
  }
  // The transform palette lets go of the transform and hides; the program
  // takes input again.
  if (PKTransformPaletteHost* palette = pkGetTransformPaletteHost()) palette->CloseTransformPalette();
  if (KxVOffscreen* work = GetWorkImage()) work->DestroyAllBlock();
  m_workBounds = KxRect();
  m_transform.reset();
  UpdateTransformRecord();
  if (temporarySelection == 1) {
    Clear(1);
    temporarySelection = 0;
  }
  // The change goes into the page's history as one entry: the moved
  // strokes, the selection and the redrawn layers' content. A temporary
  // selection leaves the selection as it was, yet its layers changed.
  if (job) {
    auto group = std::make_unique<PKDoItemMulti>();
    NameDoItem(*group, kStrTransform);
    for (std::unique_ptr<PKDoItem>& v : vectorItems) group->AddChild(v.release());
    const bool selectionChanged = job->selectionItem && job->selectionItem->SaveAfter(*this) != 0;
    if (selectionChanged) group->AddChild(job->selectionItem.release());
    if (commit && (selectionChanged || moved))
      for (TransformJob::Original& o : job->originals)
        if (o.image && o.layer->GetImage())
          group->AddChild(new PKDoItemLayerImage(m_page, o.layer, std::move(o.image)));
    if (m_page && group->HasChildren()) m_page->AddUndoItem(group.release(), PKPageDocument::FindPageEditView(m_page));
  }
  if (m_page) {
    if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(m_page)) view->Update(1, 0);
    // The navigator's overview is no page view: it is drawn again apart.
    if (PKPageServices* services = pkGetPageServices()) services->RedrawNavigator(m_page, KxRect());
  }
  return 1;
}

}  // namespace PKTOOL
