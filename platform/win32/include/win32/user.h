// The window system of the Windows stand-in: windows, messages, input, painting,
// menus, dialogs, standard controls and system services. Headless by default;
// a display back end attaches through PkDisplay (user_wnd.h).
#pragma once

#include "win32/user_msg.h"
#include "win32/user_wnd.h"
#include "win32/user_menu.h"
#include "win32/user_dlg.h"
#include "win32/user_ctl.h"
#include "win32/user_sys.h"
