/*
 * Stores, loads and copies the record of a converted group. Write and Read walk the same fields in
 * the same order inside one archive section, so a change to one needs its match in the other. Read
 * also turns swapped table values round and fills in the tail fields that a shorter section lacks.
 * Assign hands over to SetLineToneInfo, after which both records point to the same images.
 */
#include "PK2DRXInfo.h"

#include <algorithm>

#include "KxArchive.h"
#include "KxVOffscreen.h"
#include "PK2DRXFields.h"

namespace PKTOOL {

namespace {

// Reverses the four bytes: 0x00000032 becomes 0x32000000, and a second call restores it.
uint32_t Swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24); }

// Goes through unsigned so that the right shifts bring in zeros, not copies of the sign bit.
int32_t SwapValue(int32_t v) { return static_cast<int32_t>(Swap32(static_cast<uint32_t>(v))); }

// An image follows only a flag of exactly 1; another value gives null and reads nothing more.
void ReadImage(KxArchive& ar, KxVOffscreen*& image) {
  int32_t has = 0;
  ar >> has;
  image = has == 1 ? KxVOffscreen::Read(ar) : nullptr;
}

void WriteImage(KxArchive& ar, KxVOffscreen* image) {
  ar << static_cast<int32_t>(image ? 1 : 0);
  if (image) KxVOffscreen::Write(ar, image, 1);
}

}  // namespace

PK2DRXInfo::PK2DRXInfo() = default;

PK2DRXInfo::~PK2DRXInfo() = default;

// Left 10, top 20, width 100 and height 50 give (10, 20), (10, 70), (110, 70), (110, 20).
void PK2DRXInfo::MakeCornersFromPlacement() {
  const double right = ImageLeft + ImageWidth, bottom = ImageTop + ImageHeight;
  const double points[4][2] = {{ImageLeft, ImageTop}, {ImageLeft, bottom}, {right, bottom}, {right, ImageTop}};
  for (int i = 0; i < 4; ++i) {
    corners[i][0] = points[i][0];
    corners[i][1] = points[i][1];
  }
}

void PK2DRXInfo::Write(KxArchive& ar) {
  ar.BeginSection();
  WriteImage(ar, firstImage);
  WriteImage(ar, sourceImage);
  ar << ImageLeft << ImageTop << ImageWidth << ImageHeight;
  ar << Threshold << Thickness << Noise << Shave << ToneLine;
  ar << DensityCount;
  for (int32_t v : Density) ar << v;
  ar << ToneCount;
  for (int32_t v : Tone) ar << v;
  ar << FakeCount;
  for (int32_t v : Fake) ar << v;
  ar << Flags << LineThreshold << LineWidth << LineLeft << LineTop << LineRight << LineBottom;
  ar << UseAlgorithm1 << LowThreshold << HighThreshold << ShadeArea << Smooth << Black << BlackPos;
  ar << LayersType << BitCount << Resolution;
  for (const auto& c : corners) ar << c[0] << c[1];
  ar << extraSwitch << ResolutionIndex << LinkGradation;
  ar.EndSection();
}

void PK2DRXInfo::Read(KxArchive& ar) {
  ar.BeginSection();
  // Nulled before the try, so that the catch block deletes only images this call has read.
  firstImage = nullptr;
  sourceImage = nullptr;
  try {
    ReadImage(ar, firstImage);
    ReadImage(ar, sourceImage);
    ar >> ImageLeft >> ImageTop >> ImageWidth >> ImageHeight;
    ar >> Threshold >> Thickness >> Noise >> Shave >> ToneLine;
    // The first Density value above 256 shows that the tables were written in
    // the other byte order from there on; the counts never were.
    bool swapped = false;
    ar >> DensityCount;
    for (int32_t& v : Density) {
      ar >> v;
      // A 50 in the other order arrives as 838860800, sets the flag and is swapped back to 50 at
      // once.
      if (!swapped && v > 256) swapped = true;
      if (swapped) v = SwapValue(v);
    }
    ar >> ToneCount;
    for (int32_t& v : Tone) {
      ar >> v;
      if (swapped) v = SwapValue(v);
    }
    ar >> FakeCount;
    for (int32_t& v : Fake) {
      ar >> v;
      if (swapped) v = SwapValue(v);
    }
    ar >> Flags >> LineThreshold >> LineWidth >> LineLeft >> LineTop >> LineRight >> LineBottom;
    ar >> UseAlgorithm1 >> LowThreshold >> HighThreshold >> ShadeArea >> Smooth >> Black >> BlackPos;
    ar >> LayersType >> BitCount >> Resolution;
    if (ar.GetRemainingSectionSize() > 0) {
      for (auto& c : corners) ar >> c[0] >> c[1];
    } else {
      MakeCornersFromPlacement();
    }
    // Set before the test, so that a reused record does not keep its earlier value when the
    // section ends here.
    extraSwitch = 0;
    if (ar.GetRemainingSectionSize() > 0) ar >> extraSwitch;
    ResolutionIndex = -1;
    LinkGradation = 0;
    if (ar.GetRemainingSectionSize() > 0) ar >> ResolutionIndex >> LinkGradation;
    ar.EndSection();
  } catch (...) {
    if (firstImage) KxVOffscreen::DeleteOffscreen(firstImage);
    if (sourceImage) KxVOffscreen::DeleteOffscreen(sourceImage);
    // The owner sees null after a failed read and cannot delete the images a second time.
    firstImage = sourceImage = nullptr;
    throw;
  }
}

PK2DRXInfo& PK2DRXInfo::Assign(const PK2DRXInfo& other) {
  if (this != &other) SetLineToneInfo(*this, other);
  return *this;
}

void PK2DRXInfo::SetLineToneInfo(PK2DRXInfo& d, const PK2DRXInfo& s) {
  if (&d == &s) return;
  Copy2DRXCommonFields(d, s);
  d.firstImage = s.firstImage;
  d.runTimeWord = s.runTimeWord;
  std::copy(&s.corners[0][0], &s.corners[0][0] + 8, &d.corners[0][0]);
  d.extraSwitch = s.extraSwitch;
}

}  // namespace PKTOOL
