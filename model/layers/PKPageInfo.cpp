/*
 * Holds a page's paper, finish frame, basic frame, bleed and resolutions, stores them in archives
 * and preference files, and turns them into pixel rectangles and a preview drawing. Lengths carry
 * their own unit and are mostly handled in millimetres; pixel results are derived on request. The
 * high and reduced resolutions follow from SetBaseResolution, which the loading paths call again
 * instead of storing them. Drawing and layout go through the GetEffective getters, so a page with
 * its finish frame switched off behaves as if the frames were the page itself.
 */
#include "PKPageInfo.h"

#include <cmath>
#include <new>

#include "KxArchive.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxFindFile.h"
#include "KxGdi.h"
#include "KxPreferenceFile.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {
namespace {

constexpr int kMm = KxLength::kUnitMillimeter;
constexpr double kMmPerInch = 25.4;
// Doubles in the preference file are text; keep enough digits for 0.05 mm steps.
constexpr const char* kDoubleFormat = "%.4lf";

// Sets the value in mm, keeping the length's resolution.
void SetMm(KxLength& length, double mm) { length.Set(mm, kMm, 0.0); }
double Mm(const KxLength& length) { return length.GetAs(kMm); }

// Exact copy (value, unit and resolution), unlike KxLength's assignment.
void CopyLength(KxLength& dst, const KxLength& src) { new (&dst) KxLength(src); }

// The scale is a percentage and the result is cut, not rounded: 101 pixels at 50 give 50.
int Scaled(double pixels, double scale) { return static_cast<int>(pixels * scale * 0.01); }

// Finish and frame sizes are those of one page. Row 0 of the table is a filler, so that a preset
// number indexes it directly.
struct PaperSizes {
  double pageW, pageH, finishW, finishH, frameW, frameH, bleed;
};

// Sizes in mm of the paper presets 1 to 8, page given in portrait.
constexpr PaperSizes kPapers[9] = {
    {0, 0, 0, 0, 0, 0, 0},
    {210, 297, 182, 257, 149, 219, 5},  // A4
    {148, 210, 128, 182, 105, 150, 5},  // A5
    {105, 148, 91, 128, 80, 105, 5},    // A6
    {257, 364, 210, 297, 180, 268, 5},  // B4
    {182, 257, 148, 210, 125, 180, 5},  // B5
    {128, 182, 105, 148, 90, 125, 5},   // B6
    {100, 148, 100, 148, 100, 148, 0},  // postcard
    {297, 420, 257, 364, 212, 300, 5},  // A3
};

// Snaps the length to the first listed value it lies strictly within 0.3 mm of.
template <size_t N>
void Snap(KxLength& length, const double (&values)[N]) {
  // Listed values lie much further apart than 0.3 mm, so a length that has been snapped cannot
  // match a later entry. 209.8 becomes 210, while 209.6 stays.
  for (double v : values) {
    if (std::fabs(Mm(length) - v) < 0.3) SetMm(length, v);
  }
}

}  // namespace

PKPageInfo::PKPageInfo() { SetPaper(kPaperA4, 0); }

PKPageInfo::PKPageInfo(double baseResolution, int widthPixels, int heightPixels) {
  SetPaper(kPaperA4, 0);
  SetBaseResolution(baseResolution);
  // One positive dimension is enough to replace both. The lengths are copied exactly so that they
  // stay in pixels at this resolution; the finish and frame sizes remain those of A4.
  if (widthPixels > 0 || heightPixels > 0) {
    m_paperType = kPaperCustom;
    CopyLength(m_pageWidth, KxLength(widthPixels, KxLength::kUnitPixel, baseResolution));
    CopyLength(m_pageHeight, KxLength(heightPixels, KxLength::kUnitPixel, baseResolution));
  }
}

// Overrides the reduced resolutions until the next SetBaseResolution, which computes them afresh.
// Level 3 is the draft one.
void PKPageInfo::SetLevels(double draft, double low, double standard) {
  m_reduced3 = draft;
  m_reduced2 = low;
  m_reduced1 = standard;
}

PKPageInfo::~PKPageInfo() = default;

