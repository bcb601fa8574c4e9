// Turns the current layer into a 2-bit drawing layer at the page's base
// resolution, with an empty ruler layer of its own, in one undo step. The
// user is asked whether the source layer stays; the answer is the step's
// setting. This command has no number of its own: its objects exist for
// recording. The text rasterize command derives from it and takes text
// layers only.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKLayer;

class PKCommandLayerRasterize : public PKCommandBase {
public:
  // "保留原图层吗？" Yes/No/Cancel.
  static constexpr uint32_t kAlertKeepSource = 0xD8000B89u;

  PKCommandLayerRasterize();

  void CreateSettingsRecord() override;
  // 1 rasterized; 0 when several layers are selected, the current layer is
  // not one this command takes, the question was cancelled or nothing was
  // made. A failure after the question is shown here and answers 0.
  int Execute(PKCommandContext* context) override;
  // Asks the question again and keeps a Yes or No.
  int EditSettings() override;

protected:
  // Whether the current layer can be rasterized: visible and not locked.
  virtual bool Accepts(const PKLayer& layer) const;
  // A new step of the same class, for recording.
  virtual PKCommandLayerRasterize* NewStep() const { return new PKCommandLayerRasterize(); }

private:
  int Rasterize(PKCommandContext* context, PKLayer* source, int keep);
};

}  // namespace PKTOOL
