#include "PKPageView.h"

#include "PKLayerOutputRules.h"

namespace PKTOOL {
PKPageView::~PKPageView() = default;
void PKPageView::GetLayerOutputRules(PKLayerOutputRules& out) const { out = PKLayerOutputRules(); }
}  // namespace PKTOOL
