// The host's layer for plug-ins: an image accessor it does not own (may be null), the
// layer's place in the page image, its name and its opacity (0 to 255). A new layer has no
// image, an empty rectangle, an empty name and opacity 0.
#pragma once

#include "IKxLayer.h"
#include "KxString.h"

template <class Interface>
class IPKLayerImplT final : public Interface {
 public:
  IPKLayerImplT() = default;
  IPKLayerImplT(IKxOffscreen* image, const RECT& rect, const char* name, int32_t opacity);
  IPKLayerImplT(const IPKLayerImplT&) = delete;
  IPKLayerImplT& operator=(const IPKLayerImplT&) = delete;

  RECT* GetRect(RECT* out) override;
  void GetName(char* buffer, int32_t size) override;
  int32_t GetOpacity() override { return m_opacity; }
  IKxOffscreen* GetImage() override { return m_image; }
  void SetRect(const RECT* rect) override;
  void SetName(const char* name) override { m_name = name ? name : ""; }
  void SetOpacity(int32_t opacity) override { m_opacity = opacity; }
  void SetImage(IKxOffscreen* image) { m_image = image; }

 private:
  IKxOffscreen* m_image = nullptr;
  RECT m_rect{0, 0, 0, 0};
  KxString m_name;
  int32_t m_opacity = 0;
};

extern template class IPKLayerImplT<IKxLayer>;
