#include "PKPageView.h"

namespace PKTOOL {
PKPageView::~PKPageView() = default;
}  // namespace PKTOOL
