// The page's print-layout control: while the print dialog is open it shows over
// the page view where the page will lie on printer paper, and lets the user
// move and resize that layout with the pointer. For each side of the page (the
// left page and, on a spread, the right page) it holds the printed page area
// and one to four sheets (printer pages in page pixels; several tile a large
// page). The layout is computed from the attached print settings and the page
// geometry, and written back into the settings in millimetres.
//
// Coordinates are page pixels at the page's base resolution. The settings and
// the page are the caller's; the control only points at them.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKBitmapControl.h"

namespace PKTOOL {

class PKPageEditViewBase;
struct PKPrintPlacement;
struct PKPrintSettings;

class PKPrintControl : public PKBitmapControl {
public:
  // One quadrilateral item: the page area or a sheet. Corners: top-left,
  // bottom-left, bottom-right, top-right.
  struct _CTRLINFOS {
    struct Corner {
      int32_t x = 0, y = 0;
      int32_t startX = 0, startY = 0;  // where the corner was when its drag began
      int32_t hit = 0;
      int32_t drag = 0;  // 1 when hit, 2 while dragging
    };
    int32_t enabled = 1;
    int32_t visible = 1;
    int32_t bodyHit = 0;
    int32_t bodyDrag = 0;  // 1 when an edge was hit, 2 while moving
    Corner corners[4];

    int Width() const { return corners[3].x - corners[0].x; }
    int Height() const { return corners[1].y - corners[0].y; }
    KxRect Rect() const { return KxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y); }
    void SetRect(const KxRect& rect);
    // Width and height become (w, h) about the item's centre.
    void ResizeAboutCentre(int w, int h);
    void ClearFlags();
  };
  struct SideGroup {
    int32_t enabled = 0;
    int32_t shown = 0;
    int32_t visible = 0;
    _CTRLINFOS area;
    std::vector<_CTRLINFOS> sheets;
  };

  static constexpr int kCursorMove = 293;
  static constexpr int kCursorSizeNESW = 330;
  static constexpr int kCursorSizeNWSE = 332;

  explicit PKPrintControl(PKPageDocument* owner);
  ~PKPrintControl() override;

  // Stores both, lays the page out and takes back a layout the settings hold
  // for the same printer page.
  void Attach(PKPrintSettings* settings, PKPageDocument* page);
  void Setup(PKPrintSettings* settings, PKPageDocument* page);
  void StoreToSettings();
  // Remakes the sheets of each side for the wanted number (always with force).
  void RebuildSheets(int force);
  // After the rotate, pages or size-mode option of the dialog changed.
  void RotateSheets();
  void ResetSpreadOffsets();
  void ChangeSizeMode();
  // The printer page the print command found (printer pixels, dpi).
  void SetPrinterPage(int32_t width, int32_t height, double resolution);

  // Pointer input in page pixels; 1 when the control took it.
  int OnPointerDown(const KxPoint& point, uint32_t flags) override;
  int OnPointerDrag(const KxPoint& point, HWND window) override;
  int OnPointerUp(const KxPoint& point, uint32_t flags) override;
  int OnPointerHover(const KxPoint& point, int* cursorId, HWND window) override;
  // The layout over the view's display bitmap: the page shaded outside the
  // sheets, the sheets light, the printed part of each sheet clear, sheet
  // edges green and page-area edges red.
  void DrawOverlayOnView(PKPageViewBase* view) override;
  // The same into a band of a display buffer (8, 24 or 32 bits).
  void DrawOverlay(uint8_t* pixels, int width, int height, int depth, int rowBytes, PKPageViewBase* view);

  const SideGroup& GetSide(int side) const { return side ? m_right : m_left; }

private:
  PKPageEditViewBase* View() const;
  int SizeMode() const;
  double Base() const;
  int Wanted() const;  // sheets wanted per side
  void SheetSize(const _CTRLINFOS& area, SideGroup& group, int spread, int& w, int& h) const;
  KxPoint SheetCentre(int side, const _CTRLINFOS& area, int forRebuild) const;
  void AppendSheets(int side, SideGroup& group, int n, int w, int h);
  void StoreGroup(const SideGroup& group, PKPrintPlacement& area, PKPrintPlacement* sheets) const;
  void RestoreGroup(SideGroup& group, const PKPrintPlacement& area, const PKPrintPlacement* sheets, int n) const;
  void RebuildSide(int side, SideGroup& group, int force);
  // Pointer helpers: the pointer with the opened frame's origin added.
  int Interactive(int forPress) const;
  KxPoint Adjust(const KxPoint& point) const;
  double Tolerance() const;
  int HitItem(_CTRLINFOS& item, const KxPoint& p, int cornersToo);
  int DragItem(_CTRLINFOS& item, const KxPoint& p, int isSheet);
  void KeepSheetsInStep(const _CTRLINFOS& dragged, int corner);
  void KeepAreasInStep(const _CTRLINFOS& dragged, int corner);
  int HoverItem(const _CTRLINFOS& item, const KxPoint& p, int cornersToo, int* cursor) const;
  template <class F>
  int ForEachItem(F f);

  SideGroup m_left, m_right;
  KxPoint m_lastPoint;
  KxPoint m_pressPoint;
  KxPoint m_pressCopy;
  int32_t m_printerWidth = 0;
  int32_t m_printerHeight = 0;
  double m_printerResolution = 0.0;
  PKPrintSettings* m_settings = nullptr;  // not owned
  PKPageDocument* m_page = nullptr;       // not owned
};

}  // namespace PKTOOL
