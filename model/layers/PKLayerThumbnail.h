// A layer's cached preview image (owned), redrawn on request.
#pragma once

#include <cstdint>

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;

class PKLayerThumbnail {
public:
  PKLayerThumbnail();
  virtual ~PKLayerThumbnail();
  PKLayerThumbnail(const PKLayerThumbnail&) = delete;
  PKLayerThumbnail& operator=(const PKLayerThumbnail&) = delete;

  // A new image of the thumbnail's depth at 150 dpi.
  void Resize(int width, int height);
  // 1 when the layer drew itself into the image; 0 for a layer without
  // thumbnail or image.
  int Update(PKLayer* layer);
  int32_t GetLayerId() const { return m_layerId; }
  KxVOffscreen* GetImage() const { return m_image; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

private:
  int32_t m_layerId = -1;
  KxVOffscreen* m_image = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_depth = 32;
};

}  // namespace PKTOOL
