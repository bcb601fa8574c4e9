/*
 * Owns one preview image that Resize replaces and Update has a layer draw into. Until Resize has
 * succeeded there is no image, and Update returns 0.
 */
#include "PKLayerThumbnail.h"

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

PKLayerThumbnail::PKLayerThumbnail() = default;

PKLayerThumbnail::~PKLayerThumbnail() {
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
}

void PKLayerThumbnail::Resize(int width, int height) {
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  // Cleared at once, so a throw further down leaves no pointer to the deleted image for the
  // destructor to delete again.
  m_image = nullptr;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(m_depth);
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  try {
    image->Create(pool, width, height, 150.0);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  // The member takes the image only after Create succeeded.
  m_image = image;
  m_width = width;
  m_height = height;
}

int PKLayerThumbnail::Update(PKLayer* layer) {
  if (!layer || !layer->IsThumbnailEnabled() || !layer->GetImage() || !m_image) return 0;
  layer->DrawThumbnailInto(m_image);
  m_layerId = layer->GetId();
  return 1;
}

}  // namespace PKTOOL
