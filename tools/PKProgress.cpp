#include "PKProgress.h"

#include "KxString.h"
#include "PKToolResources.h"

namespace PKTOOL {

PKProgress::PKProgress(int steps, uint32_t stringId, uint32_t variant) {
  KxString text;
  if (text.LoadStringA(stringId, variant, GetToolsModule()) <= 0) text.Empty();
  bar.Create(steps, text.GetStr());
}

// The bar closes its window as it goes.
PKProgress::~PKProgress() = default;

}  // namespace PKTOOL
