// The settings of the conversion of a grey image into line and tone layers:
// the application's remembered values, the dialog's working copy, the
// parameter block the placement hands to the conversion engine and the body
// of a converted group's information are all this one record.
//
// The three tables hold what the user sees on the sliders: grey levels
// rising from black (0) to white (255). The engine works on a reversed copy in
// ink density (255 minus the level). The record owns nothing: the two images
// and the listed layers belong to whoever made them.
#pragma once

#include <cstdint>

#include "KxTArray.h"

class KxVOffscreen;

namespace PKTOOL {

class PK2DRXInfo;
class PKLayer;

// Which layers a conversion makes (LayersType).
enum PK2DRXLayersType : int32_t {
  k2DRXSketchLines = 0,       // lines only, for sketches
  k2DRXSketchShade = 1,       // lines and one 8-bit shade layer
  k2DRXRasterLines = 2,       // lines only, finished
  k2DRXRasterGreyTone = 3,    // lines and one 8-bit layer screened as grey tone
  k2DRXRasterMultiTone = 4,   // lines and one screen-tone layer per tone range
};

class PK2DRXSettings {
public:
  static constexpr int kTableSize = 256;

  PK2DRXSettings();
  // Every field and the whole tables; the layer list becomes a list of its
  // own holding the same layer pointers.
  PK2DRXSettings(const PK2DRXSettings& source);
  PK2DRXSettings& operator=(const PK2DRXSettings& source);

  // The line-and-tone information of a group layer and this record, field by
  // field; the group's images, list and words come across as they are.
  void TakeInfo(const PK2DRXInfo& info);
  void GiveInfo(PK2DRXInfo& info) const;
  // The four corners of the placed image in millimetres from the placement
  // rectangle: (left, top), (left, bottom), (right, bottom), (right, top).
  void MakeCornerPoints();

  KxVOffscreen* resultImage = nullptr;  // 8-bit, painted by a preview run
  KxVOffscreen* sourceImage = nullptr;  // 8-bit ink density to convert
  double ImageLeft = 0.0, ImageTop = 0.0, ImageWidth = 0.0, ImageHeight = 0.0;  // mm on the page
  int32_t Threshold = 0;  // kept and copied; the conversion does not read it
  int32_t Thickness = 0;  // kept and copied; the conversion does not read it
  int32_t Shave = 1;      // halftone cell of multi-layer tones, 1..32 pixels (1: plain diffusion)
  int32_t Smooth = 1;     // 1: lines go through the region filter
  double ToneLine = 60.0;  // screen lines per inch of the tones made
  int32_t DensityCount = 3;
  int32_t Density[kTableSize] = {70, 30, 0};  // percent per tone range; the lightest range's entry makes no layer
  int32_t ToneCount = 3;
  int32_t Tone[kTableSize] = {54, 114, 255};  // upper grey level of each tone range, rising, last 255
  int32_t FakeCount = 0;
  int32_t Fake[kTableSize] = {};  // upper grey levels of the raster-tone ranges, rising, last 255
  uint32_t Flags = 0;             // kept and copied; the conversion does not read it
  int32_t LineWidth = 0;          // -5..5 pixels: negative thins, positive thickens
  int32_t Black = 1;              // 1: the darkest areas join the lines
  int32_t BlackPos = 56;          // densities from 255 - BlackPos on are black
  int32_t UseAlgorithm1 = 1;      // 1: directional masks, 0: edge following
  int32_t LineThreshold = 91;     // of the directional masks, 0..255
  int32_t LineLeft = 1, LineTop = 1, LineRight = 1, LineBottom = 1;
  int32_t Noise = 0;               // speck removal radius 0..3
  double LowThreshold = 10.0;      // edge following, tenths (0..10)
  double HighThreshold = 4.0;      // edge following, tenths (0..10)
  double ShadeArea = 1.5;          // blur before edge following, 0.5..3.0
  int32_t LayersType = k2DRXRasterMultiTone;
  int32_t BitCount = 2;            // line layer depth: 1 sketch, 2 finished
  double Resolution = 150.0;       // dpi of the layers made
  int32_t ResolutionIndex = -1;    // entry of the dialog's resolution list; -1 none
  KxTArray<PKLayer*> createdLayers;  // made by the final run, in creation order; not owned
  int32_t jobWord1 = 0;              // the placement's; not read by the conversion
  double cornerPoints[4][2] = {};    // x, y in mm
  int32_t jobWord2 = 0;              // the placement's; not read by the conversion
  int32_t LinkGradation = 0;         // 1: the raster-tone levels follow the tone levels
};

// The copy the engine and the placement take of a record.
inline PK2DRXSettings Copy2DRXSettings(const PK2DRXSettings& source) { return PK2DRXSettings(source); }

}  // namespace PKTOOL
