/*
 * Gives the setting selector its item kind and its constant 98 x 22 size.
 */
#include "PKToolPaletteCustomItem.h"

namespace PKTOOL {

PKToolPaletteCustomItem::PKToolPaletteCustomItem() : PKToolPaletteItem(kCustom) {
  width = kWidth;
  height = kHeight;
}

PKToolPaletteCustomItem::~PKToolPaletteCustomItem() = default;

}  // namespace PKTOOL
