// Input a display hands to the window system with the device's own times.
#pragma once

#include <functional>
#include <string>

#include "win32/base.h"

// A mouse event as mouse_event (MOUSEEVENTF_* flags, with MOUSEEVENTF_ABSOLUTE
// screen pixels), stamped with the time the device gave it, in milliseconds of
// the device's own clock: the messages carry the time of the input itself
// rather than of its reading, so two clicks read late (the reader busy, the
// machine loaded) still make a double-click.
void pkMouseEventAt(DWORD flags, DWORD dx, DWORD dy, DWORD data, DWORD deviceTime);

// Asks whether the thread of the window is idle: `answer` runs on that thread
// when it waits for messages with nothing left to take (nothing sent, posted,
// typed, clicked, to paint or due) and no work to come by a timer. A timer of
// less than a second that was set (or set again) and has not fired since holds
// the answer; one that fired and whose handler neither set it again nor killed
// it is a clock, and a clock of 100 ms or less (a stroke's sampling) is awaited
// for one handled tick after the question, also when its ticks take so long
// that the thread never waits between them. Everything that reached the window
// system before the question has then been handled and painted. A thread that
// follows a drag in a loop of its own (it polls a held mouse button with
// GetAsyncKeyState and takes no message) answers there: the pointer it sees is
// the one the input before the question left. A display answers an outside
// program's question this way. A null window asks about the calling thread;
// FALSE for a window that does not exist.
BOOL pkAskWhenIdle(HWND hwnd, std::function<void()> answer);

// What a window shows a person, as lines of text in the program's code page,
// for a program outside to read (a display answers a text question with it;
// the roads read dialogs, messages, menus and lists by it). Each line is a
// kind, then fields separated by tabs, the text last (its tabs and line ends
// made spaces):
//   W depth class id flags left top width height text
//                                 the window and each of its descendants, depth
//                                 0 for the window itself; flags: v shown or h
//                                 hidden, then e enabled or d disabled; the
//                                 place in pixels from the window's top left
//   I depth index text            an item of a list box or combo box, a part
//                                 of a status bar
//   R depth text                  a row a window paints itself (WM_PKDESCRIBE)
//   M index id flags top height text   an item of an open menu window: flags
//                                 - separator, g greyed, c checked, s sub-menu
//                                 (e none of these); top and height in pixels
//                                 of the window
//   B path id flags text          an item of the window's menu bar or of its
//                                 sub-menus, as it stands (states are set when
//                                 a menu opens): path the positions from the
//                                 bar down ("2.0.3"), flags as for M
std::string pkDescribeWindow(HWND hwnd);
