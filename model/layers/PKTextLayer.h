// Text layer (type 1025). Layout and drawing belong to the text subsystem; the
// layer model keeps the text (ANSI code page), the text kind the draw list and
// output filters test, the writing direction and the edit flag, and asks the
// installed text measurer for the laid-out frame.
#pragma once

#include "KxString.h"
#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKTextLayer;

// Lays out text layers; the text subsystem's object is the registry's
// textMeasurer entry (PKServices). Without one every frame is empty.
class PKTextMeasurer {
public:
  virtual ~PKTextMeasurer() = default;
  // Width of the layer's text frame in pixels of the layer's resolution.
  virtual int GetFrameWidth(const PKTextLayer& layer) = 0;
};


class PKTextLayer : public PKBitmapLayer {
public:
  PKTextLayer();
  ~PKTextLayer() override;
  // Template-role texts (role 2049) float above the page in the draw list.
  uint32_t GetRoleKind() const override { return m_roleKind ? m_roleKind : GetBaseKind(); }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
  // Bounds of the laid-out text in layer pixels (compositions size their image
  // by them); the text subsystem keeps them current.
  virtual void GetTextBounds(KxRect& out) const { out = m_textBounds; }
  void SetTextBounds(const KxRect& bounds) { m_textBounds = bounds; }
  int GetTextKind() const override { return m_textKind; }
  void SetTextKind(int kind) { m_textKind = kind; }

  const KxString& GetText() const { return m_text; }
  void SetText(const char* text) { m_text = text; }
  int GetDirection() const { return m_direction; }
  void SetDirection(int direction) { m_direction = direction; }
  int GetEditFlag() const { return m_editFlag; }
  void SetEditFlag(int flag) { m_editFlag = flag; }
  // 0 without a measurer.
  int GetFrameWidth() const;

  // The class data keeps the raster layer's effect data and, ahead of it, the
  // text record (text, direction, text kind, bounds, role). A file without the
  // record (older files) reads as before, with an empty text.
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;
  PKLayer* Duplicate(int withImage, double resolution, const KxRect* whiteRect, const char* nameSuffix) override;

private:
  void CopyTextTo(PKTextLayer& copy) const;

  KxRect m_textBounds;
  int32_t m_textKind = 0;
  KxString m_text;
  int32_t m_direction = 0;  // 0 horizontal, 1 vertical
  int32_t m_editFlag = 0;   // 1 while the text is being entered
};

}  // namespace PKTOOL
