// How the text dialogs report a failure they caught: a library exception
// through its own alert, running out of memory as error 8, anything else as
// the system's last error when one is set (nothing when none is).
#pragma once

#include <exception>

#include "win32/base.h"

namespace PKTOOL {

void pkShowDialogFailure(HWND owner, const std::exception_ptr& failure);

}  // namespace PKTOOL
