#include "PKOutputDefaults.h"

namespace PKTOOL {

PKOutputDefaults& pkGetOutputDefaults() {
  static PKOutputDefaults defaults;
  return defaults;
}

}  // namespace PKTOOL
