/*
 * Sizes a colour choice by its kind and copies one item onto another, taking the colour fields
 * only when the source is a colour item too.
 */
#include "PKToolPaletteColorItem.h"

#include "KxString.h"
#include "PKToolKinds.h"

namespace PKTOOL {

PKToolPaletteColorItem::PKToolPaletteColorItem(int k) : PKToolPaletteItem(kColor), colorKind(k) {
  width = k == kTone ? 48 : 16;
  height = k == kTone ? 47 : 22;
}

PKToolPaletteColorItem::~PKToolPaletteColorItem() = default;

void PKToolPaletteColorItem::CopyFrom(const PKToolPaletteItem& other) {
  CopyBase(other);
  if (const auto* c = dynamic_cast<const PKToolPaletteColorItem*>(&other)) {
    colorKind = c->colorKind;
    // Both items then point at the same control; none is made here.
    colorControl = c->colorControl;
  }
}

int PKToolPaletteColorItem::GetDisplayName(KxString& out) const { return GetToolKindDisplayName(out, colorKind, kToolKindWantName); }

}  // namespace PKTOOL
