// What the page views ask of the application above them: the preferences they
// read, the remembered view settings, the order of the page windows, the
// pictures and font of the windows' bars, the navigator palette and the tool
// manager's feedback. The application object
// implements it and the start-up wiring enters it as the registry's viewHost; without one the
// base answers stand: the factory preferences of a fresh program with no page
// window, no navigator and no tool.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKViewDisplayFlags.h"
#include "win32/base.h"

class KxWFBResource;

namespace PKTOOL {

class PKPageView;

class PKViewHost {
public:
  static constexpr int kZoomListSize = 30;

  virtual ~PKViewHost();

  // ---- Preferences ----
  // Entry i of the zoom list (4096 = 100 %, largest first, 0 ends the list);
  // the base list is empty.
  virtual int GetZoomListEntry(int index) const { return 0; }
  // Print-size zoom in percent.
  virtual double GetPrintScaleView() const { return 100.0; }
  // 1: page views of one page scroll together.
  virtual int GetPageViewLink() const { return 0; }
  // Rotation step in degrees as stored; a hand-edited or imported file may
  // hold anything, so callers read it through GetAngleStep.
  virtual int GetRotationStep() const { return 15; }
  // The rotation step limited to 1-180 degrees, so turning by a step always
  // moves and never divides by zero.
  int GetAngleStep() const;
  virtual uint32_t GetTransparenceColor() const { return 0x00FFFFFF; }
  virtual int GetTransparenceArea() const { return 0; }
  virtual int GetPageQualityType() const { return 1; }
  virtual int GetUndoTime() const { return 0; }
  virtual PKViewDisplayFlags& GetRememberedViewSettings();

  // ---- Windows ----
  // The view of the top page window, then of the next page window in the window
  // order (PKPageWindow's walk); null after the last one.
  virtual PKPageView* GetFirstPageView() const;
  virtual PKPageView* GetNextPageView(const PKPageView* view) const;
  // The application's flat-button picture set index (the bar buttons of the
  // page and story windows); null when there is none.
  virtual KxWFBResource* GetButtonResource(int index) const { return nullptr; }
  // The application's user-interface font for the windows' edits; null: the
  // system's GUI font.
  virtual HFONT GetUIFont() const { return nullptr; }
  // The navigator palette's view, null when the palette is not open.
  virtual PKPageView* GetNavigatorView() const { return nullptr; }
  // The navigator palette redraws its frame around the active view's area.
  virtual void RefreshNavigatorFrame() {}
  // The navigator's read-out of a drag: from start to end (window points of
  // the active edit view), or no drag when both are null.
  virtual void ShowNavigatorDrag(const KxPoint* start, const KxPoint* end) {}
  // 1 while the navigator palette is shown and showing its page; then the
  // tools hand it the page rectangles they changed, to redraw its overview.
  virtual int IsNavigatorShowingPage() const { return 0; }
  virtual void RedrawNavigatorPageRect(const KxRect& pageRect) {}
  // Asks whether to open the preferences at the page; answers 1 when opened.
  virtual int AskPrintScalePreferences() { return 0; }

  // ---- Tools and palettes ----
  // The active tool redraws its feedback over the freshly painted view.
  virtual void OnToolViewPaint(PKPageView* view) {}
  // The layer palette shows the layers of the active view again.
  virtual void RefreshLayerPalette() {}

  // ---- PKPageViewOverlay.cpp ----
  // The active tool redraws its feedback when its last pointer position lies
  // outside rect, a window area the view has just painted again.
  virtual void OnToolAreaRedrawn(PKPageView* view, const KxRect& rect) {}

private:
  PKViewDisplayFlags m_remembered;
};

// The registry's host; never null (the base answers when none is wired).
PKViewHost* pkGetViewHost();

}  // namespace PKTOOL
