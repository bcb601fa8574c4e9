#include "PKSelectAreaBase.h"

namespace PKTOOL {

PKSelectAreaBase::~PKSelectAreaBase() = default;

}  // namespace PKTOOL
