// What a page view needs of the window that hosts it: the page window, or the
// navigator palette for the navigate view. The view reaches its document, its
// drawable rectangle and the window handle only through this interface.
#pragma once

#include "KxRect.h"
#include "win32/base.h"

namespace PKTOOL {

class PKPageDocument;

class PKPageViewParent {
public:
  virtual ~PKPageViewParent();
  // The shown document; null when the host has none.
  virtual PKPageDocument* GetDocument() { return nullptr; }
  // The host's drawable rectangle in its client coordinates (the page window
  // leaves out its 22-pixel bar). The base answers the client rectangle of
  // GetParentHandle's window, empty without one.
  virtual void GetViewRect(KxRect& out);
  // The view's zoom, angle, scroll or size changed; navigatorToo 1 asks the
  // host to refresh the navigator as well.
  virtual void OnViewChanged(int navigatorToo) {}
  // The navigator palette follows the view when the host is the top page window.
  virtual void NotifyNavigator() {}
  // The view took its layer list from the document anew (a layer came or
  // went, an undo): what the host shows of the layers follows.
  virtual void OnLayersLoaded() {}
  virtual HWND GetParentHandle() { return nullptr; }
};

}  // namespace PKTOOL
