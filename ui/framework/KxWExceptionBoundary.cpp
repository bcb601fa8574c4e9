#include "KxWExceptionBoundary.h"

#include <new>

#include "KxException.h"

void KxWAlertCurrentException(HWND owner) {
  try {
    throw;
  } catch (KxException& e) {
    e.doAlert(owner);
  } catch (const std::bad_alloc&) {
    KxException(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE).doAlert(owner);
  } catch (...) {
    KxException(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE).doAlert(owner);
  }
}
