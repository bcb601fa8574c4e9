// What a merge or type-change step makes of its source layers: the kind,
// type, depth, resolution, name and output of the result, whether the
// sources stay, the colour reduction of an 8-bit result and the vectorising
// settings. Both step records carry these values, show the same parameter
// lines for them and hand them to the new-layer dialog.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "PKCommandDialogHost.h"

namespace PKTOOL {

// The values are the new-layer dialog's own (one set of fields, copied whole
// to and from the dialog), with the page's base resolution beside them.
struct PKDrawingResultValues : PKNewLayerDialogValues {
  PKDrawingResultValues() {
    resolution = 600;
    keepSource = 1;
  }
  int32_t baseResolution = 600;

  // The parameter lines: for a raster result (kUiKindRasterV3) the base
  // resolution, the name (with string nameId), kind, resolution, colour,
  // output and an 8-bit result's reduction; otherwise the name, the kind and,
  // for every kind (vectorOnly 0) or a vector result only, the vectorising
  // settings; last the keep line when the sources stay.
  int CountLines(uint32_t nameId, int vectorOnly) const;
  void DescribeLine(KxString& out, int line, uint32_t nameId, int vectorOnly) const;

  // The dialog's values from these and back; the preset flag of the
  // receiving side stays as it is.
  void ToDialog(PKNewLayerDialogValues& v) const;
  void FromDialog(const PKNewLayerDialogValues& v);

private:
  int Lines(uint32_t* ids, int capacity, int vectorOnly) const;
};

}  // namespace PKTOOL
