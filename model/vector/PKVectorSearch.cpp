/*
 * Keeps a balanced tree over stroke rectangles, so that a rectangle query descends just into the
 * branches it meets. An insertion clips the stroke to the area, turns its centre into a key, walks
 * from the root to a leaf and splits overfull nodes on the way back up. A removal goes straight to
 * the leaf through the back reference kept in the stroke and then dissolves thin nodes into
 * siblings. Both hold the packet store in m_store while they run, because moving a leaf entry
 * rewrites that stroke's back reference. Index 0 stands for no node, so m_root is 0 while the tree
 * is empty.
 */
#include "PKVectorSearch.h"

#include <algorithm>
#include <cstring>

#include "PKVectorPacket.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kPathMask = 0x07FFFFFFu;
// The finest level: 27 path bits and 5 level bits fill the 32-bit key, and stroke keys carry this
// level.
constexpr int kStrokeLevel = 27;

int Level(uint32_t key) { return int(key >> 27); }
uint32_t Path(uint32_t key) { return key & kPathMask; }
// Shifting a 32-bit value by 32 is undefined, so that case is answered separately.
uint32_t LevelMask(int level) { return level >= 32 ? 0xFFFFFFFFu : (1u << level) - 1u; }
uint32_t MakeCell(uint32_t path, int level) { return (uint32_t(level) << 27) | (path & LevelMask(level)); }

// Cell a contains cell b.
bool Contains(uint32_t a, uint32_t b) {
  // A coarser or equal level whose path bits all agree. A level 1 cell with path 0 (the left half)
  // contains every finer cell whose bit 0 is clear.
  return Level(a) <= Level(b) && ((Path(a) ^ Path(b)) & LevelMask(Level(a))) == 0;
}

// Entry e belongs after a new entry with key k.
bool ComesAfter(uint32_t e, uint32_t k) {
  // Equal keys contain each other, so a new entry lands in front of the existing ones with the
  // same key.
  if (Contains(e, k)) return true;
  if (Contains(k, e)) return false;
  uint32_t diff = (Path(e) ^ Path(k)) & LevelMask(std::min(Level(e), Level(k)));
  if (diff == 0) return false;
  // The lowest set bit is the first halving at which the two paths part; __builtin_ctz is
  // undefined for 0, which the test above keeps out.
  int bit = __builtin_ctz(diff);
  return (Path(e) >> bit) & 1u;
}

// The x extent alone decides, which is enough to recognise the (1, 1, 0, 0) that SetEmpty writes.
// A rectangle of zero width does not count as empty.
bool IsEmptyRect(const int32_t r[4]) { return r[2] < r[0]; }

void SetEmpty(int32_t r[4]) {
  r[0] = r[1] = 1;
  r[2] = r[3] = 0;
}

// Empty operands are left out, since the coordinates of the empty marker would otherwise pull the
// union towards the origin.
void Unite(int32_t r[4], const int32_t a[4]) {
  if (IsEmptyRect(a)) return;
  if (IsEmptyRect(r)) {
    std::memcpy(r, a, 4 * sizeof(int32_t));
    return;
  }
  r[0] = std::min(r[0], a[0]);
  r[1] = std::min(r[1], a[1]);
  r[2] = std::max(r[2], a[2]);
  r[3] = std::max(r[3], a[3]);
}

// The comparison is strict, so rectangles that merely share an edge do not meet, and neither does
// one of zero width or height.
bool Meets(const int32_t a[4], const KxRect& r) {
  return std::max(a[0], r.left) < std::min(a[2], r.right) && std::max(a[1], r.top) < std::min(a[3], r.bottom);
}

}  // namespace

PKVectorSearch::~PKVectorSearch() = default;

void PKVectorSearch::Initialize(const KxRect& area) {
  // A second call changes nothing, not even the area; Terminate has to come first.
  if (m_initialized) return;
  m_area = area;
  m_nodes.Clear();
  m_root = 0;
  m_result.clear();
  m_initialized = true;
}

void PKVectorSearch::Terminate() {
  m_nodes.Clear();
  m_root = 0;
  m_result.clear();
  m_result.shrink_to_fit();
  m_initialized = false;
}

// Unlike Terminate, this keeps the area and the initialized state, so insertions can go on at
// once.
void PKVectorSearch::Reset() {
  m_nodes.Reset();
  m_root = 0;
  m_result.clear();
}

