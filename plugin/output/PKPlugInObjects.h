// The host's side of the page handed to filter plug-ins: an image accessor with drawing,
// copying and raw block access (PKOffscreenForPlugIn), one layer of the page
// (PKLayerForPlugIn) and the page itself (PKPageForPlugIn). They are thin: every
// operation forwards to the page document, the layer, the selection, the page renderer
// or the tiled image, and none keeps the page or a layer alive; they must not outlive
// the filter call that made them.
//
// Failures of the page, layer, selection and image code travel on as KxException to the
// filter host, except PKLayerForPlugIn::CreateImage and PKPageForPlugIn::CreateImage,
// which answer null.
#pragma once

#include "IKxVOffscreenImplT.h"
#include "IPKPlugInPage.h"

class KxVOffscreen;

extern template class IKxVOffscreenImplT<IPKOffscreenForPlugIn>;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKOffscreenForPlugIn final : public IKxVOffscreenImplT<IPKOffscreenForPlugIn> {
 public:
  static constexpr int32_t kBlockEdge = 256;

  PKOffscreenForPlugIn() = default;
  // Attaches the caller's image (not owned).
  explicit PKOffscreenForPlugIn(KxVOffscreen* image) : IKxVOffscreenImplT<IPKOffscreenForPlugIn>(image) {}

  void DrawToDC(HDC dc, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy, int32_t sw,
                int32_t sh) override;
  void CopyAll(IPKOffscreenForPlugIn* source) override;
  void CopyRect(int32_t dx, int32_t dy, int32_t w, int32_t h, IPKOffscreenForPlugIn* source, int32_t sx,
                int32_t sy) override;
  void FillAll(uint32_t color) override;
  void FillRect(const RECT* rect, uint32_t color) override;
  void DrawSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint32_t color) override;
  void ClearAll() override;
  int32_t GetExtentRect(RECT* out) override;
  int32_t GetBlockWidth() override { return kBlockEdge; }
  int32_t GetBlockHeight() override { return kBlockEdge; }
  int32_t GetBlockCount() override;
  int32_t GetBlockRowBytes() override;
  int32_t GetBlockRects(RECT* out, int32_t n) override;
  void* GetPixelAddressAt(const POINT* point) override;
  void* GetPixelAddress() override;
};

class PKLayerForPlugIn final : public IPKLayerForPlugIn {
 public:
  // page: the document the layer belongs to (its resolutions and the edit view); layer
  // may be null (an empty object, re-pointed with SetLayer).
  PKLayerForPlugIn(PKPageDocument* page, PKLayer* layer);
  ~PKLayerForPlugIn() override;
  PKLayerForPlugIn(const PKLayerForPlugIn&) = delete;
  PKLayerForPlugIn& operator=(const PKLayerForPlugIn&) = delete;

  void GetName(char* buffer, int32_t size) override;
  int32_t GetOpacity() override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  POINT* GetPosition(POINT* out) override;
  double GetResolution() override;
  double GetBaseResolution() override;
  IPKOffscreenForPlugIn* GetImage() override;
  void DrawInto(IPKOffscreenForPlugIn* image, const RECT* area) override;
  IPKOffscreenForPlugIn* CreateImage(double resolution, const RECT* area) override;

  PKLayer* GetLayer() const { return m_layer; }
  // Points the object at another layer; the accessor's access is closed first.
  void SetLayer(PKLayer* layer);

 private:
  PKPageDocument* m_page;
  PKLayer* m_layer;
  PKOffscreenForPlugIn m_image;
};

class PKPageForPlugIn final : public IPKPageForPlugIn {
 public:
  explicit PKPageForPlugIn(PKPageDocument* page);
  ~PKPageForPlugIn() override;
  PKPageForPlugIn(const PKPageForPlugIn&) = delete;
  PKPageForPlugIn& operator=(const PKPageForPlugIn&) = delete;

  int32_t GetWidth() override;
  int32_t GetHeight() override;
  double GetResolution() override;
  RECT* PageToLayerRect(RECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        IPKLayerForPlugIn* layer) override;
  POINT* PageToLayerPoint(POINT* out, int32_t x, int32_t y, IPKLayerForPlugIn* layer) override;
  RECT* LayerToPageRect(RECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        IPKLayerForPlugIn* layer) override;
  POINT* LayerToPagePoint(POINT* out, int32_t x, int32_t y, IPKLayerForPlugIn* layer) override;
  int32_t IsFrameOpen() override;
  RECT* GetWorkRect(RECT* out) override;
  void Render(IPKOffscreenForPlugIn* image, const RECT* area) override;
  IPKOffscreenForPlugIn* CreateImage(double resolution, const RECT* area) override;
  int32_t HasSelection() override;
  int32_t GetSelectionRect(RECT* out) override;
  IPKLayerForPlugIn* GetSelectionLayer() override;
  int32_t IsRectFullySelected() override;

  PKPageDocument* GetPage() const { return m_page; }

 private:
  PKPageDocument* m_page;
  PKLayerForPlugIn m_selection;
};

}  // namespace PKTOOL
