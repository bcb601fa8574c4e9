/*
 * Moves the conversion's settings between working copies and a group's stored information. The
 * fields named alike go through Copy2DRXCommonFields; the rest are paired by hand here, so a new
 * field of that sort must be added to operator=, TakeInfo and GiveInfo alike.
 */
#include "PK2DRXSettings.h"

#include <algorithm>

#include "PK2DRXFields.h"
#include "PK2DRXInfo.h"

namespace PKTOOL {

PK2DRXSettings::PK2DRXSettings() { MakeCornerPoints(); }

// The member defaults are set first, then assignment overwrites them.
PK2DRXSettings::PK2DRXSettings(const PK2DRXSettings& source) { *this = source; }

PK2DRXSettings& PK2DRXSettings::operator=(const PK2DRXSettings& source) {
  if (this == &source) return *this;
  Copy2DRXCommonFields(*this, source);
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

// Unlike PK2DRXInfo::Assign, this also takes the layer list and layerOrderBase, which lands in
// jobWord2.
void PK2DRXSettings::TakeInfo(const PK2DRXInfo& info) {
  Copy2DRXCommonFields(*this, info);
  resultImage = info.firstImage;
  createdLayers = info.resultLayers;
  jobWord1 = info.runTimeWord;
  std::copy(&info.corners[0][0], &info.corners[0][0] + 8, &cornerPoints[0][0]);
  jobWord2 = info.layerOrderBase;
}

// The reverse of TakeInfo, pair for pair; the info's previous image pointers are overwritten, not
// deleted.
void PK2DRXSettings::GiveInfo(PK2DRXInfo& info) const {
  Copy2DRXCommonFields(info, *this);
  info.firstImage = resultImage;
  info.resultLayers = createdLayers;
  info.runTimeWord = jobWord1;
  std::copy(&cornerPoints[0][0], &cornerPoints[0][0] + 8, &info.corners[0][0]);
  info.layerOrderBase = jobWord2;
}

}  // namespace PKTOOL
