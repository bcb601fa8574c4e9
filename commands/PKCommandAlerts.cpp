/*
 * Rethrows the exception being handled so that one function can sort it by type for many catch
 * blocks. With no exception in flight, the bare throw would end the program through
 * std::terminate.
 */
#include "PKCommandAlerts.h"

#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "kxErrorCodes.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

int pkShowCaughtCommandFailure(HWND owner) {
  try {
    throw;
  } catch (KxException& e) {
    if (e.GetErrorCode() == 0 || e.GetErrorCode() == KXERR_USER_ABORT) return 0;
    e.doAlert(owner);
    return 1;
  } catch (const std::bad_alloc&) {
    KxException memory(8, KXALERT_FROM_CODE);
    memory.doAlert(owner);
    return 1;
  } catch (...) {
    const int code = qzGetLastError();
    // With no last error set, a foreign exception answers 0 just as a user abort does, so 0 does
    // not mean that nothing failed.
    if (code == 0) return 0;
    KxAlert alert;
    alert.SetAlertID(KXALERT_FROM_CODE, code);
    alert.doAlert(owner);
    return 1;
  }
}

bool pkIsCaughtUserAbort() {
  try {
    throw;
  } catch (const KxException& e) {
    return e.GetErrorCode() == KXERR_USER_ABORT;
  } catch (...) {
    return false;
  }
}

}  // namespace PKTOOL
