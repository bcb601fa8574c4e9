/*
 * Lists the smoothing tool's own stored field with its key and its default, 5.
 */
#include "PKImageSmoothParam.h"

namespace PKTOOL {

std::span<const PKParamField<PKImageSmoothParam>> PKImageSmoothParam::Fields() {
  static constexpr PKParamField<PKImageSmoothParam> kFields[] = {
      {"SmoothLevel", &PKImageSmoothParam::smoothLevel, 5},
  };
  return kFields;
}

}  // namespace PKTOOL
