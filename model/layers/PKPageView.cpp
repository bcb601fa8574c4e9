#include "PKPageView.h"

#include "PKLayerOutputRules.h"

namespace PKTOOL {

PKPageView::~PKPageView() = default;

int PKPageView::GetLayerOutputRules(PKLayerOutputRules& out) const {
  out = PKLayerOutputRules();
  return outputPreviewMode;
}

}  // namespace PKTOOL
