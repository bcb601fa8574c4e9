/*
 * Turns a click into a fill of the current layer. OnButtonDown settles the colour and opens the
 * undo item, then FillAt chooses between the wand and SeedFillLayer and reports the painted area.
 * An empty area or an exception sends control to DropFailedFill instead of closing the item. The
 * filling is worked out in layer pixels, and only the result is turned into page coordinates.
 */
#include "PKFillTool.h"

#include <memory>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKBitmapFolderLayer.h"
#include "PKBitmapLayerBackup.h"
#include "PKBrushTool.h"
#include "PKDoItemBitmapLayer.h"
#include "PKFillParam.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageWindowHost.h"
#include "PKSelectArea.h"
#include "PKSelectWand.h"
#include "PKServices.h"
#include "PKToolEvent.h"
#include "PKToolPaletteProvider.h"
#include "PKUndoManager.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

int GapPixels(double mm, double resolution) {
  return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(resolution);
}

// A layer that can carry rulers and shows its panel borders bounds the fill by them.
int HasVisibleFrameLine(PKLayer* layer, PKLayerArray* array) {
  // A layer of another class, a missing array or a layer that cannot hold rulers answers 0, and so
  // does a ruler that is hidden.
  auto* holder = dynamic_cast<PKBitmapFolderLayer*>(layer);
  if (!holder || !array || !layer->CanHoldRulers()) return 0;
  PKLayer* ruler = holder->FindFrameLineRuler(array);
  return ruler && ruler->IsVisible() ? 1 : 0;
}

}  // namespace

PKFillTool::PKFillTool() : PKDrawTool(0) { cursorId = kCursor; }

PKFillTool::~PKFillTool() = default;

PKFillParam* PKFillTool::Params() { return dynamic_cast<PKFillParam*>(GetParam()); }

int PKFillTool::CanStart() {
  PKLayer* layer = GetCurrentLayer();
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective()) return 0;
  return LayerTypeHas(layer->GetTypeCode(), kColFillTool) ? 1 : 0;
}

int PKFillTool::OnToolCommand(int command) {
  PKFillParam* p = Params();
  if (command == kCmdToggleAllLayers) {
    if (p) p->flood.allLayers = p->flood.allLayers ? 0 : 1;
  } else if (command == kCmdToggleCloseGap && p && (p->flood.flags & PKFloodParam::kCloseGap)) {
    // The toggle is reached only when the record carries kCloseGap; without that flag the command
    // falls through and answers 1, as an unknown one does.
    p->flood.closeGapOn = p->flood.closeGapOn ? 0 : 1;
  } else {
    return 1;
  }
  if (PKToolPaletteProvider* palettes = pkServices().toolPalettes) palettes->RefreshOptionViews();
  return 0;
}

void PKFillTool::OnButtonDown(PKToolEvent* event) {
  PKLayer* layer = GetCurrentLayer();
  PKPageDocument* page = GetPage();
  if (layer && page && layer->IsDrawable() && layer->GetTypeCode() != kLayerRuler) {
    const KxPoint point(event->pageX, event->pageY);
    PKSelectArea* area = GetSelectArea();
    // A missing or empty selection limits nothing; a press outside one that holds an area skips
    // the fill but still reaches the base handler.
    const bool outside = area && !area->IsEmpty() && !area->IsPointSelected(point.x, point.y);
    PKFillParam* p = Params();
    if (!outside && p) {
      uint32_t color = p->color.ScaleAlpha(event->color, GetLayerDrawFlags(layer));
      const KxVOffscreen* image = layer->GetImage();
      // On an 8-bit image any fully opaque colour is painted as opaque black: 0xFFFF0000 becomes
      // 0xFF000000. A colour whose alpha is below 0xff stays as it is.
      if (image && image->GetBitCount() == 8 && (color >> 24) == 0xff) color = 0xFF000000u;
      BeginDraw();
      KxRect changed(0, 0, 0, 0);
      try {
        if (!FillAt(point, color, changed)) changed = KxRect(0, 0, 0, 0);
      } catch (...) {
        // An exception counts as a failed fill. The rectangle is emptied because FillAt may
        // already have written to it.
        changed = KxRect(0, 0, 0, 0);
      }
      if (!changed.IsRectEmpty()) {
        AddChangedRect(changed);
        FinishPendingDraw(0);
        layer->MarkModified();
      } else {
        DropFailedFill(layer);
      }
    }
  }
  PKTool::OnButtonDown(event);
}

void PKFillTool::DropFailedFill(PKLayer* layer) {
  // The item is deleted first, and the undo manager's pointer to the pending draw is cleared as
  // well, so that neither side goes on with an item that is gone.
  delete rasterItem;
  rasterItem = nullptr;
  itemOpen = 0;
  deferred = false;
  if (PKUndoManager* undo = pendingUndo) {
    pendingUndo = nullptr;
    undo->SetPendingDraw(nullptr);
  }
  FreePendingContext();
  PKPageDocument* page = GetPage();
  PKBitmapLayerBackup* backup = page ? page->GetLayerBackup() : nullptr;
  KxVOffscreen* image = layer->GetImage();
  // The backup is used only when it belongs to this layer and matches its image in resolution,
  // size and bit depth; otherwise the image is left alone.
  const KxVOffscreen* before = backup && backup->GetLayerId() == layer->GetId() ? backup->GetImage() : nullptr;
  if (!before || !image || before->GetResolution() != image->GetResolution() ||
      before->GetWidth() != image->GetWidth() || before->GetHeight() != image->GetHeight() ||
      before->GetBitCount() != image->GetBitCount())
    return;
  image->CopyAll(const_cast<KxVOffscreen*>(before));
  image->Optimize();
}

