// A page rendered into a new image: thumbnails, previews, plug-ins, materials.
#include "PKPageDocument.h"

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kWhite = 0xFFFFFFu;  // the paper under every preview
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
  KxVirtualMemory* pool = kxGetVirtualMemory();
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(32);
  if (!image) kxThrowError(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  try {
    image->Create(pool, width, height, resolution);
    image->SetClearColor(kWhite);
    if (width > 0 && height > 0) image->RectFill(KxRect(0, 0, width, height), 0, kWhite);
    PKRenderOptions options;
    options.pageRect = rect;
    options.layerFilter = layerChoice;
    options.selectionMode = selectionClip;
    options.arrayChoice = useActiveArray;
    options.viewChoice = lastChoice;
    RenderToOffscreen(image, options);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  return image;
}

}  // namespace PKTOOL
