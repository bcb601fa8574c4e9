#include "PKDialogFailure.h"

#include <new>

#include "KxAlert.h"
#include "KxException.h"

namespace PKTOOL {

void pkShowDialogFailure(HWND owner, const std::exception_ptr& failure) {
  KxAlert alert;
  try {
    std::rethrow_exception(failure);
  } catch (KxException& e) {
    e.doAlert(owner);
    return;
  } catch (const std::bad_alloc&) {
    alert.SetAlertID(0xFFFFFFFFu, 8);
  } catch (...) {
    const DWORD last = ::GetLastError();
    if (!last) return;
    alert.SetAlertID(0xFFFFFFFFu, (int)last);
  }
  alert.doAlert(owner);
}

}  // namespace PKTOOL
