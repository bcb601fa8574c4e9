// The geometry of a page: base resolution and the resolutions derived from it,
// single page or two-page spread, paper, finish frame (what the crop marks
// show), bleed, basic frame and its offset, paper preset, display unit, and the
// name and memo of a page template.
//
// Lengths are KxLength values; the operations here set them in millimetres and
// keep the resolution they carry. Pixel results are at the base resolution,
// scaled in percent where a scale is taken. A spread's page width spans both
// pages.
#pragma once

#include <cstdint>
#include <string>

#include "KxLength.h"
#include "KxRect.h"
#include "KxSize.h"
#include "KxString.h"

class KxArchive;
class KxGdi;
class KxFilePath;
class KxPreferenceFile;

namespace PKTOOL {

class PKPageInfo {
 public:
  // Paper presets; 0 is a custom size.
  enum PaperType : int32_t {
    kPaperCustom = 0, kPaperA4 = 1, kPaperA5 = 2, kPaperA6 = 3, kPaperB4 = 4,
    kPaperB5 = 5, kPaperB6 = 6, kPaperPostcard = 7, kPaperA3 = 8,
  };

  PKPageInfo();
  // A page of the base resolution with the derived levels; a size given in
  // base-resolution pixels replaces the A4 paper (used where only the
  // resolution and pixel size matter, such as layers made outside a page).
  explicit PKPageInfo(double baseResolution, int widthPixels = 0, int heightPixels = 0);
  PKPageInfo(const PKPageInfo& other) = default;
  PKPageInfo& operator=(const PKPageInfo& other);
  virtual ~PKPageInfo();

  virtual void Serialize(KxArchive& ar);
  // One archive section; Read accepts the shorter sections of older files.
  void Write(KxArchive& ar) const;
  void Read(KxArchive& ar);

  // Keys "<prefix>Page..."; a null prefix gives the bare names.
  static std::string MakeKey(const char* prefix, const char* name);
  void SavePreferences(KxPreferenceFile& file, const char* prefix) const;
  // Non-zero when every key was there; see the fall-backs in the source.
  int LoadPreferences(KxPreferenceFile& file, const char* prefix);

  void SetBaseResolution(double dpi);
  void SetSpread(int structure, int adjustWidth);
  void SetPaper(int type, int orientation);
  void SetPageSize(const KxLength& width, const KxLength& height);
  void SetPageWidth(const KxLength& width) { SetPageSize(width, m_pageHeight); }
  void SetPageHeight(const KxLength& height) { SetPageSize(m_pageWidth, height); }
  void UpdateFrameLengths();
  void SnapStandardSizes();

  // ---- Stored fields ----
  double GetBaseResolution() const { return m_baseResolution; }
  double GetHighResolution() const { return m_highResolution; }
  double GetReducedResolution(int level) const;  // level 1 to 3
  int GetStructure() const { return m_structure; }
  bool IsSpread() const { return m_structure == 0; }
  int GetMerge() const { return m_merge; }
  double GetMergeGap() const { return m_mergeGap; }
  void SetMerge(int merge, double gapMm) { m_merge = merge; m_mergeGap = gapMm; }
  const KxLength& GetPageWidth() const { return m_pageWidth; }
  const KxLength& GetPageHeight() const { return m_pageHeight; }
  int GetPaperType() const { return m_paperType; }
  int GetPaperOrientation() const { return m_paperOrientation; }
  const KxLength& GetFinishWidth() const { return m_finishWidth; }
  const KxLength& GetFinishHeight() const { return m_finishHeight; }
  const KxLength& GetBleed() const { return m_bleed; }
  const KxLength& GetFrameWidth() const { return m_frameWidth; }
  const KxLength& GetFrameHeight() const { return m_frameHeight; }
  const KxLength& GetFrameOffset() const { return m_frameOffset; }
  void SetFinishSize(const KxLength& w, const KxLength& h) { m_finishWidth = w; m_finishHeight = h; }
  void SetBleed(const KxLength& bleed) { m_bleed = bleed; }
  void SetFrameSize(const KxLength& w, const KxLength& h) { m_frameWidth = w; m_frameHeight = h; }
  void SetFrameOffset(const KxLength& offset) { m_frameOffset = offset; }
  int GetFinishDimensions() const { return m_finishOn; }
  void SetFinishDimensions(int on) { m_finishOn = on; }
  int GetUnit() const { return m_unit; }
  void SetUnit(int unit) { m_unit = unit; }
  // The name and memo of the page template the record describes.
  const KxString& GetTemplateName() const { return m_name; }
  const KxString& GetTemplateMemo() const { return m_memo; }
  void SetTemplateName(const KxString& name) { m_name = name; }
  void SetTemplateMemo(const KxString& memo) { m_memo = memo; }

