// The vector object of one layer: it owns the layer's stroke data base and
// draws strokes into images through the stroke drawer. The layer model sees
// it as the layer's PKVectorData: the stroke section of the layer file,
// copies for duplicates and moves of the content.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PKVectorBase.h"
#include "PKVectorData.h"
#include "PKVectorDataBase.h"
#include "PKVectorUndoStore.h"

class KxVOffscreen;

namespace PKTOOL {

class PKSelectArea;
class PKDoItemVectorLayer;

struct _VDRAWREQUEST {
  KxRect clip;              // target pixels
  KxPoint origin;           // the layer's position in pixels of `resolution`
  double resolution = 1200;  // resolution of origin (the page's high resolution)
  PKSelectArea* selection = nullptr;
  int clearFirst = 0;       // fill clip with 0 before drawing
  int substituteColors = 0;
  uint32_t blackColor = 0;
  uint32_t whiteColor = 0;
  int opacity = 256;
};

class PKVector : public PKVectorData, public PKVectorBase, public PKVectorUndoStore {
public:
  explicit PKVector(PKLayer* layer = nullptr);
  ~PKVector() override;

  void Initialize();
  PKVectorDataBase& DataBase() { return m_dataBase; }

  // Draws the strokes of db that meet the request's clip, in serial order;
  // true when any stroke drew.
  bool DrawDataBase(PKVectorDataBase& db, KxVOffscreen* target, const _VDRAWREQUEST& request);
  bool Draw(KxVOffscreen* target, const _VDRAWREQUEST& request) { return DrawDataBase(m_dataBase, target, request); }
  // Draws the listed strokes in list order, without clearing.
  bool DrawStrokes(PKVectorDataBase& db, const KxTArray<int>& strokes, KxVOffscreen* target,
                   const _VDRAWREQUEST& request);

  // Re-indexes every stroke over the layer's current area, moving it first.
  void MoveAllStrokes(int dx, int dy);
  void RebuildSearchTree() { MoveAllStrokes(0, 0); }

  void ReadSection(KxArchive& ar) override;
  void WriteSection(KxArchive& ar) override;
  bool CopyStrokesTo(PKVectorData& other) override;
  void MoveStrokesBy(int dx, int dy) override { MoveAllStrokes(dx, dy); }
  // The layer's selection slots, cutting strokes at the selection's border.
  bool CopySelectionTo(PKVectorData& target, PKSelectAreaBase* selection) override;
  bool CutSelectionTo(PKVectorData& target, PKSelectAreaBase* selection) override;
  bool EraseSelection(PKSelectAreaBase* selection, KxRect* erased) override;
  bool KeepInsideLayerRect(const KxRect& layerPixels) override;

  // Undo states of the strokes (see PKVectorUndoStore).
  void SaveStrokesInRect(KxArchive& ar, const KxRect& rect, std::vector<PKVectorStrokeKey>& keys) override;
  void SaveStrokeList(KxArchive& ar, const KxTArray<int>& strokes, std::vector<PKVectorStrokeKey>& keys) override;
  void RestoreStrokes(const std::vector<PKVectorStrokeKey>& remove, KxArchive& ar) override;
  KxRect RedrawVectorRect(const KxRect& rect) override;
  PKVectorStrokeKey KeyOf(int stroke) const;

  // ---- Edits of the selected lines, for the vector layer ----
  // The separation run type of the user's vector selection setting: 1 whole
  // strokes touching, 2 whole strokes inside, otherwise cut at the border.
  static int RunTypeForSelectSetting(int setting);
  // Copies the selected lines into target (a new layer at this layer's
  // position) and draws them into its image; false when nothing was taken.
  bool CopySelectedTo(PKVector& target, PKSelectArea* selection, int runType);
  // Moves the selected lines into target; both images are drawn anew.
  bool CutSelectedTo(PKVector& target, PKSelectArea* selection, int runType, PKDoItemVectorLayer* undo);
  // Deletes the selected lines and redraws the area; out (layer pixels) gets
  // the area when given. False when nothing was deleted.
  bool EraseSelected(PKSelectArea* selection, int runType, PKDoItemVectorLayer* undo, KxRect* out);
  // Keeps only the parts of the lines inside a rectangle of vector units.
  bool KeepInsideRect(const KxRect& rect);

private:
  KxRect LayerArea() const;

  bool m_initialized = false;
  PKVectorDataBase m_dataBase;
};

// Makes the layer model create PKVector objects for its layers' vector data
// and convert older stored strokes with PKVectorOldFormConv.
void pkInstallVectorEngine();

}  // namespace PKTOOL
