// The conversion of a grey drawing into line and tone layers of a page, or,
// in preview form, into one preview image. One object serves one Run; the
// placement that owns the conversion makes it on the stack.
//
// Every image here is 8-bit ink density (0 no ink, 255 full ink) unless said
// otherwise; masks hold 0 and 255. Work images are page layers made for the
// run's page and deleted by the stage that made them; result layers go to the
// settings' createdLayers unattached, for the placement to put into a group.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxProgressBar.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PK2DRXSettings.h"
#include "win32/base.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKLayerTone;
class PKPageDocument;

class PKFilter2DRX {
public:
  // A value v belongs to the entry when low < v <= high (low -1 takes in 0);
  // layer is a tone layer's index or a width; only value's low byte is written.
  struct LevelEntry {
    int32_t low, high, layer, value;
  };
  enum PixelOp { kOpThreshold = 1, kOpLevelTable = 2, kOpMax = 6 };
  // op 2's parameter.
  struct LevelTable {
    const LevelEntry* entries;
    int count;
  };

  PKFilter2DRX();
  virtual ~PKFilter2DRX();
  PKFilter2DRX(const PKFilter2DRX&) = delete;
  PKFilter2DRX& operator=(const PKFilter2DRX&) = delete;

  // 1 on success, 0 on any failure. preview 1 paints into the record's
  // resultImage and makes no layer; skipLines 1 stops a preview of a type
  // with tones after the tone stage. A final run appends the tone layers,
  // then the line layer, to the record's createdLayers. progress: a progress
  // bar control of the caller's, or null for a window of the run's own.
  int Run(PK2DRXSettings& settings, PKPageDocument* page, int preview, int skipLines, HWND progress);

  // ---- Pixel primitives ----
  // target := op(source, parameter) over rect, where source has blocks.
  // op 1: 0 below the parameter (an int), else 255; op 2: the first entry of
  // the LevelTable* parameter holding the pixel gives its value (none: left).
  void ApplyPixelOp(KxVOffscreen* target, KxVOffscreen* source, const KxRect& rect, int op, const void* parameter);
  // target := op(first, second) over rect where either operand has blocks; op 6 the maximum.
  void CombineImages(KxVOffscreen* target, KxVOffscreen* first, KxVOffscreen* second, const KxRect& rect, int op,
                     int parameter);
  // Cubic resampling of (sx, sy, sw, sh) of source onto (x, y, width, height)
  // of target. A length of 1 on either side repeats the first sample.
  void Resample(KxVOffscreen* target, int x, int y, int width, int height, KxVOffscreen* source, int sx, int sy,
                int sw, int sh);
  // One pixel less (more) on each side of every line of a 0/255 mask.
  void ThinLines(KxVOffscreen* image, int width, int height);
  void ThickenLines(KxVOffscreen* image, int width, int height);
  // image := 0 where it equals reference, else 255, over reference's size.
  void MarkDifferences(KxVOffscreen* image, KxVOffscreen* reference);
  // Binarises to 0 and 255 by cells of cellSize pixels (>= 2), each cell's
  // mean diffused and written back over the cell.
  void DiffuseErrorInCells(KxVOffscreen* image, int cellSize);

  // ---- Tone stage ----
  // The tone ranges painted into resultImage; 1, or 0 after an exception.
  int PreviewTones(PK2DRXSettings& settings, const KxRect& area);
  // The tone layers appended to createdLayers: their number (0 for types
  // without tones), -1 after a failure (nothing made is kept).
  int MakeToneLayers(PK2DRXSettings& settings, const KxRect& area);
  // A page-sized 1-bit tone layer holding tone; null when it cannot be made.
  PKLayer* CreateToneLayer(const PKLayerTone& tone);
  // Each density pixel's entry: its value into work layer `layer`, 255 into
  // every work layer below it.
  void DistributeDensity(const std::vector<PKLayer*>& workLayers, int width, int height, PKLayer* density,
                         const LevelEntry* entries, int count);

  // ---- Line stage ----
  int ExtractLinesDirectional(PK2DRXSettings& settings, const KxRect& area, int preview);
  int ExtractLinesByEdges(PK2DRXSettings& settings, const KxRect& area, int preview);
  // mask: nine weights, rows top to bottom. target (w x h) := 255 where the
  // clamped sum over source's neighbourhood at (x + 1, y + 1) reaches threshold.
  void Convolve3x3(KxVOffscreen* target, KxVOffscreen* source, const int* mask, int threshold);
  // The Canny steps over 32-bit images of signed values.
  void Derivatives(KxVOffscreen* dx, KxVOffscreen* dy, KxVOffscreen* source, const KxRect& area);
  void Magnitude(KxVOffscreen* magnitude, KxVOffscreen* dx, KxVOffscreen* dy, const KxRect& area);
  void NonMaximumSuppression(KxVOffscreen* target, KxVOffscreen* magnitude, KxVOffscreen* dx, KxVOffscreen* dy);
  void Hysteresis(KxVOffscreen* edges, KxVOffscreen* candidates, KxVOffscreen* magnitude, double tlow, double thigh);
  struct Point {
    int x, y;
  };
  void FollowEdges(std::vector<uint8_t>& edges, const std::vector<int32_t>& magnitude, int width, int height,
                   int lowThreshold, std::vector<Point>& stack);

  // Where the converted area lands on the page at resolution r_o.
  struct Placement {
    int width, height, x0, y0;
  };
  Placement Place(const PK2DRXSettings& settings, const KxRect& area, double outputResolution) const;

  void Step();

private:
  // An 8-bit (or depth) work layer of the run's page; throws when none can be made.
  PKLayer* NewWorkLayer(int width, int height, int depth, double resolution);
  void DeleteLayers(std::vector<PKLayer*>& layers);
  // The line image thresholded, resampled, thinned or thickened, into a new line layer.
  void OutputLines(PK2DRXSettings& settings, const KxRect& area, int preview, KxVOffscreen* lines,
                   KxVOffscreen* scratch, std::vector<PKLayer*>& work);

  HWND m_progressControl = nullptr;
  KxProgressBar m_progress;
  PKPageDocument* m_page = nullptr;
};

// Binarises an 8-bit image in place by Jarvis-Judice-Ninke error diffusion:
// every pixel becomes 0 or 255.
void DiffuseErrorJJN(KxVOffscreen* image);

}  // namespace PKTOOL
