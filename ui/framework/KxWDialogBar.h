// A thin window hosting a modeless dialog (a tool bar's buttons), docked along
// the top or bottom edge of its dock parent's dock area, or floating as a small
// captioned popup with a close box. Docked bars slide along the edge by their
// gripper and float when dragged away; floating bars dock when dragged near the
// edge or double-clicked on their caption. Fixed bars never float and have no
// gripper. The dock parent decides the dock area and hears of every change
// through WM_NOTIFY (codes below).
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxWModelessDialogImplT.h"
#include "KxWWindowImplT.h"
#include "win32/gdi.h"

class KxWDialogBarBase;
class KxWMessageLoop;

// The bar's placement as the main frame keeps it between runs (28 bytes,
// little-endian). The rectangle is in the dock parent's client coordinates when
// docked, in screen coordinates when floating.
struct KxWDialogBarPlacement {
  int32_t left, top, right, bottom;
  int32_t visible;  // 0 or 1
  int32_t docked;   // 1 docked, 0 floating
  int32_t side;     // 0 top, 1 bottom
};
static_assert(sizeof(KxWDialogBarPlacement) == 28, "the stored placement record is 28 bytes");

// The notification record: the header, then a rectangle.
struct KxWDialogBarNotify {
  NMHDR hdr;
  RECT rect;
};

class KxWDialogBar : public KxWWindowImplT<KxWindow> {
 public:
  enum {
    kNotifyDockChanged = 1,  // docked or floated; rectangle zero
    kNotifyMoving = 2,       // a docked bar is about to move to the rectangle; non-zero answer stops it
    kNotifyDockArea = 3,     // the parent narrows its client rectangle to the dock area
  };
  enum { kStyleFixed = 1 };
  static constexpr int kGripperWidth = 8;
  static constexpr int kCaptionHeight = 14;
  static constexpr int kCloseBoxSize = 14;

  KxWDialogBar() = default;
  ~KxWDialogBar() override;

  void GetWndClassName(KxString* out) override;

  int Create(KxWDialogBarBase* owner, KxWModelessDialogImplT<KxWindow>* dialog, KxWMessageLoop* loop,
             HWND dockParent, UINT id, int side, int style, const char* title);
  void GetPlacement(KxWDialogBarPlacement* out);
  void SetPlacement(const KxWDialogBarPlacement* in);
  // Moves a docked bar back onto its edge of the dock area.
  void Relayout();
  // Docks with the left edge at *x (0 when null) in the dock parent's client coordinates.
  void Dock(int* x);
  // Floats with the top-left corner at the screen position (kept when null).
  void Float(POINT* screen);

  int IsFixed() const { return (m_nStyle & kStyleFixed) != 0; }
  int IsFloating() const { return m_bFloating != 0; }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  KxWDialogBarBase* m_pOwnerList = nullptr;
  KxWModelessDialogImplT<KxWindow>* m_pDialog = nullptr;
  KxWMessageLoop* m_pLoop = nullptr;
  KxWWindowT<KxWindow> m_dockParent;
  int32_t m_bFloating = 0;
  int32_t m_nId = 0;
  KxPoint m_anchor;
  int32_t m_bCloseHover = 0;
  int32_t m_bClosePressed = 0;
  int32_t m_nSide = 0;
  int32_t m_nStyle = 0;
  HFONT m_hCaptionFont = nullptr;

 private:
  LRESULT OnCreate();
  void OnButtonDown(POINT client);
  void OnMouseMove(POINT client);
  void OnDrag();
  void TrackCloseBox();
  void Draw(HDC dc);
  void Redraw();
  void GetCloseBox(RECT* out) const;
  // The dock area (code 3), in the dock parent's client coordinates.
  RECT AskDockArea();
  LRESULT Notify(UINT code, RECT* rect);
  void GetDialogSize(int* width, int* height) const;
};