// Written out by hand because the lengths need CopyLength; a field added to the class must be
// added here as well, and Read depends on this too when it commits its result.
PKPageInfo& PKPageInfo::operator=(const PKPageInfo& other) {
  if (this == &other) return *this;
  m_baseResolution = other.m_baseResolution;
  m_highResolution = other.m_highResolution;
  m_reduced1 = other.m_reduced1;
  m_reduced2 = other.m_reduced2;
  m_reduced3 = other.m_reduced3;
  m_structure = other.m_structure;
  m_merge = other.m_merge;
  m_mergeGap = other.m_mergeGap;
  CopyLength(m_pageWidth, other.m_pageWidth);
  CopyLength(m_pageHeight, other.m_pageHeight);
  m_paperType = other.m_paperType;
  m_paperOrientation = other.m_paperOrientation;
  CopyLength(m_finishWidth, other.m_finishWidth);
  CopyLength(m_finishHeight, other.m_finishHeight);
  CopyLength(m_bleed, other.m_bleed);
  CopyLength(m_frameWidth, other.m_frameWidth);
  CopyLength(m_frameHeight, other.m_frameHeight);
  CopyLength(m_frameOffset, other.m_frameOffset);
  m_finishOn = other.m_finishOn;
  m_unit = other.m_unit;
  m_name = other.m_name;
  m_memo = other.m_memo;
  m_cropMarkDisplay = other.m_cropMarkDisplay;
  return *this;
}

void PKPageInfo::Serialize(KxArchive& ar) {
  if (ar.IsLoading()) {
    Read(ar);
  } else {
    Write(ar);
  }
}

void PKPageInfo::Write(KxArchive& ar) const {
  ar.BeginSection();
  // The order is the file format and must match Read. A new item can only go at the end, where
  // Read can tell from the remaining section size whether it is there.
  ar << m_baseResolution << int(m_structure) << m_pageWidth << m_pageHeight << int(m_paperType)
     << int(m_paperOrientation) << m_finishWidth << m_finishHeight << m_bleed << m_frameWidth << m_frameHeight
     << m_name << m_memo << int(m_merge) << m_mergeGap << m_frameOffset << int(m_finishOn) << int(m_unit);
  ar.EndSection();
}

