#include "PKLayerNames.h"

#include "KxString.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "win32/codepage.h"

namespace PKTOOL {

namespace {

// The text of name without its trailing run of digits and blanks. Only the
// single-byte characters after the last double-byte one can be stripped (a
// digit can be the second byte of a double-byte character), so the walk goes
// from the start and steps over double-byte characters whole.
KxString NameBase(const KxString& name) {
  const char* s = name.GetStr();
  int runStart = 0;
  int i = 0;
  while (s[i]) {
    if (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && s[i + 1]) {
      i += 2;
      runStart = i;
    } else {
      ++i;
    }
  }
  int end = i;
  while (end > runStart && ((s[end - 1] >= '0' && s[end - 1] <= '9') || s[end - 1] == ' ')) --end;
  KxString base;
  for (int k = 0; k < end; ++k) base += s[k];
  return base;
}

}  // namespace

int pkMakeUniqueLayerName(const PKLayerArray* layers, KxString& name) {
  if (!layers) return 0;
  auto taken = [layers](const KxString& candidate) {
    for (int i = layers->First(); i < layers->GetCount(); ++i)
      if (layers->GetLayer(i)->GetName() == candidate) return true;
    return false;
  };
  if (!taken(name)) return 0;
  const KxString base = NameBase(name);
  for (int n = 2; n <= 9999; ++n) {
    KxString candidate = base;
    KxString number;
    number.Format(" %d", n);
    candidate += number;
    if (!taken(candidate)) {
      name = candidate;
      return n;
    }
  }
  return 0;
}

}  // namespace PKTOOL
