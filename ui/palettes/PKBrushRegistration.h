// The program's side of registering a figure as a brush pattern or a tone:
// the naming dialog of a tone, and for a brush pattern the figure
// captured from the page's current layer, the naming dialog with its
// preview, the user's brush pattern folder, and the custom brush setting
// made from a saved pattern, which joins the main tool palette's custom
// brush button and becomes the selected tool. pkWirePalettes enters it as
// the registry's brushRegistration entry. User-interface thread only.
#pragma once

#include "PKBrushRegistrationHost.h"

namespace PKTOOL {

class PKBrushRegistration : public PKBrushRegistrationHost {
public:
  std::unique_ptr<PKBrushFigure> CaptureFigure(PKPageDocument* page) override;
  int RunNameDialog(PKBrushFigure* figure, const KxFilePath& folder, KxString& name, int32_t& makeTool) override;
  // The pattern registration dialog in its tone form.
  int RunToneNameDialog(KxString& name, KxFilePath& folder) override;
  void GetPatternFolder(KxFilePath& out, int create) override;
  int MakeCustomBrushSetting(const KxString& patternName, const KxFilePath& patternFile) override;
};

}  // namespace PKTOOL
