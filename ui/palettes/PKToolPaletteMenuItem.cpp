/*
 * Sizes a menu-command button and copies its popup group, command and caption; a source of another
 * kind hands over only the base fields.
 */
#include "PKToolPaletteMenuItem.h"

namespace PKTOOL {

PKToolPaletteMenuItem::PKToolPaletteMenuItem() : PKToolPaletteItem(kMenu), text("") {
  width = kWidth;
  height = kHeight;
}

PKToolPaletteMenuItem::~PKToolPaletteMenuItem() = default;

void PKToolPaletteMenuItem::CopyFrom(const PKToolPaletteItem& other) {
  CopyBase(other);
  if (const auto* m = dynamic_cast<const PKToolPaletteMenuItem*>(&other)) {
    menuGroup = m->menuGroup;
    commandId = m->commandId;
    text = m->text;
  }
}

}  // namespace PKTOOL
