/*
 * Marks the item as fixed on construction and adds nothing else.
 */
#include "PKCustomToolBarItem.h"

namespace PKTOOL {

PKCustomToolBarItem::PKCustomToolBarItem() { fixed = 1; }

PKCustomToolBarItem::~PKCustomToolBarItem() = default;

}  // namespace PKTOOL
