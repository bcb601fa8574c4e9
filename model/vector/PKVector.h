// The vector object of one layer: it owns the layer's stroke data base and
// draws strokes into images through the stroke drawer. The layer model sees
// it as the layer's PKVectorData: the stroke section of the layer file,
// copies for duplicates and moves of the content.
#pragma once

#include <cstdint>
#include <memory>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PKVectorBase.h"
#include "PKVectorData.h"
#include "PKVectorDataBase.h"
#include "PKVectorUndoStore.h"

class KxVOffscreen;
struct PKServices;

namespace PKTOOL {

class PKSelectAreaBase;
class PKSelectVectorEngine;
class PKDoItemVectorLayer;
class PKVectorTransform;

struct _VDRAWREQUEST {
  KxRect clip;              // target pixels
  KxPoint origin;           // the layer's position in pixels of `resolution`
  double resolution = 1200;  // resolution of origin (the page's high resolution)
  PKSelectAreaBase* selection = nullptr;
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
  bool ImportStrokesOf(PKLayer* source, KxTArray<PKLayer*>* extras) override;
  bool TraceLinesOf(PKLayer* source, PKPageViewBase* view, uint8_t lineValue, int maxWidth, int correction,
                    KxTArray<PKLayer*>* extras) override;
  // Block by block over the picture.
  void RedrawPicture() override;
  // The layer's selection slots, taking the lines the user's vector
  // selection setting names.
  bool CopySelectionTo(PKVectorData& target, PKSelectAreaBase* selection) override;
  bool CutSelectionTo(PKVectorData& target, PKSelectAreaBase* selection) override;
  bool EraseSelection(PKSelectAreaBase* selection, KxRect* erased, PKRasterEditRecorder* recorder) override;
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
  // The run type of the application's vector selection setting.
  static int SelectionRunType();
  // Copies the selected lines into target (a new layer at this layer's
  // position) and draws them into its image; false when nothing was taken.
  bool CopySelectedTo(PKVector& target, PKSelectAreaBase* selection, int runType);
  // Moves the selected lines into target; both images are drawn anew.
  bool CutSelectedTo(PKVector& target, PKSelectAreaBase* selection, int runType, PKDoItemVectorLayer* undo);
  // Deletes the selected lines and redraws the area; out (layer pixels) gets
  // the area when given. False when nothing was deleted.
  bool EraseSelected(PKSelectAreaBase* selection, int runType, PKDoItemVectorLayer* undo, KxRect* out);
  // Keeps only the parts of the lines inside a rectangle of vector units.
  bool KeepInsideRect(const KxRect& rect);

  // A request drawing at an origin (pixels of the layer's high resolution)
  // within a clip (target pixels); the selection only when useSelection.
  _VDRAWREQUEST InitDrawRequest(const KxPoint& origin, const KxRect& clip, PKSelectAreaBase* selection, int clearFirst,
                                bool useSelection) const;

  // ---- The pending transform of part of the strokes ----
  // Takes the strokes the selection (or a rectangle in vector units) holds
  // into a new pending transform, discarding any earlier one undrawn; out
  // gets its area in layer pixels. False, with no transform kept, when
  // nothing was taken.
  bool BeginTransform(PKSelectAreaBase* selection, const KxRect* rect, PKDoItemVectorLayer* undo, KxRect& out,
                      int type);
  // Maps the taken strokes from the source corners onto the destination
  // quadrilateral (vector units; top-left, bottom-left, bottom-right,
  // top-right) and shows them in the layer's picture over the area they
  // and the old place cover (out, layer pixels): the strokes that stay are
  // drawn in the old place, the mapped ones over them. The data base is not
  // changed. False without a pending transform or when nothing was mapped.
  bool DrawTransformPreview(const KxPoint source[4], const KxPoint destination[4], bool changeWidth, KxRect& out);
  // Commit puts the mapped strokes into the data base (one undo step in the
  // item given at the start); cancel leaves it as it was. Either way the
  // picture is drawn again from the data base over the area (out) and the
  // transform ends. Nothing, out untouched, without a pending transform.
  void EndTransform(bool commit, KxRect& out);
  PKVectorTransform* GetPendingTransform() const { return m_pendingTransform.get(); }
  // Draws the pending transform's mapped strokes into target (the layer's
  // picture grid); false without one.
  bool DrawPendingTransform(KxVOffscreen* target, const KxRect& clip) override;
  bool DrawStrokesInto(KxVOffscreen* target, const KxRect& clip) override;

private:
  KxRect LayerArea() const;
  // Draws db into the layer's picture over a pixel area.
  void DrawIntoPicture(PKVectorDataBase& db, const KxRect& pixels, int clearFirst);

  bool m_initialized = false;
  PKVectorDataBase m_dataBase;
  std::unique_ptr<PKVectorTransform> m_pendingTransform;
};

// Puts the engine behind the layer model in a registry record: PKVector
// objects for the layers' vector data, PKVectorOldFormConv for older stored
// strokes, and the selection transforms' engine, which moves the selected
// strokes of their vector targets. The start-up wiring applies it; a test
// takes it with pkServicesChanged(pkWireVectorEngine) into a PKServicesScope.
void pkWireVectorEngine(PKServices& services);
PKSelectVectorEngine* pkSelectVectorEngine();

}  // namespace PKTOOL
