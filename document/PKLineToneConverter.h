// What a line-and-tone placement asks of the conversion engine, which lives
// with the filters: one run over a settings record for a page, in final or
// preview form. The program enters it in its page services.
#pragma once

#include "PK2DRXSettings.h"
#include "win32/base.h"

namespace PKTOOL {

class PKPageDocument;

class PKLineToneConverter {
public:
  virtual ~PKLineToneConverter() = default;
  // 1 on success, 0 on a failure. A final run appends the layers it made
  // (unattached) to settings.createdLayers; a preview paints resultImage.
  virtual int Convert(PK2DRXSettings& settings, PKPageDocument* page, int preview, int skipLines, HWND progress) = 0;
};

}  // namespace PKTOOL
