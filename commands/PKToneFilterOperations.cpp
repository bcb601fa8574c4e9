/*
 * Computes tone changes of the current layer from the page's backup of it, so that a new preview
 * replaces the last one instead of adding to it. FindTarget collects the view, layer, image and
 * backup, and an operation that gets no target does nothing. The plain Apply functions draw a
 * preview; the forms with undo run the same functions inside a raster change step. Inversion
 * stands apart: it does not use FindTarget and works through InvertLayerImage.
 */
#include "PKCurrentLayerFilters.h"

#include <algorithm>

#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKBitmapLayerBackup.h"
#include "PKCommandStrings.h"
#include "PKFiltersModule.h"
#include "PKInvertLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPixelFilterEngine.h"
#include "PKRasterChangeStep.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kFilterHistoryName = 17001;  // "滤镜"
constexpr uint32_t kInvertName = 15406;         // "阶调翻转"

// The current layer of the page's edit view with its image, and the page's
// backup of it (taken now when the backup holds another layer).
struct Target {
  PKPageEditViewBase* view = nullptr;
  PKLayer* layer = nullptr;
  KxVOffscreen* image = nullptr;
  KxVOffscreen* backup = nullptr;
  // Needs a non-null image, so call it only after FindTarget returned true.
  KxRect Whole() const { return KxRect(0, 0, image->GetWidth(), image->GetHeight()); }
};

bool FindTarget(PKPageDocument* page, Target& t) {
  if (!page) return false;
  t.view = PKPageDocument::FindPageEditView(page);
  // The layer list of the edit view comes first; the page's active list serves when there is no
  // view or the view has no list.
  PKLayerArray* list = t.view && t.view->GetLayerArray() ? t.view->GetLayerArray() : page->GetActiveLayerArray();
  t.layer = list ? list->GetCurrentLayer() : nullptr;
  t.image = t.layer ? t.layer->GetImage() : nullptr;
  PKBitmapLayerBackup* backup = page->GetLayerBackup();
  if (!t.image || !backup || !PKBitmapLayerBackup::Accepts(t.layer)) return false;
  // A backup of the same layer is kept as it is, even if the layer has changed since. Taking it
  // again during a preview would make the previewed pixels the new starting point.
  if (backup->GetLayerId() != t.layer->GetId() || !backup->GetImage()) page->BackupLayer(t.layer);
  // The engine reads the backup only; it is never written here.
  t.backup = const_cast<KxVOffscreen*>(backup->GetImage());
  // Backup and image are combined pixel by pixel, so a difference in size or bit depth ends the
  // operation.
  if (!t.backup || t.backup->GetWidth() != t.image->GetWidth() || t.backup->GetHeight() != t.image->GetHeight() ||
      t.backup->GetBitCount() != t.image->GetBitCount())
    return false;
  return true;
}

// The engine works on the target layer of the page's edit view, so that the
// page's selection narrows the change.
void Bind(PKPixelFilterEngine& engine, const Target& t) {
  engine.BindTarget(1);
  engine.view = t.view;
  engine.layer = t.layer;
}

void Restore(const Target& t) {
  t.image->CopyAll(t.backup);
  t.image->Optimize();
}

// One table from the block by build, applied from the backup over the whole layer.
template <class Build>
void ApplyTable(PKPageDocument* page, const _ADJUSTPARAM& block, Build build) {
  Target t;
  if (!FindTarget(page, t)) return;
  KxWaitCursor wait;
  PKPixelFilterEngine engine(block);
  Bind(engine, t);
  // One output value for each of the 256 values of an 8-bit channel.
  uint8_t table[256];
  build(engine, table);
  engine.ApplyTable(t.image, t.Whole(), t.backup, table);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
}

// The shape of every operation with undo: one step over the whole layer,
// kept when the layer changed. A run that fails puts the backup back first.
template <class Apply>
int WithUndo(PKPageDocument* page, uint32_t nameId, int alreadyApplied, Apply apply) {
  Target t;
  if (!FindTarget(page, t)) return 0;
  KxWaitCursor wait;
  KxString name;
  LoadCommandString(name, nameId);
  PKRasterChangeStep step(page, t.layer, kFilterHistoryName, name.GetStr());
  // When the preview has already drawn the result, only the undo step is still to be stored.
  // Otherwise apply finds the target again itself and gets the same layer and backup.
  if (!alreadyApplied) {
    try {
      apply();
    } catch (...) {
      // The pixels are put back and the views repainted before the exception goes on, so a
      // half-drawn result does not stay visible. The step is left uncommitted.
      Restore(t);
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
      throw;
    }
  }
  const int stored = step.Commit(t.Whole(), t.view);
  if (stored) t.layer->PushModify();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
  return stored;
}

}  // namespace

int CountCurrentLayerHistogram(PKPageDocument* page, uint32_t* counts) {
  Target t;
  if (!FindTarget(page, t)) return 0;
  // Counts the backup and not the image, so the histogram does not shift while a preview is shown.
  CountHistogram(t.backup, counts, t.Whole());
  return 1;
}

