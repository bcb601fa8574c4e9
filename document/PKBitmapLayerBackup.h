// The page's pixel backup of the raster layer about to be edited: undo items
// take the pixels before a change from here. A layer accepts a backup when
// its type code keeps a raster image (bit 0). The backup holds its own copy
// of the layer's image; it never owns the layer.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;

class PKBitmapLayerBackup {
public:
  PKBitmapLayerBackup();
  ~PKBitmapLayerBackup();
  PKBitmapLayerBackup(const PKBitmapLayerBackup&) = delete;
  PKBitmapLayerBackup& operator=(const PKBitmapLayerBackup&) = delete;

  static bool Accepts(const PKLayer* layer);
  // Clear, then Capture. A layer that does not accept a backup (its kind
  // keeps no raster image) only clears it.
  void Store(PKLayer* layer);
  // Copies the layer's image (when it has one) and keeps its position in
  // layer pixels; a failure clears the backup and passes on.
  void Capture(PKLayer* layer);
  void Clear();
  // Copies the rectangle (layer pixels, right and bottom exclusive) of the
  // layer's image into the kept image, so that the backup mirrors the layer
  // again after a recorded change; where the layer has no block the copy
  // becomes transparent. 0 for an empty rectangle or a failed copy, else 1
  // (also when either image is missing). Never throws.
  int UpdateRect(PKLayer* layer, int left, int top, int right, int bottom);
  // The same for the backed-up layer.
  int UpdateRect(const KxRect& rect) { return UpdateRect(m_layer, rect.left, rect.top, rect.right, rect.bottom); }
  // The kept position, set by moves of the layer; the image stays.
  void SetPosition(int x, int y) { m_position = KxPoint(x, y); }
  KxPoint GetPosition() const { return m_position; }

  PKLayer* GetLayer() const { return m_layer; }
  int32_t GetLayerId() const { return m_layerId; }
  const KxVOffscreen* GetImage() const { return m_image; }

private:
  PKLayer* m_layer = nullptr;  // not owned
  int32_t m_layerId = -1;
  KxVOffscreen* m_image = nullptr;  // owned copy
  KxPoint m_position;               // layer pixels
};

}  // namespace PKTOOL
