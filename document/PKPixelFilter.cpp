#include "PKPixelFilter.h"

#include "PKPageServices.h"

namespace PKTOOL {

PKPixelFilter::~PKPixelFilter() = default;

PKPixelFilterFactory::~PKPixelFilterFactory() = default;

void PKPixelFilter::MakeIdentityTable(uint8_t* table) {
  for (int i = 0; i < 256; ++i) table[i] = uint8_t(i);
}

PKPixelFilter& PKPixelFilter::BindTarget(int headless) {
  showProgress = ignoreSelection = 0;
  captionId = 0;
  layer = nullptr;
  view = headless ? nullptr : pkGetPageServices()->GetActivePageEditView();
  return *this;
}

}  // namespace PKTOOL