// Halves width and height in turn, 14 and 13 times, and keeps the remainder of x or y within the
// chosen half. With a 100 x 100 area and the point (60, 10), the first width half is 50, so bit 0
// is set and x becomes 10; y = 10 lies below 50, so bit 1 stays clear. Once a halved size reaches
// 0, a non-negative coordinate sets the rest of its bits.
uint32_t PKVectorSearch::MakeKey(int x, int y, int width, int height) {
  int w = width, h = height;
  uint32_t path = 0;
  for (int k = 0; k < kStrokeLevel; ++k) {
    if ((k & 1) == 0) {
      w /= 2;
      if (x >= w) {
        x -= w;
        path |= 1u << k;
      }
    } else {
      h /= 2;
      if (y >= h) {
        y -= h;
        path |= 1u << k;
      }
    }
  }
  return path | (uint32_t(kStrokeLevel) << 27);
}

int PKVectorSearch::NewNode(bool leaf) {
  int i = m_nodes.New();
  Node(i).isLeaf = leaf ? 1 : 0;
  return i;
}

// Must follow every move of an entry: removal and the walks to the root find their slot through
// these references. A leaf entry is a stroke, so m_store has to be set by then.
void PKVectorSearch::SetBackRef(int node, int slot) {
  _VGDBNODE& n = Node(node);
  int child = n.children[slot];
  if (n.isLeaf) {
    _VPACKET& s = m_store->StrokeAt(child);
    s.searchNode = node;
    s.searchSlot = slot;
  } else {
    Node(child).parent = node;
    Node(child).indexInParent = slot;
  }
}

void PKVectorSearch::NodeBounds(int node, int32_t out[4]) {
  SetEmpty(out);
  const _VGDBNODE& n = Node(node);
  for (int i = 0; i < n.count; ++i) Unite(out, n.rects[i]);
}

// Widens the entries on the way to the root by rect.
void PKVectorSearch::GrowUp(int node, const int32_t rect[4]) {
  while (Node(node).parent != node) {
    int parent = Node(node).parent;
    Unite(Node(parent).rects[Node(node).indexInParent], rect);
    node = parent;
  }
}

// Recomputes the entries on the way to the root from their nodes.
void PKVectorSearch::RefreshUp(int node) {
  while (Node(node).parent != node) {
    int parent = Node(node).parent;
    NodeBounds(node, Node(parent).rects[Node(node).indexInParent]);
    node = parent;
  }
}

void PKVectorSearch::InsertEntry(int node, uint32_t key, const int32_t rect[4], int child) {
  _VGDBNODE& n = Node(node);
  // The first entry that must follow the new key marks the slot, which keeps finer cells ahead of
  // the coarser ones containing them.
  int slot = 0;
  while (slot < n.count && !ComesAfter(n.keys[slot], key)) ++slot;
  for (int i = n.count; i > slot; --i) {
    n.keys[i] = n.keys[i - 1];
    std::memcpy(n.rects[i], n.rects[i - 1], sizeof n.rects[i]);
    n.children[i] = n.children[i - 1];
    SetBackRef(node, i);
  }
  n.keys[slot] = key;
  std::memcpy(n.rects[slot], rect, sizeof n.rects[slot]);
  n.children[slot] = child;
  ++n.count;
  SetBackRef(node, slot);
  // The ancestors are widened before any split, while the parent links still lead from this node.
  GrowUp(node, rect);
  // The last of the 21 slots is a spare: the entry is stored first, and a node holding 21 is then
  // divided.
  if (n.count >= _VGDBNODE::kSlots) Split(node);
}

// Closes the gap in this node alone; rectangles further up and the key of the last entry are left
// to the caller.
void PKVectorSearch::RemoveSlot(int node, int slot) {
  _VGDBNODE& n = Node(node);
  for (int i = slot; i + 1 < n.count; ++i) {
    n.keys[i] = n.keys[i + 1];
    std::memcpy(n.rects[i], n.rects[i + 1], sizeof n.rects[i]);
    n.children[i] = n.children[i + 1];
    SetBackRef(node, i);
  }
  --n.count;
}

// The key of the last entry of an inner node is the node's own cell; when
// that cell changes, so does the key of each last entry down the path.
void PKVectorSearch::SetLastKeyPath(int node, uint32_t key) {
  while (!Node(node).isLeaf && Node(node).count > 0) {
    _VGDBNODE& n = Node(node);
    n.keys[n.count - 1] = key;
    node = n.children[n.count - 1];
  }
}

// Since finer cells come first, the first match is the finest one. The fallback is the last entry,
// which covers the node's whole cell.
int PKVectorSearch::FindContaining(int node, uint32_t key) {
  const _VGDBNODE& n = Node(node);
  for (int i = 0; i < n.count; ++i)
    if (Contains(n.keys[i], key)) return i;
  return n.count - 1;
}

