/*
 * Rethrows the exception being handled to sort it by type, shows at most one alert for it and
 * answers whether one was shown.
 */
#include "PKCaughtException.h"

#include <exception>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

int pkAlertCaughtException(HWND owner) {
  try {
    // A bare throw needs an exception in flight; without one the program ends in std::terminate.
    throw;
  } catch (KxException& e) {
    if (e.GetErrorCode() == 0) return 0;
    e.doAlert(owner);
    return 1;
  } catch (const std::bad_alloc&) {
    KxException memory(8, 0xFFFFFFFFu);
    memory.doAlert(owner);
    return 1;
  } catch (...) {
    int code = qzGetLastError();
    if (code == 0) return 0;
    KxAlert alert;
    alert.SetAlertID(0xFFFFFFFFu, code);
    alert.doAlert(owner);
    return 1;
  }
}

}  // namespace PKTOOL
