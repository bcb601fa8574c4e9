// What the recorded fill and border settings share: a grey density or a
// colour index (0 black, 1 white, 2 transparent), their text, and the way to
// and from the fill dialog's values.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

struct PKFillDialogValues;

class PKCommandSettingsDataFill : public PKCommandSettingsDataBase {
public:
  // A grey record keeps the density, any other the colour index.
  virtual void ToValues(PKFillDialogValues& v) const;
  virtual void FromValues(const PKFillDialogValues& v);
  // The fill dialog started from the record; on OK the record takes the
  // chosen values. The dialog's answer.
  int EditInDialog();
  // The colour line of the step's text.
  void DescribeColor(KxString& out) const;

  int32_t grey = 0;
  int32_t colorIndex = 0;
  int32_t density = 100;
};

// The colour word of a colour index (outside 0-2: transparent) and of a grey
// density in percent.
uint32_t pkFillColorWord(int32_t colorIndex);
uint32_t pkFillDensityWord(int32_t density);

}  // namespace PKTOOL