void PKVectorSearch::Split(int node) {
  // Dividing a node adds an entry to its parent, which may fill that in turn, so the loop climbs
  // until a node has room or the root is divided.
  while (Node(node).count >= _VGDBNODE::kSlots) {
    _VGDBNODE& n = Node(node);
    bool isRoot = n.parent == node;
    int runStart = 0, runEnd = 0;  // [runStart, runEnd)
    uint32_t runKey = 0;
    if (n.isLeaf) {
      uint32_t nodeKey = isRoot ? 0u : Node(n.parent).keys[n.indexInParent];
      uint32_t path = Path(nodeKey);
      int level = Level(nodeKey);
      int lo = 0, hi = n.count;
      bool taken = false;
      // Follows the more populated half of the cell, bit by bit, until it holds at most 14
      // entries. The range divided had 15 or more, so the chosen half has at least 8; of 21
      // entries 7 to 13 stay behind, which meets the minimum of 7.
      while (level < kStrokeLevel) {
        int f = lo;
        while (f < hi && !((Path(n.keys[f]) >> level) & 1u)) ++f;
        int size0 = f - lo, size1 = hi - f;
        // All entries lie in one half: the cell shrinks to it without dividing anything.
        if (size0 == 0) {
          path |= 1u << level;
          ++level;
          continue;
        }
        if (size1 == 0) {
          ++level;
          continue;
        }
        if (size0 < size1) {
          path |= 1u << level;
          ++level;
          lo = f;
          if (size1 <= 14) {
            runStart = f, runEnd = hi, taken = true;
            break;
          }
        } else {
          ++level;
          hi = f;
          if (size0 <= 14) {
            runStart = lo, runEnd = f, taken = true;
            break;
          }
        }
      }
      // More than 14 entries still share all 27 path bits, so no halving can part them and the
      // first ten move out by count.
      if (!taken) runStart = 0, runEnd = 10;
      runKey = MakeCell(path, level);
    } else {
      // In an inner node an entry may move out only with the finer cells it contains, which sit
      // directly before it. The run whose size is closest to 10 wins. The last entry is no
      // candidate, as it must stay to cover the node's cell.
      int best = -1, bestDiff = 1 << 30, bestStart = 0;
      for (int i = 0; i < _VGDBNODE::kSlots - 1; ++i) {
        int start = i;
        while (start > 0 && Contains(n.keys[i], n.keys[start - 1])) --start;
        int diff = std::abs(i - start + 1 - 10);
        if (diff < bestDiff) bestDiff = diff, best = i, bestStart = start;
      }
      runStart = bestStart;
      runEnd = best + 1;
      // The run ends with the entry that contains the others, so its key is the new node's cell.
      runKey = n.keys[best];
    }

    int fresh = NewNode(n.isLeaf != 0);
    _VGDBNODE& m = Node(fresh);
    _VGDBNODE& o = Node(node);  // the pool never moves nodes; the name keeps it clear
    int kept = 0;
    // Compacts the old node in place; kept never passes i, so no entry is overwritten before it is
    // read.
    for (int i = 0; i < o.count; ++i) {
      bool moved = i >= runStart && i < runEnd;
      _VGDBNODE& dst = moved ? m : o;
      int slot = moved ? m.count++ : kept++;
      dst.keys[slot] = o.keys[i];
      std::memcpy(dst.rects[slot], o.rects[i], sizeof dst.rects[slot]);
      dst.children[slot] = o.children[i];
    }
    o.count = kept;
    for (int i = 0; i < m.count; ++i) SetBackRef(fresh, i);
    for (int i = 0; i < o.count; ++i) SetBackRef(node, i);
    int32_t freshRect[4], oldRect[4];
    NodeBounds(fresh, freshRect);
    NodeBounds(node, oldRect);

    if (isRoot) {
      int root = NewNode(false);
      _VGDBNODE& r = Node(root);
      r.parent = root;
      r.count = 2;
      r.keys[0] = runKey;
      std::memcpy(r.rects[0], freshRect, sizeof r.rects[0]);
      r.children[0] = fresh;
      // Key 0 has level 0 and thus contains every key, as the root's last entry must.
      r.keys[1] = 0;
      std::memcpy(r.rects[1], oldRect, sizeof r.rects[1]);
      r.children[1] = node;
      SetBackRef(root, 0);
      SetBackRef(root, 1);
      m_root = root;
      return;
    }
    int parent = o.parent;
    int at = o.indexInParent;
    _VGDBNODE& p = Node(parent);
    // The shift carries the old node's key along to at + 1. The new, finer cell goes in front of
    // it, so a descent tests it first.
    for (int i = p.count; i > at; --i) {
      p.keys[i] = p.keys[i - 1];
      std::memcpy(p.rects[i], p.rects[i - 1], sizeof p.rects[i]);
      p.children[i] = p.children[i - 1];
    }
    p.keys[at] = runKey;
    std::memcpy(p.rects[at], freshRect, sizeof p.rects[at]);
    p.children[at] = fresh;
    std::memcpy(p.rects[at + 1], oldRect, sizeof p.rects[at + 1]);
    ++p.count;
    for (int i = at; i < p.count; ++i) SetBackRef(parent, i);
    node = parent;
  }
}

