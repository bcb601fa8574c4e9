/*
 * Holds the state that palette items share and passes button changes on to the item's window,
 * doing nothing while there is none.
 */
#include "PKToolPaletteItem.h"

#include "KxWFlatButton.h"

namespace PKTOOL {

PKToolPaletteItem::PKToolPaletteItem(int k) : kind(k) {
  if (k == kSeparator) width = height = kSeparatorSize;
}

PKToolPaletteItem::~PKToolPaletteItem() = default;

void PKToolPaletteItem::SetButtonState(int checked, int index) {
  if (!window) return;
  if (index >= 0) window->SetCurrentItem(index, 1);
  window->SetCheck(checked, 1);
}

void PKToolPaletteItem::CopyBase(const PKToolPaletteItem& other) {
  kind = other.kind;
  fixed = other.fixed;
  width = other.width;
  height = other.height;
  rect = other.rect;
  controlId = other.controlId;
  // The copy refers to the same window as the source; no second one is made.
  window = other.window;
}

void PKToolPaletteItem::EnableButton(int enable) {
  if (window) window->EnableWindow(enable);
}

}  // namespace PKTOOL
