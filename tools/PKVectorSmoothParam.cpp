#include "PKVectorSmoothParam.h"

namespace PKTOOL {

std::span<const PKParamField<PKVectorSmoothParam>> PKVectorSmoothParam::Fields() {
  static constexpr PKParamField<PKVectorSmoothParam> kFields[] = {
      {"VectorUseConnect", &PKVectorSmoothParam::useConnect, 1},
      {"VectorConnectPower", &PKVectorSmoothParam::connectPower, 4},
      {"VectorUseSmooth", &PKVectorSmoothParam::useSmooth, 1},
      {"VectorSmoothPower", &PKVectorSmoothParam::smoothPower, 4},
      {"VectorUseDust", &PKVectorSmoothParam::useDust, 0},
      {"VectorDust", &PKVectorSmoothParam::dustSize, 2.0},
      {"VectorWholeLine", &PKVectorSmoothParam::wholeLine, 0},
  };
  return kFields;
}

}  // namespace PKTOOL
