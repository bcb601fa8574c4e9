// Undo item of a selection change (kind 4). Like the raster items it keeps
// only the parts of the selection image's blocks that the change altered:
// between SaveBefore and SaveAfter the item is the selection's undo hook, and
// every operation reports the rectangle it is about to change, so the item
// copies the selected pixels of that rectangle before they are written. The
// pixels after the change are taken at the first undo. A state that was a
// whole-page selection keeps no pixels: it is selected again.
#pragma once

#include <vector>

#include "KxRect.h"
#include "PKDoItem.h"

class KxVOffscreen;

namespace PKTOOL {

class PKSelectArea;

class PKDoItemSelectArea : public PKDoItem {
public:
  PKDoItemSelectArea();
  ~PKDoItemSelectArea() override;

  // Attaches itself as the selection's undo hook and records the bounds,
  // position and whole-page flag before the change.
  void SaveBefore(PKSelectArea& area);
  // Keeps the selected pixels of rect (selection image pixels) that are not
  // kept yet, before the selection writes them.
  void AddChangedRect(const PKSelectArea& area, const KxRect& rect);
  // Detaches from the selection and records the state after; 0 when nothing
  // was reported or the selection is the same as before (the caller then
  // deletes the item).
  int SaveAfter(PKSelectArea& area);
  // The union of the reported rectangles, clipped to the selection image.
  const KxRect& GetChangedRect() const { return m_changed; }
  // The parts of the changed rectangle whose pixels the change altered.
  const std::vector<KxRect>& GetSavedPieces() const { return m_before.pieces; }
  int HasAfterImage() const { return m_after.image != nullptr; }
  // The selection it records is going away: it is no longer told about.
  void ForgetArea() { m_attached = nullptr; }

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  uint64_t GetUsedMemory(int residentOnly) const override;

private:
  struct State {
    KxVOffscreen* image = nullptr;  // owned; blocks only where pieces hold pixels
    KxPoint offset;                 // the selection layer's position in its own pixels
    KxPoint position;               // the same in layer-position units
    int width = 0, height = 0;      // of the selection image
    double resolution = 0;
    KxRect bounds;                  // the selection's bounds
    int32_t wholePage = 0;          // select all over the whole page
    std::vector<KxRect> pieces;     // the kept parts, selection image pixels
  };
  static void ClearImage(State& state);
  static void TakeGeometry(State& state, const PKSelectArea& area);
  static bool SameGeometry(const State& state, const PKSelectArea& area);
  void CaptureAfter(PKSelectArea& area);
  int Apply(PKEditContext* context, const State& state);

  State m_before;
  State m_after;
  KxRect m_changed;
  bool m_reshaped = false;  // the selection image was replaced by one of another size
  PKSelectArea* m_attached = nullptr;  // while recording
};

}  // namespace PKTOOL
