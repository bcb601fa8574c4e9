/*
 * Reads a field strictly as a decimal whole number and handles the refusal itself, so callers only
 * stop on 0.
 */
#include "PKIntValueCheck.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "KxAlert.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kAlertRange = 0x8400082Au;  // "enter a whole number from %s to %s"
}

// The maximum comes before the minimum. The value may be null when only the check is wanted, and
// is not written on refusal.
int pkIntValueCheck(HWND owner, HWND field, int maximum, int minimum, int* value) {
  char text[64] = "";
  ::GetWindowTextA(field, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it.
  errno = 0;
  const long v = std::strtol(p, &end, 10);
  while (end && *end == ' ') ++end;
  // Needs at least one digit and nothing but spaces after the number: "12 " passes, "12a", "1.5"
  // and an empty field do not. Both limits are allowed.
  if (end != p && end && *end == 0 && errno == 0 && v >= minimum && v <= maximum) {
    if (value) *value = static_cast<int>(v);
    return 1;
  }
  char low[16], high[16];
  std::snprintf(low, sizeof low, "%d", minimum);
  std::snprintf(high, sizeof high, "%d", maximum);
  KxAlert alert;
  alert.SetAlertID(kAlertRange, 0, low, high);
  alert.doAlert(owner);
  ::SetFocus(field);
  return 0;
}

}  // namespace PKTOOL
