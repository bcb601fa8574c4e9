// The page's balloon frame and tail control: the frame rectangle and the
// tails of the balloon being edited, with its line and fill settings, which
// the balloon frame page changes. Drawing the frame into the balloon's frame
// layer and pointer editing on the canvas come with the balloon layers.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxTArray.h"
#include "PKBitmapControl.h"

namespace PKTOOL {

class PKTextFrameControl : public PKBitmapControl {
public:
  // One tail: three points in page pixels at the base resolution; selected
  // is the state of its root point.
  struct Tail {
    KxPoint point[3];
    int32_t selected = 0;
  };

  explicit PKTextFrameControl(PKPageDocument* owner) : PKBitmapControl(owner) {}

  // Stores both colours (a fill word with alpha 0 means no fill); when the
  // width (mm) differs from the stored one and grow is 1, the frame grows on
  // every side by half the difference in pixels at the base resolution.
  virtual void SetLineStyle(double width, int grow, uint32_t lineColor, uint32_t fillWord);
  // Draws the frame (outline, tails and fill) from the current settings into
  // the balloon's frame layer; the balloon layers' rendering does it.
  virtual void UpdateFrame() {}
  // Removes every tail whose root point is selected, last first; 1 when any went.
  virtual int DeleteSelectedTails();

  // The frame keeps its size and takes x as its left (y as its top) edge.
  void SetFrameLeft(int x);
  void SetFrameTop(int y);
  // right = left + w; with keepAspect the height follows the aspect (integer division).
  void SetFrameWidth(int w, int keepAspect);
  void SetFrameHeight(int h, int keepAspect);
  void SetAspect(int width, int height) {
    m_aspectWidth = width;
    m_aspectHeight = height;
  }

  double GetLineWidth() const { return m_lineWidth; }
  double GetTailWidth() const { return m_tailWidth; }
  void SetTailWidth(double width) { m_tailWidth = width; }
  uint32_t GetLineColor() const { return m_lineColor; }
  uint32_t GetFillColor() const { return m_fillColor; }
  const KxRect& GetFrameRect() const { return m_frame; }
  void SetFrameRect(const KxRect& rect) { m_frame = rect; }
  KxTArray<Tail>& GetTails() { return m_tails; }

private:
  KxRect m_frame;
  int32_t m_aspectWidth = 0, m_aspectHeight = 0;
  double m_lineWidth = 1.0;  // mm
  double m_tailWidth = 1.0;  // mm
  uint32_t m_lineColor = 0xFF000000u;
  uint32_t m_fillColor = 0x00FFFFFFu;
  KxTArray<Tail> m_tails;
};

}  // namespace PKTOOL
