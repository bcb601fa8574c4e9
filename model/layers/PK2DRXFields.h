// The settings that both line-and-tone records hold under the same names
// (the conversion's settings and a converted group's information), copied
// field by field in the records' order, whole tables included. Each record
// copies its own images, lists and words itself.
#pragma once

#include <algorithm>
#include <iterator>

namespace PKTOOL {

template <class To, class From>
void Copy2DRXCommonFields(To& d, const From& s) {
  d.sourceImage = s.sourceImage;
  d.ImageLeft = s.ImageLeft;
  d.ImageTop = s.ImageTop;
  d.ImageWidth = s.ImageWidth;
  d.ImageHeight = s.ImageHeight;
  d.Threshold = s.Threshold;
  d.Thickness = s.Thickness;
  d.Shave = s.Shave;
  d.Smooth = s.Smooth;
  d.ToneLine = s.ToneLine;
  d.DensityCount = s.DensityCount;
  std::copy(std::begin(s.Density), std::end(s.Density), std::begin(d.Density));
  d.ToneCount = s.ToneCount;
  std::copy(std::begin(s.Tone), std::end(s.Tone), std::begin(d.Tone));
  d.FakeCount = s.FakeCount;
  std::copy(std::begin(s.Fake), std::end(s.Fake), std::begin(d.Fake));
  d.Flags = s.Flags;
  d.LineWidth = s.LineWidth;
  d.Black = s.Black;
  d.BlackPos = s.BlackPos;
  d.UseAlgorithm1 = s.UseAlgorithm1;
  d.LineThreshold = s.LineThreshold;
  d.LineLeft = s.LineLeft;
  d.LineTop = s.LineTop;
  d.LineRight = s.LineRight;
  d.LineBottom = s.LineBottom;
  d.Noise = s.Noise;
  d.LowThreshold = s.LowThreshold;
  d.HighThreshold = s.HighThreshold;
  d.ShadeArea = s.ShadeArea;
  d.LayersType = static_cast<decltype(d.LayersType)>(s.LayersType);
  d.BitCount = s.BitCount;
  d.Resolution = s.Resolution;
  d.ResolutionIndex = s.ResolutionIndex;
  d.LinkGradation = s.LinkGradation;
}


}  // namespace PKTOOL