void PKPageInfo::Read(KxArchive& ar) {
  // Read into a copy so that a damaged section changes nothing.
  PKPageInfo in(*this);
  double base = 0;
  int structure = 0, type = 0, orientation = 0;
  ar.BeginSection();
  ar >> base >> structure;
  in.m_pageWidth.ReadArchive(ar);
  in.m_pageHeight.ReadArchive(ar);
  ar >> type >> orientation;
  in.m_finishWidth.ReadArchive(ar);
  in.m_finishHeight.ReadArchive(ar);
  in.m_bleed.ReadArchive(ar);
  in.m_frameWidth.ReadArchive(ar);
  in.m_frameHeight.ReadArchive(ar);
  ar >> in.m_name >> in.m_memo;
  // Later items were added over time; each is read only while the section has room.
  if (ar.GetRemainingSectionSize() >= 12) {
    // Twelve bytes are the 4-byte merge flag and the 8-byte gap. Items the section does not have
    // keep the values this object held before the call, since the copy started from them.
    int merge = 0;
    ar >> merge >> in.m_mergeGap;
    in.m_merge = merge;
  }
  if (ar.GetRemainingSectionSize() >= 20) in.m_frameOffset.ReadArchive(ar);
  if (ar.GetRemainingSectionSize() >= 4) {
    int on = 0;
    ar >> on;
    in.m_finishOn = on;
  }
  if (ar.GetRemainingSectionSize() >= 4) {
    int unit = 0;
    ar >> unit;
    in.m_unit = unit;
  }
  ar.EndSection();
  // A resolution that cannot divide pixels is refused rather than stored.
  if (!(base > 0.0) || base > 100000.0 || !std::isfinite(in.m_mergeGap)) {
    // The negated comparison also catches NaN, and the upper bound infinity. Throwing here leaves
    // this object untouched, because only the copy has been filled.
    throw KxException(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  }
  in.m_structure = structure;
  in.m_paperType = type;
  in.m_paperOrientation = orientation;
  // Rebuilds the high and reduced resolutions, which are not in the archive, so levels given
  // earlier through SetLevels are replaced.
  in.SetBaseResolution(base);
  *this = in;
}

std::string PKPageInfo::MakeKey(const char* prefix, const char* name) {
  return prefix ? std::string(prefix) + name : std::string(name);
}

// Lengths are written in millimetres whatever unit they hold, so a length kept in pixels returns
// from LoadPreferences as millimetres. The key names must stay identical in both methods.
void PKPageInfo::SavePreferences(KxPreferenceFile& f, const char* prefix) const {
  try {
    f.SetPreferenceFile(MakeKey(prefix, "PageBaseResolution").c_str(), m_baseResolution, kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageStructure").c_str(), int(m_structure));
    f.SetPreferenceFile(MakeKey(prefix, "PageWidth").c_str(), Mm(m_pageWidth), kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageHeight").c_str(), Mm(m_pageHeight), kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageTombowWidth").c_str(), Mm(m_finishWidth), kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageTombowHeight").c_str(), Mm(m_finishHeight), kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageTombowDitch").c_str(), Mm(m_bleed), kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageEdgeWidth").c_str(), Mm(m_frameWidth), kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageEdgeHeight").c_str(), Mm(m_frameHeight), kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PagePaperType").c_str(), int(m_paperType));
    f.SetPreferenceFile(MakeKey(prefix, "PagePaperOrientation").c_str(), int(m_paperOrientation));
    f.SetPreferenceFile(MakeKey(prefix, "PageTombowMerge").c_str(), int(m_merge));
    f.SetPreferenceFile(MakeKey(prefix, "PageTombowMergeDitch").c_str(), m_mergeGap, kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageEdgeOffset").c_str(), Mm(m_frameOffset), kDoubleFormat);
    f.SetPreferenceFile(MakeKey(prefix, "PageEnableDimension").c_str(), int(m_finishOn));
    f.SetPreferenceFile(MakeKey(prefix, "PageUnit").c_str(), int(m_unit));
  } catch (...) {
    // Preferences are best effort: a failed write ends the writing.
  }
}

// Returns 1 only when every key was found. A 0 has two meanings: with a core value missing the
// whole object is reset to defaults, but with only the last three incomplete the core values are
// kept and just those three get defaults.
int PKPageInfo::LoadPreferences(KxPreferenceFile& f, const char* prefix) {
  auto getD = [&](const char* name, double& v) { return f.GetPreferenceFile(MakeKey(prefix, name).c_str(), v); };
  auto getI = [&](const char* name, int& v) { return f.GetPreferenceFile(MakeKey(prefix, name).c_str(), v); };
  double base, w, h, fw, fh, bleed, ew, eh, gap;
  int structure, type, orientation, merge;
  // A value that would break pixel arithmetic counts as missing.
  auto sane = [](double v) { return std::isfinite(v) && v >= 0.0 && v < 1.0e6; };
  // The chain stops at the first missing or unusable value, so the locals are all set only when
  // core is true. Zero is accepted for sizes and gaps, as the postcard preset has no bleed, but
  // not for the resolution, which is a divisor.
  const bool core = getD("PageBaseResolution", base) && sane(base) && base > 0.0 && getI("PageStructure", structure) &&
                    getD("PageWidth", w) && sane(w) && getD("PageHeight", h) && sane(h) &&
                    getD("PageTombowWidth", fw) && sane(fw) && getD("PageTombowHeight", fh) && sane(fh) &&
                    getD("PageTombowDitch", bleed) && sane(bleed) && getD("PageEdgeWidth", ew) && sane(ew) &&
                    getD("PageEdgeHeight", eh) && sane(eh) && getI("PagePaperType", type) &&
                    getI("PagePaperOrientation", orientation) && getI("PageTombowMerge", merge) &&
                    getD("PageTombowMergeDitch", gap) && sane(gap);
  if (!core) {
    *this = PKPageInfo();
    return 0;
  }
  SetBaseResolution(base);
  m_structure = structure;
  SetMm(m_pageWidth, w);
  SetMm(m_pageHeight, h);
  SetMm(m_finishWidth, fw);
  SetMm(m_finishHeight, fh);
  SetMm(m_bleed, bleed);
  SetMm(m_frameWidth, ew);
  SetMm(m_frameHeight, eh);
  m_paperType = type;
  m_paperOrientation = orientation;
  m_merge = merge;
  m_mergeGap = gap;
  double offset;
  int on, unit;
  // The offset may be negative, so it is only tested for being finite. The three stand or fall
  // together: a missing unit also discards an offset that was read.
  if (!(getD("PageEdgeOffset", offset) && std::isfinite(offset) && getI("PageEnableDimension", on) &&
        getI("PageUnit", unit))) {
    SetMm(m_frameOffset, 0.0);
    m_finishOn = 1;
    m_unit = 1;
    return 0;
  }
  SetMm(m_frameOffset, offset);
  m_finishOn = on;
  m_unit = unit;
  return 1;
}

// Level 1 is the finest; a level other than 1 or 2, including 0, gives the coarsest.
double PKPageInfo::GetReducedResolution(int level) const {
  switch (level) {
    case 1: return m_reduced1;
    case 2: return m_reduced2;
    default: return m_reduced3;
  }
}

// Derives the working resolutions. 600 and 1200 share a high resolution of 1200, and 720 and 1440
// share 1440, while other values are their own. The reduced levels divide the base by whole
// numbers only: 1200 gives 600, 300 and 150, and 600 gives 600, 300 and 150 as well, since a base
// up to 720 is its own first level. An odd base such as 1201 cannot be halved and is used for all
// levels.
void PKPageInfo::SetBaseResolution(double r) {
  const long c = static_cast<long>(r);
  m_baseResolution = r;
  m_highResolution = (r == 600 || r == 1200) ? 1200 : (r == 720 || r == 1440) ? 1440 : r;
  const bool even = c % 2 == 0, by4 = c % 4 == 0, by8 = c % 8 == 0;
  const bool high = r > 720;
  m_reduced1 = (high && even) ? c / 2 : r;
  // No level may fall to 72 or below by division. One that would takes the value of the level
  // above, and so do those after it; only a base that is itself this low gets through.
  if (m_reduced1 <= 72) {
    m_reduced1 = m_reduced2 = m_reduced3 = r;
    return;
  }
  if (high) {
    m_reduced2 = by4 ? c / 4 : even ? c / 2 : r;
  } else {
    m_reduced2 = even ? c / 2 : r;
  }
  if (m_reduced2 <= 72) {
    m_reduced2 = m_reduced3 = m_reduced1;
    return;
  }
  if (high) {
    // Falls back to the largest divisor that leaves no remainder: 1500 divides by 4 but not by 8,
    // so levels 2 and 3 are both 375.
    m_reduced3 = by8 ? c / 8 : by4 ? c / 4 : even ? c / 2 : r;
  } else {
    m_reduced3 = by4 ? c / 4 : even ? c / 2 : r;
  }
  // A base of 200 has levels 200 and 100, and its quarter, 50, is replaced by 100.
  if (m_reduced3 <= 72) m_reduced3 = m_reduced2;
}

void PKPageInfo::SetSpread(int structure, int adjustWidth) {
  // Setting the present structure again must not touch the width, or repeated calls would keep
  // halving or doubling it.
  if (structure == m_structure) return;
  m_structure = structure;
  // The page width covers the whole sheet, so a 420 mm spread becomes a 210 mm single page. Finish
  // and frame sizes belong to one page and need no change.
  if (adjustWidth) SetMm(m_pageWidth, structure == 1 ? Mm(m_pageWidth) / 2 : Mm(m_pageWidth) * 2);
}

void PKPageInfo::SetPaper(int type, int orientation) {
  m_paperType = type;
  m_paperOrientation = orientation;
  // A type outside the presets is only recorded, with its orientation; all lengths stay as they
  // are.
  if (type < 1 || type > 8) return;
  const PaperSizes& p = kPapers[type];
  SetMm(m_pageWidth, orientation == 1 ? p.pageH : p.pageW);
  SetMm(m_pageHeight, orientation == 1 ? p.pageW : p.pageH);
  SetMm(m_finishWidth, p.finishW);
  SetMm(m_finishHeight, p.finishH);
  SetMm(m_frameWidth, p.frameW);
  SetMm(m_frameHeight, p.frameH);
  SetMm(m_bleed, p.bleed);
  SetMm(m_frameOffset, 0.0);
}

void PKPageInfo::SetPageSize(const KxLength& width, const KxLength& height) {
  const KxLength w(width), h(height);  // either may alias a field
  m_pageWidth = w;
  m_pageHeight = h;
  m_paperType = kPaperCustom;
  // Orientation follows from the sheet's full width, so a spread is judged by both pages together;
  // a square sheet counts as 0.
  m_paperOrientation = Mm(m_pageHeight) < Mm(m_pageWidth) ? 1 : 0;
}

KxLength PKPageInfo::OnePageWidth() const {
  KxLength w(m_pageWidth);
  if (IsSpread()) SetMm(w, Mm(m_pageWidth) / 2);
  return w;
}

// Derives the frames from the page size, with a margin of 5 percent plus 5 mm. For a page 210 mm
// wide dW is 15.5, so the finish width is 179 (two margins) and the frame width 163.5 (three). A
// page without a finish frame gets all sizes equal to one page and no bleed.
void PKPageInfo::UpdateFrameLengths() {
  const double W = Mm(OnePageWidth());
  const double H = Mm(m_pageHeight);
  if (m_finishOn) {
    SetMm(m_bleed, 5.0);
    const double dW = 0.05 * W + 5.0, dH = 0.05 * H + 5.0;
    SetMm(m_finishWidth, W - 2 * dW);
    SetMm(m_finishHeight, H - 2 * dH);
    SetMm(m_frameWidth, W - 3 * dW);
    SetMm(m_frameHeight, H - 3 * dH);
  } else {
    SetMm(m_finishWidth, W);
    SetMm(m_frameWidth, W);
    SetMm(m_finishHeight, H);
    SetMm(m_frameHeight, H);
    SetMm(m_bleed, 0.0);
  }
}

// Pulls lengths that are slightly off back to standard paper sizes. A spread is compared with
// doubled widths, such as 420 for two pages of 210, while the finish and frame lists serve both
// structures because those sizes are per page.
void PKPageInfo::SnapStandardSizes() {
  static const double kSingleW[] = {257, 182, 128, 329, 297, 210, 148, 105, 100};
  static const double kSpreadW[] = {514, 364, 256, 658, 594, 420, 296, 210, 200};
  static const double kPageH[] = {364, 257, 182, 483, 420, 297, 210, 148};
  static const double kFinishW[] = {182, 128, 91, 210, 148, 105, 257, 100};
  static const double kFinishH[] = {257, 182, 128, 297, 210, 148, 364};
  static const double kFrameW[] = {149, 105, 80, 180, 125, 90, 212, 100};
  static const double kFrameH[] = {219, 150, 105, 268, 180, 125, 300, 148};
  if (IsSpread()) {
    Snap(m_pageWidth, kSpreadW);
  } else {
    Snap(m_pageWidth, kSingleW);
  }
  Snap(m_pageHeight, kPageH);
  Snap(m_finishWidth, kFinishW);
  Snap(m_finishHeight, kFinishH);
  Snap(m_frameWidth, kFrameW);
  Snap(m_frameHeight, kFrameH);
}

KxLength PKPageInfo::GetEffectiveFinishWidth() const { return m_finishOn ? m_finishWidth : OnePageWidth(); }
KxLength PKPageInfo::GetEffectiveFinishHeight() const { return m_finishOn ? m_finishHeight : m_pageHeight; }
KxLength PKPageInfo::GetEffectiveFrameWidth() const { return m_finishOn ? m_frameWidth : OnePageWidth(); }
KxLength PKPageInfo::GetEffectiveFrameHeight() const { return m_finishOn ? m_frameHeight : m_pageHeight; }
KxLength PKPageInfo::GetEffectiveBleed() const {
  if (m_finishOn) return m_bleed;
  // Starts from a copy so that the zero length keeps the bleed's resolution.
  KxLength zero(m_bleed);
  SetMm(zero, 0.0);
  return zero;
}

int PKPageInfo::GetMergeGapQuery(double* gapMm) const {
  // The stored gap survives while merging is off, so callers get 0 instead of a value that is not
  // in effect.
  if (gapMm) *gapMm = m_merge == 1 ? m_mergeGap : 0.0;
  return m_merge == 1 ? 1 : 0;
}

void PKPageInfo::GetPixelSizeTo(int* width, int* height) const {
  if (width) *width = Px(m_pageWidth);
  if (height) *height = Px(m_pageHeight);
}

KxSize PKPageInfo::GetPagePixelSize() const { return KxSize(Px(m_pageWidth), Px(m_pageHeight)); }

// which selects the left page (0), the right page (1) or, with another value, both. The four
// result pointers must not be null. The rectangle pairs are cleared first, so one whose flag is 0
// is empty.
void PKPageInfo::GetPixelRects(double scale, int which, int toFinish, int withBleed, int* hasLeft, KxRect* left,
                               int* hasRight, KxRect* right) const {
  if (toFinish) {
    const int bleedPx = Px(GetEffectiveBleed());
    // The size grows by the bleed on both sides and is scaled later in FinishRects, so it is
    // passed unscaled; the shift is used there as it is and must already be scaled.
    FinishRects(scale, which, withBleed ? 2 * bleedPx : 0, withBleed ? Scaled(bleedPx, scale) : 0, hasLeft, left,
                hasRight, right);
    return;
  }
  // Halving the scaled width once gives both pages the same spine: a width of 1001 splits into 0
  // to 500 and 500 to 1001, with no gap or overlap.
  const int PW = Scaled(Px(m_pageWidth), scale), PH = Scaled(Px(m_pageHeight), scale);
  *hasLeft = 0;
  *hasRight = 0;
  *left = KxRect();
  *right = KxRect();
  if (!IsSpread() || (which != 0 && which != 1)) {
    *hasLeft = 1;
    *left = KxRect(0, 0, PW, PH);
  } else if (which == 0) {
    *hasLeft = 1;
    *left = KxRect(0, 0, PW / 2, PH);
  } else {
    *hasRight = 1;
    *right = KxRect(PW / 2, 0, PW, PH);
  }
}

void PKPageInfo::GetPixelRectsWithMargin(double scale, int which, int* hasLeft, KxRect* left, int* hasRight,
                                         KxRect* right) const {
  // The frame grows by a fixed 5 mm on each side whatever the bleed is; the shift at a merged
  // spine still follows the bleed.
  KxLength margin(5.0, kMm);
  FinishRects(scale, which, 2 * Px(margin), Scaled(Px(GetEffectiveBleed()), scale), hasLeft, left, hasRight,
              right);
}

void PKPageInfo::FinishRects(double scale, int which, int extra, int bleedShift, int* hasLeft, KxRect* left,
                             int* hasRight, KxRect* right) const {
  const int PW = Scaled(Px(m_pageWidth), scale), PH = Scaled(Px(m_pageHeight), scale);
  const int FW = Scaled(Px(GetEffectiveFinishWidth()) + extra, scale);
  const int FH = Scaled(Px(GetEffectiveFinishHeight()) + extra, scale);
  // Centred on the page height. Top turns negative when the grown frame is taller than the page,
  // as when the finish frame is the page itself and a margin is added.
  const int top = (PH - FH) / 2;
  *hasLeft = 0;
  *hasRight = 0;
  *left = KxRect();
  *right = KxRect();
  auto at = [&](int x, int width) { return KxRect(x, top, x + width, top + FH); };
  if (!IsSpread()) {
    *hasLeft = 1;
    *left = at((PW - FW) / 2, FW);
    return;
  }
  const int half = PW / 2;
  // Unmerged pages each have their frame centred in their own half: with half 1000 and FW 800, the
  // left one spans 100 to 900 and the right one 1100 to 1900.
  if (m_merge != 1) {
    if (which != 1) {
      *hasLeft = 1;
      *left = at((half - FW) / 2, FW);
    }
    if (which != 0) {
      *hasRight = 1;
      *right = at(half + (half - FW) / 2, FW);
    }
    return;
  }
  // Merged frames are placed from the spine, each finish edge G away from it, and the bleed
  // reaches over that edge. With half 1000, G 20, a finish width of 800 and a bleed of 30, FW is
  // 860 and the left rectangle spans 150 to 1010; taking off the bleed leaves 180 to 980. When
  // both pages are asked for, one double-width rectangle is reported as the left one.
  KxLength gap(m_mergeGap, kMm);
  const int G = Scaled(Px(gap), scale);
  if (which == 0) {
    *hasLeft = 1;
    *left = at(half - G - FW + bleedShift, FW);
  } else if (which == 1) {
    *hasRight = 1;
    *right = at(half + G - bleedShift, FW);
  } else {
    *hasLeft = 1;
    *left = at((PW - 2 * FW) / 2, 2 * FW);
  }
}

void PKPageInfo::GetPixelLayout(double scale, int which, int* hasLeft, KxRect* left, int* hasRight,
                                KxRect* right) const {
  // Serves only to find the centres: the bleed adds the same amount on every side, so a page's
  // rectangle has the same centre as its finish frame. Each is then replaced by the basic frame
  // around that centre.
  GetPixelRects(scale, which, 1, 1, hasLeft, left, hasRight, right);
  const double res = m_baseResolution * scale * 0.01;
  const int EW = GetEffectiveFrameWidth().GetAsPixel(res);
  const int EH = GetEffectiveFrameHeight().GetAsPixel(res);
  auto centre = [&](KxRect& r) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int l = cx - EW / 2, t = cy - EH / 2;
    r = KxRect(l, t, l + EW, t + EH);
  };
  if (*hasLeft) centre(*left);
  if (*hasRight) centre(*right);
}