int AutoBrightnessContrastOfCurrentLayer(PKPageDocument* page, int32_t* brightness, int32_t* contrast) {
  Target t;
  if (!FindTarget(page, t)) return 0;
  // A default block is enough and Bind is not called, because this only measures the whole backup
  // and draws nothing.
  PKPixelFilterEngine engine{_ADJUSTPARAM()};
  return engine.AutoBrightnessContrast(t.backup, t.Whole(), brightness, contrast);
}

void RestoreCurrentLayerFromBackup(PKPageDocument* page) {
  Target t;
  if (!FindTarget(page, t)) return;
  KxWaitCursor wait;
  Restore(t);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
}

void ApplyToneTableToCurrentLayer(PKPageDocument* page, const _ADJUSTPARAM& block) {
  Target t;
  if (!FindTarget(page, t)) return;
  KxWaitCursor wait;
  // Starts from the backup's pixels, so whatever the engine leaves out because of the page's
  // selection shows its original content.
  Restore(t);
  PKPixelFilterEngine engine(block);
  Bind(engine, t);
  uint8_t table[256];
  engine.MakeBrightnessContrastTable(table);
  engine.ApplyTable(t.image, t.Whole(), t.backup, table);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
}

void ApplyLevelsToCurrentLayer(PKPageDocument* page, const _ADJUSTPARAM& block) {
  ApplyTable(page, block, [](PKPixelFilterEngine& e, uint8_t* table) { e.MakeLevelsTable(table); });
}

void ApplyThresholdToCurrentLayer(PKPageDocument* page, int kind, int threshold) {
  // Kind 0 is a plain threshold, 1 an ordered dither and 2 error diffusion; other values leave the
  // layer alone.
  if (kind < 0 || kind > 2) return;
  Target t;
  if (!FindTarget(page, t)) return;
  KxWaitCursor wait;
  _ADJUSTPARAM block;
  // A recorded or typed threshold beyond the table's last entry means "all of it".
  block.threshold = std::min(threshold, 255);
  PKPixelFilterEngine engine(block);
  Bind(engine, t);
  if (kind == 0) {
    uint8_t table[256];
    engine.MakeThresholdTable(table);
    engine.ApplyTable(t.image, t.Whole(), t.backup, table);
  } else if (kind == 1) {
    engine.OrderedDither(t.image, t.Whole(), t.backup);
  } else {
    // ErrorDiffuse is handed the layer image and not the backup, so the backup is copied in first.
    // Without this a second run would diffuse pixels that are already diffused.
    Restore(t);
    engine.ErrorDiffuse(t.image, nullptr);
  }
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
}

void ApplyPosterizeToCurrentLayer(PKPageDocument* page, int levelCount) {
  _ADJUSTPARAM block;
  // A count of 1 is raised to 2 and one of 50 is lowered to 20.
  block.levelsCount = std::clamp(levelCount, 2, 20);
  ApplyTable(page, block, [](PKPixelFilterEngine& e, uint8_t* table) { e.MakePosterizeTable(table); });
}

int ApplyToneTableWithUndo(PKPageDocument* page, const _ADJUSTPARAM& block, int alreadyApplied, uint32_t nameId) {
  // The caller chooses the history name here, while the three functions below use fixed ones.
  return WithUndo(page, nameId, alreadyApplied, [&] { ApplyToneTableToCurrentLayer(page, block); });
}

int ApplyLevelsWithUndo(PKPageDocument* page, const _ADJUSTPARAM& block, int alreadyApplied) {
  return WithUndo(page, kToneNameLevels, alreadyApplied, [&] { ApplyLevelsToCurrentLayer(page, block); });
}

int ApplyThresholdWithUndo(PKPageDocument* page, int kind, int threshold, int alreadyApplied) {
  return WithUndo(page, kToneNameThreshold, alreadyApplied,
                  [&] { ApplyThresholdToCurrentLayer(page, kind, threshold); });
}

int ApplyPosterizeWithUndo(PKPageDocument* page, int levelCount, int alreadyApplied) {
  return WithUndo(page, kToneNamePosterize, alreadyApplied, [&] { ApplyPosterizeToCurrentLayer(page, levelCount); });
}

// ---- Tone inversion ----

int InvertCurrentLayer(PKPageDocument* page) {
  PKLayer* layer = page ? page->GetCurrentLayer() : nullptr;
  if (!layer || !layer->GetImage() || !PKBitmapLayerBackup::Accepts(layer)) return 0;
  KxString name;
  LoadFiltersString(name, kInvertName);
  PKRasterChangeStep step(page, layer, kFilterHistoryName, name.GetStr());
  const KxRect area = InvertLayerImage(page, layer);
  // Nothing was inverted, so the step is dropped uncommitted and the views are not repainted.
  if (area.IsRectEmpty()) return 0;
  // Only the inverted area goes into the step, not the whole layer as in WithUndo. The layer is
  // marked modified only when the step was stored, but from here on the result is 1 either way.
  if (step.Commit(area, PKPageDocument::FindPageEditView(page))) layer->MarkModified();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate);
  return 1;
}

}  // namespace PKTOOL
