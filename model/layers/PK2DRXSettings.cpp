#include "PK2DRXSettings.h"

#include <algorithm>
#include <iterator>

#include "PK2DRXInfo.h"

namespace PKTOOL {

namespace {

// The fields both records hold under the same names, in the record's order.
template <class To, class From>
void CopyCommonFields(To& d, const From& s) {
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

}  // namespace

PK2DRXSettings::PK2DRXSettings() { MakeCornerPoints(); }

PK2DRXSettings::PK2DRXSettings(const PK2DRXSettings& source) { *this = source; }

PK2DRXSettings& PK2DRXSettings::operator=(const PK2DRXSettings& source) {
  if (this == &source) return *this;
  CopyCommonFields(*this, source);
  resultImage = source.resultImage;
  // A list of its own: clearing the copy's list leaves the source's alone.
  createdLayers = source.createdLayers;
  jobWord1 = source.jobWord1;
  std::copy(&source.cornerPoints[0][0], &source.cornerPoints[0][0] + 8, &cornerPoints[0][0]);
  jobWord2 = source.jobWord2;
  return *this;
}

void PK2DRXSettings::MakeCornerPoints() {
  const double right = ImageLeft + ImageWidth, bottom = ImageTop + ImageHeight;
  const double points[4][2] = {{ImageLeft, ImageTop}, {ImageLeft, bottom}, {right, bottom}, {right, ImageTop}};
  std::copy(&points[0][0], &points[0][0] + 8, &cornerPoints[0][0]);
}

void PK2DRXSettings::TakeInfo(const PK2DRXInfo& info) {
  CopyCommonFields(*this, info);
  resultImage = info.firstImage;
  createdLayers = info.resultLayers;
  jobWord1 = info.runTimeWord;
  std::copy(&info.corners[0][0], &info.corners[0][0] + 8, &cornerPoints[0][0]);
  jobWord2 = info.layerOrderBase;
}

void PK2DRXSettings::GiveInfo(PK2DRXInfo& info) const {
  CopyCommonFields(info, *this);
  info.firstImage = resultImage;
  info.resultLayers = createdLayers;
  info.runTimeWord = jobWord1;
  std::copy(&cornerPoints[0][0], &cornerPoints[0][0] + 8, &info.corners[0][0]);
  info.layerOrderBase = jobWord2;
}

}  // namespace PKTOOL