  // The three lower levels that layer creation puts in place of the default
  // resolutions 600, 300 and 150 (reduced resolutions 1, 2 and 3).
  double GetStandardLevel() const { return m_reduced1; }
  double GetLowLevel() const { return m_reduced2; }
  double GetDraftLevel() const { return m_reduced3; }
  void SetLevels(double draft, double low, double standard);

  // Display state, not stored with the record: 0 hides crop-mark layers.
  int GetCropMarkDisplay() const { return m_cropMarkDisplay; }
  void SetCropMarkDisplay(int show) { m_cropMarkDisplay = show; }

  // ---- Effective values: with finish dimensions off, finish and frame equal one page ----
  KxLength GetEffectiveFinishWidth() const;
  KxLength GetEffectiveFinishHeight() const;
  KxLength GetEffectiveFrameWidth() const;
  KxLength GetEffectiveFrameHeight() const;
  KxLength GetEffectiveBleed() const;
  // 1 and the gap in mm when merged, else 0 and 0.
  int GetMergeGapQuery(double* gapMm) const;

  // ---- Pixels at the base resolution ----
  void GetPixelSizeTo(int* width, int* height) const;
  KxSize GetPagePixelSize() const;
  int GetPagePixelWidth() const { return Px(m_pageWidth); }
  int GetPagePixelHeight() const { return Px(m_pageHeight); }
  // which: 0 left page of a spread, 1 right page, other values both.
  void GetPixelRects(double scale, int which, int toFinish, int withBleed, int* hasLeft, KxRect* left,
                     int* hasRight, KxRect* right) const;
  void GetPixelRectsWithMargin(double scale, int which, int* hasLeft, KxRect* left, int* hasRight,
                               KxRect* right) const;
  void GetPixelLayout(double scale, int which, int* hasLeft, KxRect* left, int* hasRight, KxRect* right) const;

  // The page's pixel size fitted into the box and centred in it (page dialogs' preview).
  void GetPreviewRect(KxRect* out, int left, int top, int right, int bottom) const;
  // The preview itself: white paper (when asked), black outline, blue crop marks and
  // basic frame per page.
  void DrawPreview(KxGdi& gdi, int left, int top, int right, int bottom, int fillWhite) const;

  // 1 when both describe the same single page (spreads compared as one page).
  static int IsSameLayout(const PKPageInfo& a, const PKPageInfo& b);

 private:
  int Px(const KxLength& length) const { return length.GetAsPixel(m_baseResolution); }
  KxLength OnePageWidth() const;
  void FinishRects(double scale, int which, int extra, int bleedShift, int* hasLeft, KxRect* left,
                   int* hasRight, KxRect* right) const;

  double m_baseResolution = 600.0;
  double m_highResolution = 1200.0;
  double m_reduced1 = 600.0;
  double m_reduced2 = 300.0;
  double m_reduced3 = 150.0;
  int32_t m_structure = 1;
  int32_t m_merge = 0;
  double m_mergeGap = 0.0;  // mm
  KxLength m_pageWidth;
  KxLength m_pageHeight;
  int32_t m_paperType = 1;
  int32_t m_paperOrientation = 0;
  KxLength m_finishWidth;
  KxLength m_finishHeight;
  KxLength m_bleed;
  KxLength m_frameWidth;
  KxLength m_frameHeight;
  KxLength m_frameOffset;
  int32_t m_finishOn = 1;
  int32_t m_unit = 1;
  KxString m_name;
  KxString m_memo;
  int m_cropMarkDisplay = 1;
};

// 1 when b, taken at the resolution and converted to mm, lies strictly within
// tolerance mm of a.
int IsLengthNear(const KxLength& a, const KxLength& b, double resolution, double toleranceMm);

// 1 and the path of the first "*.qpg" file of the folder whose name does not begin
// with "." (folders and hidden entries skipped); 0 when there is none.
int FindPageFileInFolder(KxFilePath& path, const KxFilePath& folder);

}  // namespace PKTOOL
