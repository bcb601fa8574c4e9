// The region finder of one click of the magic wand or the fill tool: the
// connected pixels that match the colour under a seed point, compared against
// a reference image, written into the page's selection (SelectAt) or painted
// into a layer (FillAt).
//
// With one reference layer at the working resolution and no gap closing the
// common library's seed fill runs directly. Otherwise the wand works block by
// block: each 256 x 256 block of the reference is merged from the listed
// layers and turned into a 1-bit match image only when the fill first reaches
// it. Gap closing treats breaks narrower than the gap in outlines as closed,
// then grows the region back into the corners the closing cut off and adds
// small enclosed pockets next to it.
//
// Calling order: constructor; one reference choice; SelectAt or FillAt once;
// destructor.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxTArray.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;
class PKSelectArea;

class PKSelectWand {
public:
  // One segment of the seed-fill stack: row y was filled from xl to xr, row
  // y + dy is still to be scanned over that span.
  struct SeedScanLine {
    int32_t y, xl, xr, dy;
  };

  // The fill tool's parameters.
  struct FillParams {
    PKLayer* target = nullptr;
    int32_t dithered = 0;
    uint32_t color = 0;      // targets of 8 bits and more
    uint8_t colorByte = 0;   // 1- and 2-bit targets
    int32_t density = 0;     // dither density, 0..16
    const KxPoint* offset = nullptr;
    const KxPoint* seed = nullptr;  // target-layer pixels
    const KxRect* bounds = nullptr;
    int32_t gap = 0;
    int32_t tolerance = 0;
    KxRect* changed = nullptr;
  };

  PKSelectWand(PKSelectArea* selection, PKPageDocument* page);
  virtual ~PKSelectWand();
  PKSelectWand(const PKSelectWand&) = delete;
  PKSelectWand& operator=(const PKSelectWand&) = delete;

  // ---- Reference choice: each returns the reference layer, or null ----
  // The layer itself, or merged with its visible frame-line ruler (found in
  // the layer array of the page's edit view) so that panel borders bound the region.
  PKLayer* SetTargetLayer(PKLayer* layer);
  // The members of a folder (the first one as the current layer); null when empty.
  PKLayer* CollectFolderLayers(PKLayer* folder, double resolution);
  // Every layer of the page's edit view, after its reserved work entry.
  PKLayer* CollectReferenceLayers(double resolution);
  PKLayer* SetTargetLayerAt(PKLayer* layer, double resolution);
  PKLayer* CollectFrom(double resolution, const KxTArray<PKLayer*>& candidates, PKLayer* current);

  // ---- Operations ----
  // The magic wand: mode 0 new, 1 add, 2 subtract (other values change
  // nothing); seed in selection-layer pixels, tolerance 0..255.
  void SelectAt(KxPoint offset, KxPoint seed, KxRect bounds, int mode, int gap, int tolerance);
  // The fill worker: 1 when something was painted.
  int FillAt(const FillParams& params);

  // ---- Shared steps ----
  // 1 when the reference pixel under the cursor matches the seed.
  int MatchesSeed() const;
  void PrepareBlock(KxPoint point);
  // A tone-like layer is switched to grey display for the merge.
  static void ShowTonesAsGrey(PKLayer* layer);
  void PrepareNearBlocks(KxPoint point);
  // Fills from the seed into destination where boundary holds the seed's
  // boundary value; 1 with the filled rectangle, 0 when the seed is not fillable.
  int SeedFill(KxRect& out, KxVOffscreen* destination, KxVOffscreen* boundary, uint8_t value, KxPoint seed,
               int abortable);
  // Gap closing (gap > 0): 1 with the found rectangle, 0 when the seed was not fillable.
  int GapFill(KxRect& out);
  void BuildGapWalls(const KxRect& area, const KxRect& widened, int margin);
  static int TouchesSetPixel(int x, KxVOffscreen* image, int y, const KxRect& rect);

  PKLayer* GetReferenceLayer() const { return m_reference; }
  int IsMerged() const { return m_mergedFlag; }
  int IsBlockWise() const { return m_blockWise; }
  int HasReverseLayer() const { return m_hasReverse; }
  // Blocks of the reference prepared so far.
  int CountPreparedBlocks() const;

private:
  PKLayerArray* ViewLayers() const;
  void DeleteMerged();
  void CreateMergedImage(int depth, double resolution);
  void ResetBlockFlags();
  void MakeMatchImage(KxVOffscreen* like);
  // Finds the region into result (value 1); the found rectangle or 0.
  int FindRegion(KxRect& found, KxVOffscreen* result, uint8_t value, uint32_t colorWord);
  int SelectSameResolution(KxRect& found, uint32_t colorWord, int mode);
  int SelectIntoFinerSelection(KxRect& found, uint32_t colorWord, int n);
  int SelectIntoCoarserSelection(KxRect& found, uint32_t colorWord, int n);
  KxVOffscreen* NewImage(int width, int height, double resolution);

  PKPageDocument* m_page = nullptr;
  PKSelectArea* m_selection = nullptr;
  PKLayer* m_reference = nullptr;
  PKLayer* m_merged = nullptr;  // owned
  std::vector<PKLayer*> m_layers;
  KxVOffscreen* m_referenceImage = nullptr;
  std::vector<uint8_t> m_blockFlags;
  KxVOffscreen* m_result = nullptr;
  KxVOffscreen* m_match = nullptr;  // owned
  KxVOffscreen* m_wall = nullptr;   // owned
  PKLayer* m_fillTarget = nullptr;
  PKLayer* m_restrictionLayer = nullptr;
  KxVOffscreen* m_restriction = nullptr;
  KxPoint m_seed;
  KxPoint m_offset;
  KxRect m_bounds;
  uint32_t m_seedColor = 0;
  uint8_t m_seedValue = 0;
  int m_seedTaken = 0;
  int m_mergedFlag = 0;
  int m_hasReverse = 0;
  int m_gap = 0;
  uint32_t m_tolerance = 0;
  int m_blockWise = 0;
};

}  // namespace PKTOOL
