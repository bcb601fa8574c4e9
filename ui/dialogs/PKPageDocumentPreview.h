// A page document as the page preview window sees it: its paper, its picture
// made by the page's preview renderer (mode 0) or its balloon-frame renderer
// (mode 1), its outline, crop marks and frames, and the panel a page window
// has opened on it.
#pragma once

#include "PKPagePreviewSource.h"

class KxVOffscreen;

namespace PKTOOL {

class PKPageDocument;

class PKPageDocumentPreview : public PKPagePreviewSource {
 public:
  explicit PKPageDocumentPreview(PKPageDocument* document) : m_pDocument(document) {}
  ~PKPageDocumentPreview() override;
  PKPageDocumentPreview(const PKPageDocumentPreview&) = delete;
  PKPageDocumentPreview& operator=(const PKPageDocumentPreview&) = delete;

  double GetBaseResolution() const override;
  SIZE GetPaperSize() const override;
  int Render(const PKPagePreviewRender& render) override;
  int HasPicture() const override { return m_pPicture != nullptr; }
  SIZE GetPictureSize() const override;
  void DrawPicture(HDC dc, const RECT& to, const RECT& from) override;
  void DrawPage(HDC dc, const RECT& rect) override;
  int GetEnteredFolderRect(RECT* out) const override;

 private:
  void FreePicture();
  PKPageDocument* m_pDocument;
  KxVOffscreen* m_pPicture = nullptr;
};

}  // namespace PKTOOL
