#include "PKOutputDialogs.h"

namespace PKTOOL {

PKOutputDialogs& pkGetOutputDialogs() {
  // Kept to the end of the process: a dialog's window may outlive static destruction order.
  static PKOutputDialogs* dialogs = new PKOutputDialogs;
  return *dialogs;
}

}  // namespace PKTOOL
