// The frame-ruler menu's commands. Division, expansion and the border width
// act on the selected frame rulers with the values their dialogs or recorded
// steps give, one undo step over every frame-line layer changed. Merge joins the two selected frame rulers;
// panel creation makes panel layers from the selected frame rulers with the
// name, preview and margin its dialog or recorded step gives; rasterising
// draws the current frame-line layer's frames into the layer that holds it
// (a frame-line layer of its own goes through the layer type change). Each
// run that changes the page is one undo step.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKFrameLineLayer;
class PKLayer;
class PKPageDocument;
class PKPageEditViewBase;

// The frames of the frame-line layer drawn as lines into holder, the drawing
// or vector layer holding it, as that layer's own undo step (strokes that do
// not fit into a full vector holder go on in new layers above it); the page's
// views updated. 0, nothing changed, when the holder is locked or of a kind
// that takes no lines.
int pkDrawFrameLinesIntoHolder(PKPageDocument* page, PKPageEditViewBase* view, PKFrameLineLayer* frames,
                               PKLayer* holder);

class PKCommandRulerFrameLineSeparate : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerFrameLineSeparate;
  PKCommandRulerFrameLineSeparate() { SetupFromTable(kNumber); }
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;
};

class PKCommandRulerFrameLineExpand : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerFrameLineExpand;
  PKCommandRulerFrameLineExpand() { SetupFromTable(kNumber); }
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;
};

class PKCommandRulerFrameLineWidth : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerChangeFrameLineWidth;
  PKCommandRulerFrameLineWidth() { SetupFromTable(kNumber); }
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;
};

class PKCommandRulerFrameLineMerge : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerMergeFrameLine;
  PKCommandRulerFrameLineMerge() { SetupFromTable(kNumber); }
  int Execute(PKCommandContext* context) override;
};

class PKCommandRulerFrameLineCFG : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerCreateFrameGroup2;
  PKCommandRulerFrameLineCFG() { SetupFromTable(kNumber); }
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;
};

class PKCommandRulerFrameLineRaster : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumRulerRenderFrameLine;
  PKCommandRulerFrameLineRaster() { SetupFromTable(kNumber); }
  int Execute(PKCommandContext* context) override;
  int EditSettings() override { return 2; }  // nothing to edit
};

}  // namespace PKTOOL
