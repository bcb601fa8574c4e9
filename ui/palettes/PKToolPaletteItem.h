// One item of a tool palette: a separator, a drawing-colour choice, a tool
// button, a menu-command button or a custom palette's setting selector. The
// item knows its size, its place in the palette and the window the palette's
// window side made for it; fixed items belong to the palette's frame and stay
// when the editable contents are replaced.
#pragma once

#include <cstdint>

#include "KxRect.h"

class KxWFlatButton;

namespace PKTOOL {

class PKToolCategory;

class PKToolPaletteItem {
public:
  enum { kSeparator = 0, kColor = 1, kTool = 2, kMenu = 3, kCustom = 4 };
  enum { kSeparatorSize = 5 };

  // A separator is 5 x 5; a plain item of any other kind has no size.
  explicit PKToolPaletteItem(int kind = kSeparator);
  virtual ~PKToolPaletteItem();
  PKToolPaletteItem(const PKToolPaletteItem&) = delete;
  PKToolPaletteItem& operator=(const PKToolPaletteItem&) = delete;

  // Shows image index (when not negative) and the checked state on the
  // item's button, when it has one.
  virtual void SetButtonState(int checked, int index);
  void CopyBase(const PKToolPaletteItem& other);
  virtual void CopyFrom(const PKToolPaletteItem& other) { CopyBase(other); }
  void EnableButton(int enable);
  // The tool button's list; null for every other item.
  virtual PKToolCategory* GetToolList() { return nullptr; }
  bool IsSeparator() const { return kind == kSeparator; }

  int32_t kind;
  int32_t fixed = 0;
  int32_t width = 0, height = 0;
  KxRect rect;
  int32_t controlId = 0;
  KxWFlatButton* window = nullptr;  // made and destroyed by the window side
};

}  // namespace PKTOOL
