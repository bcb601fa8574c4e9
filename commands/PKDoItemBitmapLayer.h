// Undo item of a change of a raster layer's pixels. It keeps, for the state
// before the change (and, once first undone, after it), only the image blocks
// inside the changed rectangle whose pixels the change altered, in a tiled
// image of the layer's depth and size: a stroke costs the blocks it touched,
// however large its bounding rectangle.
#pragma once

#include <vector>

#include "KxRect.h"
#include "PKDoItemDraw.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;

class PKDoItemBitmapLayer : public PKDoItemDraw {
public:
  PKDoItemBitmapLayer() : PKDoItemDraw(kKindBitmapLayer) {}
  ~PKDoItemBitmapLayer() override;

  // Records the layer's extent before the drawing starts.
  void Begin(PKLayer* layer);
  // Ends the change: 0 when the changed rectangle is empty (the caller then
  // deletes the item) or the before pixels could not be kept; else saves
  // them from the page's layer backup, brings the backup up to date and
  // answers 1.
  int Finish(PKLayer* layer, PKEditContext* context);

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  uint64_t GetUsedMemory(int residentOnly) const override;

  // The saved rectangle of the before state (layer pixels) and its pieces:
  // the parts of image blocks that the change altered.
  const KxRect& GetSavedRect() const { return m_before.rect; }
  const std::vector<KxRect>& GetSavedPieces() const { return m_before.pieces; }
  int HasAfterImage() const { return m_after.image != nullptr; }

private:
  struct State {
    KxVOffscreen* image = nullptr;  // owned; only the saved pieces have blocks
    KxPoint offset;                 // the layer's position in its own pixels
    KxRect rect;                    // saved rectangle, layer pixels
    KxRect extent;                  // the layer's extent rectangle
    std::vector<KxRect> pieces;     // the parts of rect that are kept
    // Per piece, 1 while this state is shown and its image's block holds the other
    // state's pixels: a restore gave the layer this image's block instead of copying it
    // and took the layer's block in exchange. The layer's block is taken back when the
    // other state is restored.
    std::vector<uint8_t> inLayer;
  };
  static void ClearState(State& state);
  void CaptureAfter(PKLayer* layer);
  // Shows `state` in the layer; `other` is the state shown until now (null when it is not
  // kept). Whole blocks are exchanged between the layer and the kept images where both
  // states are kept at the same position; other pieces are copied.
  void Restore(State& state, State* other, PKLayer* layer, PKEditContext* context);
  PKLayer* FindLayer(PKEditContext* context) const;

  State m_before;
  State m_after;
};

}  // namespace PKTOOL
