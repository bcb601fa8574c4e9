#include "PKToolPreview.h"

#include "KxLength.h"
#include "PKDocWindow.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kPageWindowKind = 2;
}

int GetToolSizeForPreview(const KxLength* size, int unzoomed) {
  if (!size) return 0;
  auto* window = dynamic_cast<PKPageWindow*>(GetFirstDocWindow(kPageWindowKind));
  if (!window) return int(size->GetAs(KxLength::kUnitMillimeter));
  PKPageEditView& view = window->GetView();
  double inches = size->GetAs(KxLength::kUnitInch);
  if (!unzoomed) inches *= view.GetZoomScale();
  return view.InchToPixel(inches);
}

int IsVectorLayerCurrent() {
  PKPageEditView* view = GetActivePageEditView();
  const PKLayer* layer = view ? view->GetCurrentLayer() : nullptr;
  return layer && layer->GetTypeCode() == kLayerVector ? 1 : 0;
}

}  // namespace PKTOOL