void PKVectorSearch::InsertStroke(PKVectorPacket& store, int stroke) {
  if (!m_initialized) return;
  m_store = &store;
  try {
    const _VPACKET& s = store.StrokeAt(stroke);
    // Only the part inside the area is indexed; a stroke with nothing left after clipping is not
    // entered.
    int32_t r[4] = {std::max(s.bounds[0], m_area.left), std::max(s.bounds[1], m_area.top),
                    std::min(s.bounds[2], m_area.right), std::min(s.bounds[3], m_area.bottom)};
    if (r[0] >= r[2] || r[1] >= r[3]) {
      m_store = nullptr;
      return;
    }
    // Every node the insertion may need is taken first, so a full pool
    // leaves the tree as it was.
    int depth = 1;
    for (int n = m_root; n && !Node(n).isLeaf; n = Node(n).children[0]) ++depth;
    if (m_nodes.GetBlockCount() == kMaxBlocks && m_nodes.GetCapacity() - m_nodes.GetNextIndex() < depth + 2) {
      std::vector<int> reserve;
      try {
        for (int k = 0; k < depth + 2; ++k) reserve.push_back(m_nodes.New());
      } catch (...) {
        for (int k = int(reserve.size()) - 1; k >= 0; --k) m_nodes.Free(reserve[k]);
        throw;
      }
      for (int k = int(reserve.size()) - 1; k >= 0; --k) m_nodes.Free(reserve[k]);
    }
    if (m_root == 0) {
      m_root = NewNode(true);
      Node(m_root).parent = m_root;
    }
    // Entry rectangles are relative to the area's corner, as MakeKey expects its point; FindInRect
    // shifts its query the same way.
    r[0] -= m_area.left;
    r[2] -= m_area.left;
    r[1] -= m_area.top;
    r[3] -= m_area.top;
    int cx = int((int64_t(r[0]) + r[2]) / 2), cy = int((int64_t(r[1]) + r[3]) / 2);
    uint32_t key = MakeKey(cx, cy, m_area.right - m_area.left, m_area.bottom - m_area.top);
    int node = m_root;
    while (!Node(node).isLeaf) node = Node(node).children[FindContaining(node, key)];
    InsertEntry(node, key, r, stroke);
  } catch (...) {
  }
  m_store = nullptr;
}

void PKVectorSearch::RemoveStroke(PKVectorPacket& store, int stroke) {
  _VPACKET& s = store.StrokeAt(stroke);
  // searchNode is 0 for a stroke that never entered the tree, so removing such a stroke does
  // nothing.
  if (s.searchNode == 0 || !m_initialized) return;
  m_store = &store;
  int leaf = s.searchNode, slot = s.searchSlot;
  s.searchNode = s.searchSlot = 0;
  RemoveSlot(leaf, slot);
  RefreshUp(leaf);
  if (Node(leaf).count < kMinEntries) Rebalance(leaf);
  m_store = nullptr;
}

