/*
 * Turns a fill choice into colour words, dialog values and text. EditInDialog passes the record
 * through ToValues, the dialog and FromValues, and a derived class joins in by overriding those
 * two.
 */
#include "PKCommandSettingsDataFill.h"

#include <cstring>

#include "KxString.h"
#include "PKCommandDialogHost.h"
#include "PKCommandStrings.h"
#include "win32/user.h"

namespace PKTOOL {

uint32_t pkFillColorWord(int32_t colorIndex) {
  switch (colorIndex) {
    case 0: return 0xFF000000u;
    case 1: return 0xFFFFFFFFu;
    default: return 0;
  }
}

// The percentage is scaled to 0-255, cut to a whole number and put in the top byte: 50 gives 127,
// so 0x7F000000.
uint32_t pkFillDensityWord(int32_t density) { return static_cast<uint32_t>(static_cast<int>(density * 2.55)) << 24; }

void PKCommandSettingsDataFill::ToValues(PKFillDialogValues& v) const {
  v.grey = grey;
  v.density = density;
  v.colorIndex = colorIndex;
}

void PKCommandSettingsDataFill::FromValues(const PKFillDialogValues& v) {
  grey = v.grey;
  // The setting not in use returns to its default: colour index 1 with density 40 and grey off is
  // kept as index 1, density 100.
  density = v.grey ? v.density : 100;
  colorIndex = v.grey ? 0 : v.colorIndex;
}

int PKCommandSettingsDataFill::EditInDialog() {
  PKFillDialogValues values;
  ToValues(values);
  values.preset = 1;
  const int answer = pkGetCommandDialogHost()->RunFillDialog(values);
  if (answer == IDOK) FromValues(values);
  return answer;
}

void PKCommandSettingsDataFill::DescribeColor(KxString& out) const {
  if (grey) {
    KxString format;
    LoadCommandString(format, 18080);
    // The text ends in a bare percent sign, which is literal here.
    const char* text = format.GetStr();
    const size_t length = text ? std::strlen(text) : 0;
    // Doubling the sign makes Format print one; a text that already ends in two is left alone.
    if (length > 0 && text[length - 1] == '%' && (length < 2 || text[length - 2] != '%')) format += "%";
    out.Format(format.GetStr(), static_cast<int>(density));
    return;
  }
  KxString name;
  LoadCommandString(name, colorIndex == 0 ? 18067 : colorIndex == 1 ? 18068 : 18069);
  FormatCommandString(out, 18079, name.GetStr());
}

}  // namespace PKTOOL
