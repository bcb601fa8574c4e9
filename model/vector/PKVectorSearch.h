// Which strokes touch a rectangle, in drawing (serial) order: a balanced tree
// of nodes in a node pool. Strokes sit in the leaves, ordered by a Z-order
// key of their centre; every entry carries the bounding rectangle of what
// lies below it, relative to the area's top-left corner.
//
// Keys: the top 5 bits hold a level L (0..27), the low 27 bits a path of
// halvings of the area, bit 0 first (even bits halve the width, odd bits the
// height; a set bit takes the right or lower half). Entries of a node are
// kept so that a finer cell comes before a coarser cell that contains it,
// otherwise by the first differing path bit (0 first); an inner node's last
// entry covers the node's whole cell (the root's has key 0).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "KxRect.h"
#include "PKVectorBase.h"
#include "PKVectorPool.h"

namespace PKTOOL {

class PKVectorPacket;

struct _VGDBNODE {
  static constexpr int kSlots = 21;
  int32_t parent;  // the root names itself; free-list link while free
  int32_t indexInParent;
  int32_t isLeaf;
  int32_t count;
  uint32_t keys[kSlots];
  int32_t rects[kSlots][4];
  int32_t children[kSlots];
};

class PKVectorSearch : public PKVectorBase {
public:
  static constexpr int kMaxBlocks = 256;
  static constexpr int kMaxEntries = 20;
  static constexpr int kMinEntries = 7;

  ~PKVectorSearch() override;

  // The indexed area in vector units (the layer's image area).
  void Initialize(const KxRect& area);
  void Terminate();
  void Reset();
  bool IsInitialized() const { return m_initialized; }
  const KxRect& GetArea() const { return m_area; }

  // Enters a stroke by its bounds; a stroke outside the area, or one that
  // meets a full node pool, stays out of the tree.
  void InsertStroke(PKVectorPacket& store, int stroke);
  void RemoveStroke(PKVectorPacket& store, int stroke);
  // Every stroke whose entry rectangle meets r, ascending by serial.
  void FindInRect(PKVectorPacket& store, const KxRect& r);
  int GetResultCount() const { return int(m_result.size()); }
  int GetResult(int i) const { return m_result[i]; }
  const std::vector<int32_t>& GetResults() const { return m_result; }

  static uint32_t MakeKey(int x, int y, int width, int height);

  // Tree inspection for tests and checks.
  int GetRoot() const { return m_root; }
  const _VGDBNODE& NodeAt(int i) const { return m_nodes.At(i); }

private:
  using Pool = PKVectorPool<_VGDBNODE, kMaxBlocks, &_VGDBNODE::parent>;

  _VGDBNODE& Node(int i) { return m_nodes.At(i); }
  int NewNode(bool leaf);
  void SetBackRef(int node, int slot);
  void InsertEntry(int node, uint32_t key, const int32_t rect[4], int child);
  void RemoveSlot(int node, int slot);
  void GrowUp(int node, const int32_t rect[4]);
  void RefreshUp(int node);
  void NodeBounds(int node, int32_t out[4]);
  void Split(int node);
  void Rebalance(int node);
  void SetLastKeyPath(int node, uint32_t key);
  int FindContaining(int node, uint32_t key);

  bool m_initialized = false;
  KxRect m_area;
  Pool m_nodes;
  int32_t m_root = 0;
  PKVectorPacket* m_store = nullptr;  // only during one operation
  std::vector<int32_t> m_result;
  std::vector<std::pair<int32_t, int32_t>> m_found;  // serial and stroke, while searching
  std::vector<uint64_t> m_keys;                       // serial and visit index, while sorting
};

}  // namespace PKTOOL
