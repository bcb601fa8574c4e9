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

  // The register mode of the register-balloon dialog: the balloon image's
  // rectangle of the page (page pixels) is shown alone and the rectangle to
  // register (x, y, width, height in millimetres from the image's top-left
  // corner) is the frame. The line settings (width in millimetres, colour
  // words) go to the picture's balloon-frame rendering. Before the window is
  // made; target may be null.
  struct RegisterSetup {
    double resolution = 0;  // of the picture
    PKPagePreviewSource* page = nullptr;
    RECT imageRect{};
    PKTextFrameSource* target = nullptr;
    double registerRect[4] = {0, 0, 0, 0};
    int displayMode = 0;
    int frameKind = 1;
    int option = 0;
    int flag = 0;
    double lineWidth = 0;
    uint32_t lineColour = 0xff000000u, fillColour = 0xffffffffu;
  };
  void SetRegisterSetup(const RegisterSetup& setup);
  void SetLineSettings(double lineWidth, uint32_t lineColour, uint32_t fillColour);
  // 1: a press moves or resizes the register rectangle; 0: it scrolls.
  int GetMoveMode() const { return m_bMoveMode; }
  void SetMoveMode(int on) { m_bMoveMode = on ? 1 : 0; }
  int IsRegisterMode() const { return m_bRegisterMode; }
  int GetDisplayMode() const { return m_nDisplayMode; }
  // x, y, width and height of the register rectangle in millimetres.
  void GetRegisterRect(double out[4]) const;
  double GetLineWidth() const { return m_dLineWidth; }
  uint32_t GetLineColour() const { return m_lineColour; }
  uint32_t GetFillColour() const { return m_fillColour; }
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
  int32_t m_bRegisterMode = 0;
  int32_t m_bMoveMode = 0;
  int32_t m_nDisplayMode = 0;
  int32_t m_nRegisterFlag = 0;
  double m_dLineWidth = 0;
  uint32_t m_lineColour = 0xff000000u, m_fillColour = 0xffffffffu;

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
