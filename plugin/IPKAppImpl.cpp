/*
 * Answers a plug-in's questions about its host by forwarding each one to a window, monitor or
 * character-code helper.
 */
#include "IPKAppImpl.h"

#include "PKFPIResult.h"
#include "kxMonitor.h"
#include "kxwWindowState.h"
#include "win32/user.h"

HWND IPKAppImpl::GetMainWindow() { return kxwGetMainWnd(); }

HWND IPKAppImpl::GetClientWindow() { return kxwGetClientWnd(); }

HWND IPKAppImpl::GetActiveWindow() { return ::GetActiveWindow(); }

// A null rectangle gives 0 without asking for the monitor.
int32_t IPKAppImpl::GetMonitorRect(RECT* out) { return out ? kxGetMonitorRect(*out, 0, 1) : 0; }

uint32_t IPKAppImpl::GetCreatorCode() { return PKFourCC("PKTD"); }
