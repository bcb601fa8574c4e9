#include "PKFilter.h"

#include "PKServices.h"

namespace PKTOOL {

PKFilter::~PKFilter() = default;

PKFilter* PKFilter::Create(uint32_t kind) {
  PKFilter* (*make)(uint32_t) = pkServices().makeFilter;
  return make ? make(kind) : nullptr;
}

}  // namespace PKTOOL
