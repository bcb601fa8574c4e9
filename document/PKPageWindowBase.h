// What the page document reads of a page window (a document window of kind
// 2): the document it shows, its edit view, the panel frame it has opened,
// its paint flag and its changed-by-key flag. Page windows are kept in one
// process-wide list in z-order (first = top-most); a window joins the list
// on top when made and leaves it when destroyed. The window subsystem
// derives its document window from this class.
#pragma once

#include <cstdint>

#include "KxString.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKPageEditViewBase;

class PKPageWindowBase {
public:
  // view (not owned) is bound to this window.
  PKPageWindowBase(PKPageDocument* doc, PKPageEditViewBase* view);
  virtual ~PKPageWindowBase();
  PKPageWindowBase(const PKPageWindowBase&) = delete;
  PKPageWindowBase& operator=(const PKPageWindowBase&) = delete;

  // Restores an iconic window when asked, then makes it the top-most one.
  virtual void Activate(int restoreIfIconic);
  virtual void SetTitle(const char* title) { m_title = title; }
  const KxString& GetTitle() const { return m_title; }

  static PKPageWindowBase* GetFirst();
  static PKPageWindowBase* GetNext(const PKPageWindowBase* window);
  // The document and edit view of the top-most page window; null when none.
  static PKPageDocument* GetActiveDocument();
  static PKPageEditViewBase* GetActiveEditView();

  PKPageDocument* document;  // not owned
  PKPageEditViewBase* editView;  // not owned
  PKLayer* frameLayer = nullptr;  // opened panel group layer (type 8193), not owned
  int32_t paintFlag = 1;     // 0 while paint messages are being pumped
  int32_t changedByKey = 0;  // 1 once a key changed the page
  int32_t iconic = 0;

private:
  KxString m_title;
};

}  // namespace PKTOOL
