// The page's pixel backup of the raster layer about to be edited: undo items
// take the pixels before a change from here. A layer accepts a backup when
// its type code keeps a raster image (bit 0). The backup holds its own copy
// of the layer's image; it never owns the layer.
#pragma once

#include <cstdint>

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
  // Copies the layer's image (when it has one); a layer that does not accept
  // a backup clears it.
  void Store(PKLayer* layer);
  void Clear();
  // Takes the rectangle (layer pixels) from the backed-up layer's image again,
  // so that the backup mirrors the layer once more after a recorded change.
  void UpdateRect(const KxRect& rect);

  PKLayer* GetLayer() const { return m_layer; }
  int32_t GetLayerId() const { return m_layerId; }
  const KxVOffscreen* GetImage() const { return m_image; }

private:
  PKLayer* m_layer = nullptr;  // not owned
  int32_t m_layerId = -1;
  KxVOffscreen* m_image = nullptr;  // owned copy
};

}  // namespace PKTOOL
