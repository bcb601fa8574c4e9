// Settings of a group made by the image-to-line-and-tone conversion: the
// source picture, where it lies on the page (millimetres) and the
// conversion's settings, so that the conversion can run again. The record
// holds the two image pointers; the group owns and deletes the images.
#pragma once

#include <cstdint>

#include "KxTArray.h"

class KxArchive;
class KxVOffscreen;

namespace PKTOOL {

class PKLayer;

class PK2DRXInfo {
public:
  PK2DRXInfo();
  virtual ~PK2DRXInfo();
  PK2DRXInfo(const PK2DRXInfo&) = delete;
  PK2DRXInfo& operator=(const PK2DRXInfo&) = delete;

  // One section. Fields after the resolution are optional when reading
  // (older records); a record whose Density table holds a value above 256
  // was written in the other byte order from that value on. Images already
  // held are not deleted by Read: the owner deletes them first.
  virtual void Read(KxArchive& ar);
  virtual void Write(KxArchive& ar);

  // Every setting, both image pointers (not the images) and the corners.
  PK2DRXInfo& Assign(const PK2DRXInfo& other);
  static void SetLineToneInfo(PK2DRXInfo& destination, const PK2DRXInfo& record);
  // The corners of the placement rectangle: top-left, bottom-left,
  // bottom-right, top-right.
  void MakeCornersFromPlacement();

  KxVOffscreen* firstImage = nullptr;
  KxVOffscreen* sourceImage = nullptr;
  double ImageLeft = 0.0, ImageTop = 0.0, ImageWidth = 0.0, ImageHeight = 0.0;
  int32_t Threshold = 0, Thickness = 0, Shave = 0, Smooth = 0;
  double ToneLine = 0.0;
  int32_t DensityCount = 0;
  int32_t Density[256] = {};
  int32_t ToneCount = 0;
  int32_t Tone[256] = {};
  int32_t FakeCount = 0;
  int32_t Fake[256] = {};
  uint32_t Flags = 0;
  int32_t LineWidth = 0, Black = 0, BlackPos = 0;
  int32_t UseAlgorithm1 = 1;
  int32_t LineThreshold = 0, LineLeft = 0, LineTop = 0, LineRight = 0, LineBottom = 0, Noise = 0;
  double LowThreshold = 0.0, HighThreshold = 0.0, ShadeArea = 0.0;
  uint32_t LayersType = 4;
  int32_t BitCount = 2;
  double Resolution = 0.0;
  int32_t ResolutionIndex = -1;
  KxTArray<PKLayer*> resultLayers;  // run-time only: neither stored nor copied
  int32_t runTimeWord = 0;          // copied, not stored
  int32_t layerOrderBase = 0;       // run-time only
  double corners[4][2] = {};        // x, y in millimetres
  int32_t extraSwitch = 0;
  int32_t LinkGradation = 0;
};

}  // namespace PKTOOL
