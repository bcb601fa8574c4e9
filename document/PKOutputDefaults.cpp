/*
 * Looks the output defaults up through the page services on each call.
 */
#include "PKOutputDefaults.h"

#include "PKPageServices.h"

namespace PKTOOL {

PKOutputDefaults& pkGetOutputDefaults() { return pkGetPageServices()->GetOutputDefaults(); }

}  // namespace PKTOOL
