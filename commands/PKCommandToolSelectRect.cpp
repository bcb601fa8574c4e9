/*
 * Replays a rectangle or ellipse selection. The recorded corners go from millimetres to
 * base-resolution pixels and then to the selection layer's own grid, and the page frame is brought
 * into that grid too so that the two can be compared. The shape is selected, shrunk if the record
 * asks for it, and only then committed, so one undo takes back both. The ellipse step differs only
 * in its number and Shape().
 */
#include "PKCommandToolSelectRect.h"

#include <algorithm>

#include "KxRect.h"
#include "KxWaitCursor.h"
#include "PKCommandContext.h"
#include "PKCommandSettingsDataToolSelectRect.h"
#include "PKCommandToolSelectCircle.h"
#include "PKLayer.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKSelectArea.h"
#include "PKSelectionUndoStep.h"

namespace PKTOOL {

namespace {
// A point of the page in base-resolution pixels, in the selection layer's grid.
KxPoint ToSelectionGrid(const PKPageDocument& page, const PKLayer& selection, int x, int y) {
  const double base = page.GetPageInfo()->GetBaseResolution();
  // With base 100, a layer resolution of 50 and an origin x of 10, page x 300 becomes 300 * 0.5 -
  // 10 = 140. A resolution of 0 or less falls back to a scale of 1.
  const double scale = selection.GetResolution() > 0 ? selection.GetResolution() / base : 1.0;
  const KxPoint origin = selection.GetPositionInLayerPixels();
  return KxPoint(static_cast<int>(x * scale) - origin.x, static_cast<int>(y * scale) - origin.y);
}
}  // namespace

int32_t PKCommandToolSelectRect::Shape() const { return PKCommandSettingsDataToolSelect::kShapeRect; }

int32_t PKCommandToolSelectCircle::Shape() const { return PKCommandSettingsDataToolSelect::kShapeEllipse; }

void PKCommandToolSelectRect::CreateSettingsRecord() {
  auto* record = new PKCommandSettingsDataToolSelectRect();
  record->shape = Shape();
  SetSettings(record);
}

int PKCommandToolSelectRect::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  auto* record = dynamic_cast<PKCommandSettingsDataToolSelectRect*>(GetSettings());
  if (!page || !record) return 0;
  KxWaitCursor wait;
  if (record->mode == PKCommandSettingsDataToolSelect::kModeClear) return ClearSelection(page);
  PKSelectArea* area = page->GetSelectArea();
  PKLayer* selection = area->GetLayer();
  // The grid comes from this layer, so without it no coordinates can be worked out; a clear step
  // has already returned above.
  if (!selection) return 0;

  PKLayerCommandScope scope(*this, context, page);
  const bool ellipse = Shape() == PKCommandSettingsDataToolSelect::kShapeEllipse;
  PKSelectionUndoStep step(page, ellipse ? 5021 : 5020);

  // The page, or the opened panel, in the selection's grid.
  const KxRect frame = page->GetFrameRect();
  const KxPoint pageTopLeft = ToSelectionGrid(*page, *selection, frame.left, frame.top);
  const KxPoint pageBottomRight = ToSelectionGrid(*page, *selection, frame.right, frame.bottom);
  const KxRect pageRect(pageTopLeft.x, pageTopLeft.y, pageBottomRight.x, pageBottomRight.y);
  const KxPoint a = ToSelectionGrid(*page, *selection, ToPagePixels(*page, record->left), ToPagePixels(*page, record->top));
  const KxPoint b =
      ToSelectionGrid(*page, *selection, ToPagePixels(*page, record->right), ToPagePixels(*page, record->bottom));
  KxRect rect(a.x, a.y, b.x, b.y);
  // A shrink mode selects the shape as new, then narrows it.
  const int mode = record->shrinkMode ? PKSelectArea::kModeNew : record->mode;
  if (ellipse) {
    // The ellipse gets its whole rectangle with the page as a separate bound, because a cut
    // rectangle would give an ellipse of another shape.
    area->SelectEllipse(&rect, mode, &pageRect);
  } else {
    // A rectangle can simply be cut to the page: a left of -20 against a page left of 0 becomes 0.
    rect.left = std::max(rect.left, pageRect.left);
    rect.top = std::max(rect.top, pageRect.top);
    rect.right = std::min(rect.right, pageRect.right);
    rect.bottom = std::min(rect.bottom, pageRect.bottom);
    area->SelectRect(rect, mode);
  }
  ApplyShrinkMode(page, *record);
  step.Commit();
  Refresh(page);
  return 1;
}

}  // namespace PKTOOL