// Restores the minimum fill from a thin node upwards. An empty node is freed, a thin one hands its
// entries to a sibling, and either step can leave the parent thin, so the loop goes on there. The
// root is exempt from the minimum.
void PKVectorSearch::Rebalance(int node) {
  while (node != 0) {
    _VGDBNODE& n = Node(node);
    if (n.count == 0) {
      if (n.parent == node) {
        m_nodes.Free(node);
        m_root = 0;
        return;
      }
      // Free the emptied branch up to the first ancestor with more entries.
      int child = node, up = n.parent;
      while (Node(up).parent != up && Node(up).count == 1) {
        child = up;
        up = Node(up).parent;
      }
      int slot = Node(child).indexInParent;
      for (int c = node; c != up;) {
        int next = Node(c).parent;
        m_nodes.Free(c);
        c = next;
      }
      // Whoever becomes last must take over the removed entry's key, or the node's cell would no
      // longer be covered. RemoveSlot overwrites the slot, so the key is saved first.
      bool wasLast = slot == Node(up).count - 1;
      uint32_t key = Node(up).keys[slot];
      RemoveSlot(up, slot);
      if (wasLast && Node(up).count > 0) SetLastKeyPath(up, key);
      if (Node(up).count > 0) RefreshUp(up);
      if (Node(up).count > kMinEntries - 1) return;
      node = up;
      continue;
    }
    if (n.parent == node) {
      // A root with a single child adds only height, so the child replaces it; its last-entry path
      // then gets key 0, the root's cell.
      if (!n.isLeaf && n.count == 1) {
        int child = n.children[0];
        m_nodes.Free(node);
        m_root = child;
        Node(child).parent = child;
        Node(child).indexInParent = 0;
        SetLastKeyPath(child, 0);
        if (Node(child).count <= kMinEntries - 1) {
          node = child;
          continue;
        }
      }
      return;
    }
    int parent = n.parent;
    _VGDBNODE& p = Node(parent);
    // Without a sibling there is nowhere to move the entries, so the parent is treated as the thin
    // node instead.
    if (p.count == 1) {
      node = parent;
      continue;
    }
    int slot = n.indexInParent;
    uint32_t key = p.keys[slot];
    int target;
    RemoveSlot(parent, slot);
    // RemoveSlot has already lowered the count, so equality means that the last entry was taken
    // out.
    if (slot == p.count) {
      SetLastKeyPath(parent, key);
      target = p.children[p.count - 1];
    } else {
      target = p.children[FindContaining(parent, key)];
    }
    // The entries move into a sibling of the same height.
    int count = n.count;
    // Copies are needed because the node is freed before the insertions, and a split among them
    // may take nodes from the pool.
    uint32_t keys[_VGDBNODE::kSlots];
    int32_t rects[_VGDBNODE::kSlots][4];
    int32_t children[_VGDBNODE::kSlots];
    std::memcpy(keys, n.keys, sizeof keys);
    std::memcpy(rects, n.rects, sizeof rects);
    std::memcpy(children, n.children, sizeof children);
    n.count = 0;
    m_nodes.Free(node);
    RefreshUp(target);
    for (int i = 0; i < count; ++i) InsertEntry(target, keys[i], rects[i], children[i]);
    // A split above may have moved the target; its parent is where to go on.
    int next = Node(target).parent;
    if (Node(next).count > kMinEntries - 1) return;
    node = next;
  }
}

void PKVectorSearch::FindInRect(PKVectorPacket& store, const KxRect& query) {
  m_result.clear();
  if (!m_initialized || m_root == 0) return;
  KxRect r(query.left - m_area.left, query.top - m_area.top, query.right - m_area.left,
           query.bottom - m_area.top);
  // Room for 64 levels of 21 entries each.
  int stack[64 * _VGDBNODE::kSlots];
  int sp = 0;
  stack[sp++] = m_root;
  m_found.clear();
  while (sp > 0) {
    const _VGDBNODE& n = Node(stack[--sp]);
    // Pushed in reverse so entries are visited in order.
    for (int i = n.count - 1; i >= 0; --i) {
      if (!Meets(n.rects[i], r)) continue;
      if (n.isLeaf) {
        m_found.push_back({store.StrokeAt(n.children[i]).serial, n.children[i]});
      } else if (sp < int(sizeof stack / sizeof stack[0])) {
        stack[sp++] = n.children[i];
      }
    }
  }
  // Ascending by serial; equal serials keep the order in which they were met:
  // one key of the serial and the visit index, sorted without a buffer.
  m_keys.clear();
  // Flipping the sign bit makes unsigned order follow signed order: serial -1 becomes 0x7FFFFFFF
  // and serial 0 becomes 0x80000000. The visit index in the low half breaks ties and leads back to
  // the stroke.
  for (size_t i = 0; i < m_found.size(); ++i)
    m_keys.push_back(uint64_t(uint32_t(m_found[i].first) ^ 0x80000000u) << 32 | uint64_t(i));
  std::sort(m_keys.begin(), m_keys.end());
  m_result.reserve(m_found.size());
  for (uint64_t k : m_keys) m_result.push_back(m_found[size_t(k & 0xFFFFFFFFu)].second);
}

}  // namespace PKTOOL
