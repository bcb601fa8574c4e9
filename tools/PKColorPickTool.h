// The colour pick tool (kind 36): takes the drawing colour from the page.
// A press, each drag step and the release sample the current layer alone or
// all visible layers from the top down, at one pixel or as the average of a
// small square, and select black, white or transparent in the colour set;
// a grey density goes to the colour palette; optionally the screen tone under
// the pointer is picked (the colour set's further colour). It is also the
// tool the manager activates while Alt is held over a drawing tool.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "PKTool.h"

namespace PKTOOL {

class PKColorPickParam;
class PKLayer;

class PKColorPickTool : public PKTool {
public:
  enum : int { kCursor = 800, kCmdToggleAllLayers = 51111 };
  // Colour classes of a sample.
  enum : int { kNone = -1, kBlack = 0, kWhite = 1, kTransparent = 2 };
  // The colour set's entries.
  enum : int { kSetBlack = 0, kSetWhite = 1, kSetTransparent = 2, kSetFurther = 3 };
  // The colour set's choices in the application (black, white, transparent, further).
  static constexpr int kFirstColorChoice = 47;

  struct Sample {
    int colorClass = kNone;
    int density = 0;
    uint32_t color = 0;
  };

  PKColorPickTool();
  ~PKColorPickTool() override;

  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  // 51111 toggles "ColorPickAllLayer" (0); other commands answer 1.
  int OnToolCommand(int command) override;

  // Samples at the window point and selects the colours; the colour set's
  // index it selected, -1 when nothing was picked.
  int PickColor(int x, int y, int final);
  // The pixels of the square x +- radius, y +- radius (layer pixels) read as
  // ARGB: the colour class, density and colour of their average.
  Sample SampleLayer(PKLayer* layer, int x, int y, int radius);
  // The tone layer whose image is set at the page point: layer itself, or a
  // member of a group from the last; null otherwise.
  PKLayer* FindToneAt(PKLayer* layer, KxPoint page);

  PKLayer* GetPickedTone() const { return pickedTone; }
  const Sample& GetLastResult() const { return result; }

private:
  PKColorPickParam* Params();
  // All visible layers from the top down, composited.
  void PickAllLayers(KxPoint page);
  void PickCurrentLayer(PKLayer* layer, KxPoint page);
  int ApplyResult(PKLayer* layer, int final);

  PKLayer* pickedTone = nullptr;
  Sample result;
};

}  // namespace PKTOOL
