/*
 * Binds the dust tool's two record keys to their members and default values.
 */
#include "PKDustParam.h"

namespace PKTOOL {

std::span<const PKParamField<PKDustParam>> PKDustParam::Fields() {
  static constexpr PKParamField<PKDustParam> kFields[] = {
      {"DustSize", &PKDustParam::dustSize, 0.2},
      {"DustMode", &PKDustParam::dustMode, 1},
  };
  return kFields;
}

}  // namespace PKTOOL