void PKPageInfo::GetPreviewRect(KxRect* out, int left, int top, int right, int bottom) const {
  int w = right - left, h = bottom - top;
  const KxSize page = GetPagePixelSize();
  // w and h go in as the available box and come back as the preview's size; what is left over is
  // split evenly on both sides.
  qzCalcThumbSize(page.cx, page.cy, &w, &h);
  const int x = left + ((right - left) - w) / 2;
  const int y = top + ((bottom - top) - h) / 2;
  *out = KxRect(x, y, x + w, y + h);
}

void PKPageInfo::DrawPreview(KxGdi& gdi, int left, int top, int right, int bottom, int fillWhite) const {
  constexpr uint32_t kBlue = 0xFF0000;  // 0x00BBGGRR
  KxRect rect;
  GetPreviewRect(&rect, left, top, right, bottom);
  if (fillWhite) gdi.RectFill(rect, 0xFFFFFF);
  gdi.FrameRect(rect, 1, 0x000000);
  if (!m_finishOn) return;
  const int pagePx = Px(m_pageWidth);
  if (pagePx <= 0) return;
  // The resolution at which the page just fills the preview, so lengths in millimetres convert
  // straight to preview pixels. A page of 4960 pixels at 600 shown 248 pixels wide gives 30, and
  // 210 mm then comes to 248 pixels.
  const double L = double(rect.right - rect.left) * m_baseResolution / pagePx;
  auto X = [&](double mm) { return rect.left + KxLength(mm, kMm).GetAsPixel(L); };
  auto Y = [&](double mm) { return rect.top + KxLength(mm, kMm).GetAsPixel(L); };
  const double W = Mm(OnePageWidth()), H = Mm(m_pageHeight);
  const double TW = Mm(GetEffectiveFinishWidth()), TH = Mm(GetEffectiveFinishHeight());
  const double B = Mm(GetEffectiveBleed());
  double g = 0;
  const bool merged = GetMergeGapQuery(&g) == 1;
  // ML is the margin left of the first page's finish frame, MR the one at its right, and X2 the
  // distance to the second page's marks. Merged with W 210, TW 182 and g 3, they are 25, 3 and
  // 188: the finish frames span 25 to 207 and 213 to 395, each 3 mm from the spine at 210.
  const double ML = merged ? W - TW - g : (W - TW) / 2;
  const double MR = merged ? g : ML;
  const double X2 = merged ? TW + 2 * g : W;
  const double MT = (H - TH) / 2;
  const int pages = IsSpread() ? 2 : 1;
  for (int page = 0; page < pages; ++page) {
    const double dx = page * X2;
    // Top-left corner marks; the other corners mirror them about the finish frame.
    for (int corner = 0; corner < 4; ++corner) {
      // Bit 0 of corner mirrors left to right about the centre of the finish frame, which is off
      // the page's centre when merged; bit 1 mirrors top to bottom about the page's middle.
      const bool mirrorX = corner & 1, mirrorY = corner & 2;
      auto mx = [&](double x) { return dx + (mirrorX ? ML + (W - MR) - x : x); };
      auto my = [&](double y) { return mirrorY ? H - y : y; };
      for (double y : {MT, MT - B}) {
        gdi.DrawLine(X(mx(ML - B)), Y(my(y)), X(mx(ML - B - 5)), Y(my(y)), 1, kBlue);
      }
      for (double x : {ML, ML - B}) {
        gdi.DrawLine(X(mx(x)), Y(my(MT - B)), X(mx(x)), Y(my(MT - B - 10)), 1, kBlue);
      }
    }
  }
  // Basic frame of each page, moved towards the spine by the frame offset.
  const double EW = Mm(GetEffectiveFrameWidth()), EH = Mm(GetEffectiveFrameHeight());
  const double ft = (H - EH) / 2, fb = H - ft;
  // How far merging moves a frame from the page's centre towards the spine. With the numbers above
  // p is 11, so a frame 149 wide spans 41.5 to 190.5 and shares its centre, 116, with the finish
  // frame; the second page again lies 188 further on.
  const double p = merged ? (W - TW) / 2 - g : 0;
  const double fl = (W - EW) / 2 + p, fr = W - ((W - EW) / 2 - p);
  const double shift = merged ? W - 2 * p : W;
  const double offset = Mm(m_frameOffset);
  for (int page = 0; page < pages; ++page) {
    const double dx = page == 0 ? offset : shift - offset;
    gdi.FrameRect(X(fl + dx), Y(ft), X(fr + dx), Y(fb), 1, kBlue);
  }
}