int PKFillTool::FillAt(KxPoint pagePoint, uint32_t color, KxRect& out) {
  out = KxRect(0, 0, 0, 0);
  KxWaitCursor wait;
  PKLayer* layer = GetCurrentLayer();
  PKPageDocument* page = GetPage();
  PKPageEditView* v = GetView();
  PKFillParam* p = Params();
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image || !page || !v || !p) return 0;

  const int depth = image->GetBitCount();
  uint32_t pixel = 0, level = 0;
  int dither = 0, level17 = 0;
  ResolveDrawColor(depth, color, pixel, level, dither, level17);

  const double res = image->GetResolution();
  const int gap = p->flood.closeGapOn ? GapPixels(p->flood.closeGap, res) : 0;
  // The percentage is scaled to 0..255 in whole numbers, so 10 gives 25. Below 8 bits per pixel
  // the margin is ignored.
  const int margin = p->flood.colorMargin * 255 / 100;
  const bool marginCounts = margin > 0 && depth >= 8;
  int all = p->flood.allLayers ? 1 : 0;
  // Holding Ctrl inverts the stored setting for this click only; the record is not changed.
  if (pkGetPageWindowHost()->IsKeyDown(VK_CONTROL)) all = !all;
  const bool isMask = layer->GetTypeCode() == kLayerMask;
  PKLayerArray* array = v->GetLayerArray();

  // The page canvas in the layer's grid, and the seed there.
  const KxPoint frame = v->GetFrameOrigin(res, 0);
  const KxPoint position = layer->GetPositionInLayerPixels();
  const KxSize size = v->GetCanvasSize(res, 0);
  // With the frame origin at (100, 100) and the layer at (30, 40), the canvas starts at (70, 60)
  // in the layer's pixels.
  const KxRect canvas(frame.x - position.x, frame.y - position.y, frame.x - position.x + size.cx,
                      frame.y - position.y + size.cy);
  const KxPoint seed = v->PageToLayerPoint(pagePoint.x, pagePoint.y, layer);

  const bool useWand =
      dither || (all && !isMask) || gap > 0 || marginCounts || HasVisibleFrameLine(layer, array);
  KxRect changed(0, 0, 0, 0);
  int painted = 0;
  bool plain = !useWand;
  if (useWand) {
    PKSelectWand wand(GetSelectArea(), page);
    PKLayer* reference = nullptr;
    if (all && !isMask) {
      reference = wand.CollectReferenceLayers(res);
      // When the only reference is the layer itself and nothing else asks for the wand, the plain
      // seed fill does the work.
      if (reference == layer && !dither && gap <= 0 && !marginCounts) plain = true;
    } else if (layer->GetTypeCode() == kLayerFolder) {
      reference = wand.CollectFolderLayers(layer, res);
    } else {
      reference = wand.SetTargetLayer(layer);
    }
    if (!plain) {
      if (!reference || !reference->GetImage()) return 0;
      // A reference other than the target lies on another grid, so it is shifted by the negated
      // layer position: a layer at (30, 40) gives (-30, -40).
      const KxPoint offset = reference == layer ? KxPoint(0, 0) : KxPoint(-position.x, -position.y);
      PKSelectWand::FillParams fp;
      fp.target = layer;
      fp.dithered = dither;
      fp.color = depth == 8 ? level : color;
      fp.colorByte = uint8_t(pixel);
      fp.density = level17;
      fp.offset = &offset;
      fp.seed = &seed;
      fp.bounds = &canvas;
      fp.gap = gap;
      fp.tolerance = marginCounts ? margin : 0;
      fp.changed = &changed;
      painted = wand.FillAt(fp);
    }
  }
  if (plain) painted = SeedFillLayer(layer, seed, color, canvas, changed);
  if (!painted || changed.IsRectEmpty()) return 0;
  if (!ChangedLayerToPage(layer, changed, out)) return 0;
  RedrawRect(out);
  return 1;
}

int PKFillTool::SeedFillLayer(PKLayer* layer, KxPoint seed, uint32_t color, const KxRect& canvas,
                              KxRect& changed) {
  KxVOffscreen* image = layer->GetImage();
  KxRect clip;
  // The fill is held to the part of the canvas that the image covers; with no overlap there is
  // nothing to paint.
  if (!clip.IntersectRect(canvas, KxRect(0, 0, image->GetWidth(), image->GetHeight()))) return 0;
  const double res = image->GetResolution() > 0 ? image->GetResolution() : 600.0;
  PKVectorDataBase empty;
  empty.Initialize();
  PKVectorDraw draw;
  draw.Initialize();
  const RECT bounds = clip;
  if (!draw.Begin(image, KxPoint(0, 0), res, res, &empty, GetSelectArea(), &bounds)) {
    draw.Terminate();
    return 0;
  }
  // The rectangle starts inverted, which reads as empty until SeedFill sets it. Terminate runs on
  // each way out from here, including the rethrow.
  RECT r{1, 1, 0, 0};
  bool drawn = false;
  try {
    drawn = draw.SeedFill(seed, color, &r);
  } catch (...) {
    draw.Terminate();
    throw;
  }
  draw.Terminate();
  if (!drawn) return 0;
  changed = KxRect(r);
  return changed.IsRectEmpty() ? 0 : 1;
}

}  // namespace PKTOOL
