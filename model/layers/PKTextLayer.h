// Text layer (type 1025). Layout and drawing belong to the text subsystem; the
// layer model keeps the text (ANSI code page), the text kind the draw list and
// output filters test, the writing direction and the edit flag, and asks the
// installed text measurer for the laid-out frame.
#pragma once

#include "KxString.h"
#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKTextLayer;

// Lays out text layers; the text subsystem installs one with pkSetTextMeasurer.
class PKTextMeasurer {
public:
  virtual ~PKTextMeasurer() = default;
  // Width of the layer's text frame in pixels of the layer's resolution.
  virtual int GetFrameWidth(const PKTextLayer& layer) = 0;
};

// Not owned; null (the default) leaves every frame empty.
void pkSetTextMeasurer(PKTextMeasurer* measurer);

class PKTextLayer : public PKBitmapLayer {
public:
  PKTextLayer();
  ~PKTextLayer() override;
  // Template-role texts (role 2049) float above the page in the draw list.
  uint32_t GetRoleKind() const override { return m_roleKind ? m_roleKind : GetBaseKind(); }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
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

private:
  int32_t m_textKind = 0;
  KxString m_text;
  int32_t m_direction = 0;  // 0 horizontal, 1 vertical
  int32_t m_editFlag = 0;   // 1 while the text is being entered
};

}  // namespace PKTOOL
