// A page rendered into a new image: thumbnails, previews, plug-ins, materials,
// and the picture of its balloon frames for the balloon preview.
#include "PKPageDocument.h"

#include <algorithm>
#include <cmath>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKFramePreviewPainter.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKRulerLayer.h"
#include "PKTextGroupLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kWhite = 0xFFFFFFu;  // the paper under every preview
// No side of a balloon-frame picture is longer (a B4 spread at 1200 dpi is
// about 20000 pixels wide).
constexpr double kMaxFramePictureSide = 65536.0;

// A new 32-bit picture of empty paper, drawn on by draw; deleted when the
// drawing fails.
template <class Draw>
KxVOffscreen* NewPaperPicture(int width, int height, double resolution, Draw draw) {
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(32);
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  try {
    image->Create(kxGetVirtualMemory(), width, height, resolution);
    image->SetClearColor(kWhite);
    if (width > 0 && height > 0) image->RectFill(KxRect(0, 0, width, height), 0, kWhite);
    draw(image);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  return image;
}

// Rulers into the picture with its line width (the target's value, in
// millimetres) and colours, filled where the fill colour has alpha; the
// layer's own render settings are not touched.
void PaintRulers(PKRulerLayer& ruler, const PKFramePreviewTarget& target, int selectedOnly) {
  KxVOffscreen* image = target.picture;
  if (!image || !(target.baseResolution > 0.0) || !(target.resolution > 0.0) || (target.lineColour >> 24) == 0) return;
  const KxLength width(target.value, KxLength::kUnitMillimeter, target.resolution);
  // The page's origin in picture pixels.
  const int ox = target.ToPictureX(0), oy = target.ToPictureY(0);
  KxVOffscreenAutoLock lock(image, 1);
  if ((target.fillColour >> 24) != 0)
    ruler.RenderFilledAndOutlined(image, ox, oy, width, target.lineColour, target.fillColour, selectedOnly);
  else
    ruler.RenderOutlines(image, ox, oy, width, target.lineColour, selectedOnly, nullptr);
}

// Visible layers bottom first; the members of a group after the group, so
// balloons inside panels and folders are drawn too. Besides the layers that
// paint themselves: the selected outlines of ruler layers (a figure being
// registered as a balloon) and the whole frame of a balloon drawn from lines.
void PaintFrames(PKLayerArray& list, const PKFramePreviewTarget& target) {
  for (int i = 0; i < list.GetCount(); ++i) {
    PKLayer* layer = list.GetLayer(i);
    if (!layer || !layer->IsVisible()) continue;
    if (auto* painter = dynamic_cast<PKFramePreviewPainter*>(layer)) painter->DrawFramePreview(target);
    if (auto* ruler = dynamic_cast<PKRulerLayer*>(layer)) PaintRulers(*ruler, target, 1);
    if (auto* balloon = dynamic_cast<PKTextGroupLayer*>(layer); balloon && balloon->GetFrameKind() == PKTextGroupLayer::kRulerFrame)
      if (auto* frame = dynamic_cast<PKRulerLayer*>(balloon->GetFrameLayer(0))) PaintRulers(*frame, target, 0);
    if (PKLayerArray* members = layer->GetChildArray()) PaintFrames(*members, target);
  }
}
}  // namespace

KxVOffscreen* PKPageDocument::RenderPreview(double resolution, const KxRect* rect, int layerChoice, int selectionClip,
                                            int useActiveArray, int lastChoice) {
  // The resolution divides every size below; a page file or caller can hand
  // in anything, so only a finite positive value is accepted.
  const double base = m_pageInfo.GetBaseResolution();
  if (!(resolution > 0.0) || !(base > 0.0) || resolution > 1.0e5) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  int width = 0, height = 0;
  if (rect) {
    width = static_cast<int>(resolution * (rect->right - rect->left) / base);
    height = static_cast<int>(resolution * (rect->bottom - rect->top) / base);
  } else {
    width = m_pageInfo.GetPageWidth().GetAsPixel(resolution);
    height = m_pageInfo.GetPageHeight().GetAsPixel(resolution);
  }
  return NewPaperPicture(width, height, resolution, [&](KxVOffscreen* image) {
    PKRenderOptions options;
    options.pageRect = rect;
    options.layerFilter = layerChoice;
    options.selectionMode = selectionClip;
    options.arrayChoice = useActiveArray;
    options.viewChoice = lastChoice;
    RenderToOffscreen(image, options);
  });
}

KxVOffscreen* PKPageDocument::RenderFramePreview(double resolution, const KxRect& area, int option, double value,
                                                 uint32_t lineColour, uint32_t fillColour) {
  const double base = m_pageInfo.GetBaseResolution();
  if (!(resolution > 0.0) || !(base > 0.0) || resolution > 1.0e5 || area.IsRectEmpty())
    kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  // The picture's pixels are the area's corners mapped as the painters map them.
  const double width = std::max(1.0, std::round((double(area.right) - area.left) * resolution / base));
  const double height = std::max(1.0, std::round((double(area.bottom) - area.top) * resolution / base));
  if (width > kMaxFramePictureSide || height > kMaxFramePictureSide)
    kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  return NewPaperPicture(int(width), int(height), resolution, [&](KxVOffscreen* image) {
    PKFramePreviewTarget target;
    target.picture = image;
    target.area = area;
    target.baseResolution = base;
    target.resolution = resolution;
    target.option = option;
    target.value = value;
    target.lineColour = lineColour;
    target.fillColour = fillColour;
    PaintFrames(m_layers, target);
  });
}

}  // namespace PKTOOL
