// A tool as the page edit view drives it: the pointer, pen and key
// operations in the order the view calls them, the tool's kind and the view
// it works on. The tool framework derives every tool from this class; the
// view sets `view` before each call. The bases of CanStart,
// HandlesDoubleClick, OnDoubleClick, OnRightDoubleClick and OnViewChanged
// answer 1; OnRightButtonUp's base answers 1 (the window may show its
// context menu); the key operations' bases answer 1 (not consumed).
#pragma once

#include <cstdint>

#include "PKToolEvent.h"

namespace PKTOOL {

class PKPageEditView;
struct PKGuideRequest;

class PKTool {
public:
  explicit PKTool(int32_t kind = 0) : kind(kind) {}
  virtual ~PKTool();
  PKTool(const PKTool&) = delete;
  PKTool& operator=(const PKTool&) = delete;

  virtual int CanStart() { return 1; }
  virtual int HandlesDoubleClick() { return 1; }
  virtual void OnButtonDown(PKToolEvent*) {}
  virtual void OnDrag(PKToolEvent*) {}
  virtual void OnButtonUp(PKToolEvent*) {}
  virtual int OnDoubleClick(PKToolEvent*) { return 1; }
  virtual void OnRightButtonDown(PKToolEvent*) {}
  virtual void OnRightDrag(PKToolEvent*) {}
  virtual int OnRightButtonUp(PKToolEvent*) { return 1; }
  virtual int OnRightDoubleClick(PKToolEvent*) { return 1; }
  virtual void OnMove(PKToolHoverEvent*) {}
  virtual void OnLeave() {}
  // 0 consumes the key.
  virtual int OnKeyDown(PKToolKeyEvent*) { return 1; }
  virtual int OnKeyUp(PKToolKeyEvent*) { return 1; }
  virtual int OnViewChanged(PKPageEditView*) { return 1; }
  // Erases the XOR cursor feedback the tool shows, if any.
  virtual void EraseCursorFeedback() {}
  // A selection tool moving the existing selection (a press inside it) takes
  // no pen packets; the selection tools set it.
  virtual int IsMovingSelection() const { return 0; }
  // The object-selection tool's guide settings (snapping, reference) for a
  // guide added from the ruler bands; 0 when the tool has none.
  virtual int GetGuideSettings(PKGuideRequest& request) const { return 0; }

  int32_t kind;
  PKPageEditView* view = nullptr;  // not owned; set by the caller before each call
};

// Kinds whose tools take tablet pen input.
int IsDigitizingToolKind(int32_t kind);

}  // namespace PKTOOL
