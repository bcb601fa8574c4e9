// The manipulation control drawn over the selected object in the perspective pane: a
// 200 x 200 pixel gadget of three rotation rings (turned with the object), three move
// arrows (pointing along the object's axes on the screen), a square that moves in x and y,
// and an outer ring that scales. Pressing inside its central square but on no part turns
// freely. A drag answers amounts: radians for turns, pixels for moves, a radial amount
// for scaling.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/base.h"
#include "win32/gdi_types.h"

namespace PKTOOL {

class PK3DManipulateCtrl {
 public:
  enum Part { kNone = 0, kRingX, kRingY, kRingZ, kArrowX, kArrowY, kArrowZ, kSquareXY, kScale, kFree };
  enum Mode { kModeNone = -1, kModeRotate = 0, kModeMove = 1, kModeScale = 2 };
  static constexpr int kSize = 200;

  struct Result {
    int mode = kModeNone;
    double amount[3] = {0, 0, 0};
  };

  PK3DManipulateCtrl() = default;
  virtual ~PK3DManipulateCtrl();
  PK3DManipulateCtrl(const PK3DManipulateCtrl&) = delete;
  PK3DManipulateCtrl& operator=(const PK3DManipulateCtrl&) = delete;

  // 200 x 200 pixels, its two part maps, rings of `segments` segments; 1, or 0 when an
  // allocation fails.
  int Initialize(int style, int rings, int segments);
  bool IsInitialised() const { return !m_parts.empty(); }
  // The point (x, y) relative to origin: 1 and the part's mode when it hits a part (or the
  // free turn inside the central square 32..168), 0 otherwise.
  int OnButtonDown(HWND window, int x, int y, int originX, int originY, int* mode);
  int OnDrag(HWND window, int x, int y, int originX, int originY, Result* result);
  int OnButtonUp(HWND window, int x, int y, int originX, int originY, Result* result);
  // flag 1: the rings follow an object's angles (radians about x, y, z); flag 0: the
  // screen angles of the three move arrows.
  void SetAngles(float a, float b, float c, int flag);
  // Draws with its top-left corner at the context's origin.
  void Draw(HDC dc) const;

  int GetPart() const { return m_part; }
  int IsDragging() const { return m_window != nullptr; }
  // The part under a point of the control's area (kNone outside).
  int PartAt(int x, int y) const;
  double GetScaleAmount() const { return m_scaleKept; }

 private:
  void Rebuild();
  void Stamp(std::vector<uint8_t>& map, double x0, double y0, double x1, double y1, int half, uint8_t value);
  Result Step(int x, int y);

  std::vector<uint8_t> m_parts;  // the part under each pixel
  std::vector<uint8_t> m_image;  // what is drawn there (a part, or 0)
  int m_rings = 3;
  int m_segments = 36;
  float m_ringAngles[3] = {0, 0, 0};
  float m_arrowAngles[3] = {0, 0, 0};
  std::vector<POINT> m_ringPoints[3];
  POINT m_arrowEnd[3] = {};
  HWND m_window = nullptr;
  int m_part = kNone;
  int m_mode = kModeNone;
  int m_lastX = 0, m_lastY = 0;
  int m_originX = kSize / 2, m_originY = kSize / 2;  // the centre, in the caller's pixels
  double m_scaleKept = 0.0;
};

}  // namespace PKTOOL
