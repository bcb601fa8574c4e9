#include "PKDoItem.h"

namespace PKTOOL {

PKDoItem::~PKDoItem() = default;

}  // namespace PKTOOL