// Compares base resolution and the size of one page only, on copies, so a 420 mm spread matches a
// 210 mm single page. Structure, finish and frame sizes do not count.
int PKPageInfo::IsSameLayout(const PKPageInfo& a, const PKPageInfo& b) {
  PKPageInfo x(a), y(b);
  for (PKPageInfo* p : {&x, &y}) {
    if (p->IsSpread()) p->SetSpread(1, 1);
  }
  if (x.m_baseResolution != y.m_baseResolution) return 0;
  const double res = x.m_baseResolution;
  if (!IsLengthNear(x.m_pageWidth, y.m_pageWidth, res, 1.0)) return 0;
  if (!IsLengthNear(x.m_pageHeight, y.m_pageHeight, res, 1.0)) return 0;
  return 1;
}

// Both lengths are converted to pixels and back, so differing units compare alike. The bounds are
// exclusive, and a resolution that is zero, negative or NaN gives 0, which also keeps the
// divisions valid.
int IsLengthNear(const KxLength& a, const KxLength& b, double resolution, double toleranceMm) {
  if (!(resolution > 0.0)) return 0;
  const double am = a.GetAsPixel(resolution) * kMmPerInch / resolution;
  const double bm = b.GetAsPixel(resolution) * kMmPerInch / resolution;
  return (bm > am - toleranceMm && bm < am + toleranceMm) ? 1 : 0;
}

// Returns the first match in the order the folder is listed, without entering subfolders; path is
// written only on success, so the caller's value survives a 0.
int FindPageFileInFolder(KxFilePath& path, const KxFilePath& folder) {
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
    KxString name;
    find.GetName(name);
    if (name.GetStr()[0] == '.') continue;
    KxFilePath candidate(folder);
    candidate += name;
    if (candidate.IsExtensionFile("qpg")) {
      path = candidate;
      return 1;
    }
  }
  return 0;
}

}  // namespace PKTOOL
