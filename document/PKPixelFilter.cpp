#include "PKPixelFilter.h"

namespace PKTOOL {

PKPixelFilter::~PKPixelFilter() = default;

PKPixelFilterFactory::~PKPixelFilterFactory() = default;

void PKPixelFilter::MakeIdentityTable(uint8_t* table) {
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
}

}  // namespace PKTOOL
