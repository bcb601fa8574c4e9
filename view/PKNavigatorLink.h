// What the page windows, page views and the application ask of the navigator
// palette, which sits above them: its navigate view (while it shows a page),
// a refresh after the top page view's zoom, angle or scroll changed, the
// information band after a pointer move or drag, and the redraw of page
// pixels a tool changed. The application finds the palette among its
// palettes. User-interface thread only.
#pragma once

#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

class PKPageView;

class PKNavigatorLink {
public:
  // The navigate view while the palette is shown and not rolled up; else null.
  virtual PKPageView* GetNavigateView() = 0;
  // The controls follow the top page view and the overview is repainted.
  virtual void RefreshOverview() = 0;
  // The information band: the pointer position, and the dragged rectangle
  // between two window points of the top page view (both null: none).
  virtual void UpdateView(const KxPoint* dragStart, const KxPoint* dragEnd) = 0;
  // Page pixels in r changed: the overview redraws them at once.
  virtual void RedrawPageRect(const KxRect& r) = 0;

protected:
  ~PKNavigatorLink() = default;
};

}  // namespace PKTOOL
