// A page preview with a balloon on it: its frame, shape image, text picture
// and tails. The user drags the frame's eight handles, the frame, the text
// area and the three points of each tail, and deletes tails from a context
// menu. Lengths are millimetres on the page; every change is reported to the
// parent with WM_COMMAND: 1 during a drag, 2 when a handle or tail drag ends,
// 3 after a tail was deleted.
#pragma once

#include "PKCommandTable.h"
#include <cstdint>

#include "KxBitmap.h"
#include "KxTArray.h"
#include "PKTextFrameSource.h"
#include "PKWPagePreviewCtrl.h"

// One tail: its end at the balloon, its middle and its far end, in millimetres
// relative to the frame position.
struct PKWTextFrameTail {
  double x[3];
  double y[3];
};
static_assert(sizeof(PKWTextFrameTail) == 48, "a tail record is three points of two doubles");

// The text laid into the text area: a 1-bit picture with its two colours.
struct PKWTextFramePicture {
  KxBitmap bitmap;
  COLORREF ink = 0;
  COLORREF paper = RGB(255, 255, 255);
};

class PKWTextFramePreviewCtrl : public PKWPagePreviewCtrl {
 public:
  enum HitCode {
    kHitNone = 0,
    kHitTopLeft = 1, kHitBottomLeft, kHitTopRight, kHitBottomRight,
    kHitLeft, kHitTop, kHitRight, kHitBottom,
    kHitFrame = 9,
    kHitText = 10,
    kHitTailPoint0 = 11, kHitTailPoint1, kHitTailPoint2,
  };
  enum { kNotifyChanging = 1, kNotifyDragEnded = 2, kNotifyTailDeleted = 3 };
  enum { kTailMenu = 704, kDeleteTailItem = PKTOOL::kCmdTextFrameDeleteTail };
  static constexpr int kLineFrameKind = 0x2000001;

  PKWTextFramePreviewCtrl() = default;

  void SetLayer(PKTextFrameSource* layer);
  void SetFrameHeight(double height, int redraw);
  // The frame from a rectangle in preview pixels.
  void SetFrameRect(const RECT* rect, int redraw);
  void SetInteractive(int on);
  // In preview pixels; the frame widened by its margins with extended 1.
  RECT GetFrameRect(int extended) const;
  RECT GetTextRect() const;
  // The same in client coordinates.
  RECT GetFrameClientRect(int extended) const;
  RECT GetTextClientRect() const;
  // Client coordinates of a frame handle (1 to 8), the frame (9) or the text area (10).
  RECT GetHandleRect(int code) const;
  // The hit code at a client point; selects the tail whose point is hit.
  int HitTest(int x, int y);
  POINT TailPointClient(int tail, int point) const;

  void DrawPreview(HDC dc) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  double m_dFrameX = 0, m_dFrameY = 0;
  double m_dFrameWidth = 0, m_dFrameHeight = 0;
  double m_dRefWidth = 0, m_dRefHeight = 0;
  double m_dMarginLeft = 0, m_dMarginTop = 0, m_dMarginRight = 0, m_dMarginBottom = 0;
  KxBitmap m_balloonImage;
  double m_dTextX = 0, m_dTextY = 0;
  double m_dTextWidth = 0, m_dTextHeight = 0;
  PKTextFrameSource* m_pLayer = nullptr;
  int32_t m_nLayerKind = 0;
  int32_t m_bNoTails = 0;
  RECT m_rcLayerFrame{};
  PKWTextFramePicture* m_pTextImage = nullptr;
  KxTArray<PKWTextFrameTail> m_tails;
  int32_t m_nSelectedTail = -1;
  int32_t m_bInteractive = 1;
  int32_t m_bTextOnly = 0;
  int32_t m_bKeepAspect = 0;

 private:
  void SetCursorFor(POINT point);
  int OnLButtonDown(POINT point);
  void DragStep(int code, double cx, double cy, double stepX, double stepY, double totalX, double totalY,
                double startFrameX, double startFrameY, double startTextX, double startTextY, double* prevWidth,
                double* prevHeight);
  int OnRButtonUp(POINT point);
  void Notify(int code);
  void RedrawNow();
  RECT MmRect(double x, double y, double w, double h) const;
};
