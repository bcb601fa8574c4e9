/*
 * Replays a lasso or polygon selection: the recorded millimetre points become page pixels, select
 * a polygon bounded by the page frame, and may then be shrunk. Both steps share this one Execute;
 * the virtual Shape() supplies the record's shape and picks the undo name.
 */
#include "PKCommandToolSelectFree.h"

#include <vector>

#include "KxException.h"
#include "KxRect.h"
#include "KxWaitCursor.h"
#include "PKCommandContext.h"
#include "PKCommandSettingsDataToolSelectFree.h"
#include "PKCommandToolSelectPolyline.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"
#include "PKSelectionUndoStep.h"

namespace PKTOOL {

int32_t PKCommandToolSelectFree::Shape() const { return PKCommandSettingsDataToolSelect::kShapeLasso; }

int32_t PKCommandToolSelectPolyline::Shape() const { return PKCommandSettingsDataToolSelect::kShapePolygon; }

void PKCommandToolSelectFree::CreateSettingsRecord() {
  auto* record = new PKCommandSettingsDataToolSelectFree();
  record->shape = Shape();
  SetSettings(record);
}

int PKCommandToolSelectFree::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  auto* record = dynamic_cast<PKCommandSettingsDataToolSelectFree*>(GetSettings());
  if (!page || !record) return 0;
  KxWaitCursor wait;
  // Tested before the points, since a clear step needs none.
  if (record->mode == PKCommandSettingsDataToolSelect::kModeClear) return ClearSelection(page);
  // Nothing to select: a failure the playback does not announce.
  if (record->points.empty()) throw KxException(0, 0);

  PKLayerCommandScope scope(*this, context, page);
  // Stands ahead of the selection and commits after the shrink, so one undo takes back both.
  PKSelectionUndoStep step(page, Shape() == PKCommandSettingsDataToolSelect::kShapePolygon ? 5022 : 5023);
  std::vector<KxPoint> points;
  points.reserve(record->points.size());
  for (const auto& p : record->points) points.emplace_back(ToPagePixels(*page, p.x), ToPagePixels(*page, p.y));
  // The page, or the opened panel.
  const KxRect pageRect = page->GetFrameRect();
  // With a shrink mode the recorded combine mode is not used: the shape replaces the selection, so
  // the shrink works on this shape alone.
  const int mode = record->shrinkMode ? PKSelectArea::kModeNew : record->mode;
  page->GetSelectArea()->SelectPolygon(points.data(), static_cast<int>(points.size()), &pageRect, mode);
  ApplyShrinkMode(page, *record);
  step.Commit();
  Refresh(page);
  return 1;
}

}  // namespace PKTOOL
