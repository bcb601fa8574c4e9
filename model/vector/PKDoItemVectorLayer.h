// Undo item of a change of a vector layer's strokes. It keeps the strokes
// of the changed region before and after the change as vector sections (the
// strokes that met a rectangle, or a list of strokes), and on undo or redo
// puts one state back in place of the strokes of the other.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "KxTArray.h"
#include "PKDoItem.h"
#include "PKVectorUndoStore.h"

namespace PKTOOL {

class PKLayer;

class PKDoItemVectorLayer : public PKDoItem {
public:
  enum { kBefore = 0, kAfter = 1 };

  explicit PKDoItemVectorLayer(int layerId = -1) : PKDoItem(kKindVectorLayer), m_layerId(layerId) {}
  ~PKDoItemVectorLayer() override;

  void SetLayerId(int id) { m_layerId = id; }
  int GetLayerId() const { return m_layerId; }

  // Keeps the strokes of store that meet bounds (vector units) as the state
  // before or after; changed (vector units, null: none) joins the area that
  // is redrawn when the state is restored.
  void SaveRect(int after, const KxRect* changed, PKVectorUndoStore& store, const KxRect& bounds);
  // The same for a list of stroke indices.
  void SaveStrokes(int after, const KxRect* changed, PKVectorUndoStore& store, const KxTArray<int>& strokes);
  // Both states kept.
  bool IsComplete() const { return m_state[0].saved && m_state[1].saved; }

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override { return layerId == m_layerId; }
  uint64_t GetUsedMemory(int residentOnly) const override;

  // Puts state `to` back on store in place of state `from` and returns the
  // redrawn rectangle in layer pixels.
  KxRect Restore(PKVectorUndoStore& store, int to);

private:
  struct State {
    bool saved = false;
    KxRect bounds;
    std::vector<uint8_t> section;
    std::vector<PKVectorStrokeKey> keys;
  };
  void Keep(State& state, const KxRect* changed, const KxRect& bounds);
  int Apply(PKEditContext* context, int to);

  int m_layerId;
  KxRect m_changed;  // vector units
  State m_state[2];
};

}  // namespace PKTOOL
