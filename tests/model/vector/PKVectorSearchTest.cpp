/*
 * Checks the spatial tree that finds strokes by rectangle. Fixture pairs a stroke store with the
 * tree: Add creates a stroke in the store and inserts it, Find runs a query, and CheckTree walks
 * the nodes to test the links between tree and store. The tests go from key building and the first
 * leaf split to query order, clipping and removal. The last one compares the tree with a plain
 * scan under random changes.
 */
#include "PKVectorSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "PKVectorPacket.h"

using namespace PKTOOL;

namespace {

struct Fixture {
  PKVectorPacket store;
  PKVectorSearch tree;
  explicit Fixture(KxRect area = KxRect(0, 0, 100000, 100000)) {
    store.Initialize();
    tree.Initialize(area);
  }
  // The bounds and the serial are set before InsertStroke, since the tree files the stroke by its
  // bounds. A negative serial keeps the one NewStroke gave. The returned index is the stroke's
  // handle in both store and tree.
  int Add(int l, int t, int r, int b, int serial = -1) {
    int s = store.NewStroke();
    _VPACKET& p = store.StrokeAt(s);
    p.bounds[0] = l, p.bounds[1] = t, p.bounds[2] = r, p.bounds[3] = b;
    if (serial >= 0) p.serial = serial;
    tree.InsertStroke(store, s);
    return s;
  }
  std::vector<int> Find(const KxRect& r) {
    tree.FindInRect(store, r);
    return tree.GetResults();
  }
  // Walks the tree and checks its invariants: back-references, counts,
  // entry rectangles as unions and every
  // stroke of the store in the tree exactly once.
  int CheckTree() {
    int strokes = 0;
    // Node 0 stands for no node, so a root of 0 means an empty tree.
    if (tree.GetRoot() == 0) return 0;
    std::vector<int> stack{tree.GetRoot()};
    // The root is its own parent, so a walk upwards ends where a node's parent is the node itself.
    EXPECT_EQ(tree.NodeAt(tree.GetRoot()).parent, tree.GetRoot());
    while (!stack.empty()) {
      int n = stack.back();
      stack.pop_back();
      const _VGDBNODE& node = tree.NodeAt(n);
      EXPECT_LE(node.count, 20);
      // An emptied node has to be taken out of its parent; just the root is exempt from this
      // check.
      if (n != tree.GetRoot()) {
        EXPECT_GE(node.count, 1) << "node " << n;
      }
      for (int i = 0; i < node.count; ++i) {
        int c = node.children[i];
        if (node.isLeaf) {
          // Each stroke stores one node and one slot, so a stroke filed twice would fail here at
          // one of its two places. That makes the returned number a count of distinct strokes.
          EXPECT_EQ(store.StrokeAt(c).searchNode, n);
          EXPECT_EQ(store.StrokeAt(c).searchSlot, i);
          ++strokes;
        } else {
          const _VGDBNODE& child = tree.NodeAt(c);
          EXPECT_EQ(child.parent, n);
          EXPECT_EQ(child.indexInParent, i);
          // Starts inverted to mean empty, so the first rectangle is copied and not merged with
          // made-up corners.
          int32_t u[4] = {1, 1, 0, 0};
          for (int k = 0; k < child.count; ++k) {
            const int32_t* r = child.rects[k];
            if (u[2] < u[0]) {
              std::copy(r, r + 4, u);
            } else {
              u[0] = std::min(u[0], r[0]), u[1] = std::min(u[1], r[1]);
              u[2] = std::max(u[2], r[2]), u[3] = std::max(u[3], r[3]);
            }
          }
          // The entry must equal the union exactly, so a rectangle left too large after a removal
          // fails as well.
          EXPECT_TRUE(std::equal(u, u + 4, node.rects[i])) << "entry " << i << " of node " << n;
          stack.push_back(c);
        }
      }
    }
    return strokes;
  }
};

}  // namespace

TEST(PKVectorSearch, MakeKeyHalvesWidthThenHeight) {
  // Bit 0 tells left from right and bit 1 upper from lower. The point (50, 25) lies on both middle
  // lines and counts as right and lower. The top five bits hold 27, which is also the number of
  // bits below them.
  uint32_t k = PKVectorSearch::MakeKey(50, 25, 100, 50);
  EXPECT_EQ(k & 1u, 1u);
  EXPECT_EQ((k >> 1) & 1u, 1u);
  EXPECT_EQ(k >> 27, 27u);
  EXPECT_EQ(PKVectorSearch::MakeKey(0, 0, 100, 50) & 0xFFu, 0u);  // left, upper, left, upper ...
  uint32_t left = PKVectorSearch::MakeKey(49, 30, 100, 50);
  EXPECT_EQ(left & 3u, 2u);  // left half, lower half
}

TEST(PKVectorSearch, TwentyFirstStrokeSplitsTheRootLeaf) {
  Fixture f;
  f.Add(10, 10, 20, 20);
  ASSERT_NE(f.tree.GetRoot(), 0);
  EXPECT_EQ(f.tree.NodeAt(f.tree.GetRoot()).isLeaf, 1);
  EXPECT_EQ(f.tree.NodeAt(f.tree.GetRoot()).count, 1);
  // Brings the leaf to 20 strokes, the most a node holds, and it must still be a single leaf.
  for (int i = 1; i < 20; ++i) f.Add(i * 4000, i * 3000, i * 4000 + 50, i * 3000 + 50);
  EXPECT_EQ(f.tree.NodeAt(f.tree.GetRoot()).isLeaf, 1);
  f.Add(99000, 99000, 99500, 99500);
  // The root is asked for again after the last Add, because the split puts an inner node above the
  // old leaf.
  const _VGDBNODE& root = f.tree.NodeAt(f.tree.GetRoot());
  EXPECT_EQ(root.isLeaf, 0);
  ASSERT_EQ(root.count, 2);
  EXPECT_EQ(root.keys[1], 0u);  // the old leaf stays under the whole area
  EXPECT_NE(root.keys[0], 0u);
  int moved = f.tree.NodeAt(root.children[0]).count, kept = f.tree.NodeAt(root.children[1]).count;
  EXPECT_EQ(moved + kept, 21);
  // 14 is two thirds of the 21 strokes, so the split may not push nearly everything into the new
  // leaf.
  EXPECT_LE(moved, 14);
  EXPECT_EQ(f.CheckTree(), 21);
}

TEST(PKVectorSearch, ResultsComeInSerialOrderAndAreClippedToTheArea) {
  Fixture f(KxRect(1000, 1000, 11000, 11000));
  int a = f.Add(1100, 1100, 1200, 1200, 5);
  int b = f.Add(9000, 9000, 9100, 9100, 2);
  // Stroke b was added second but has serial 2 against 5, so it comes first.
  EXPECT_EQ(f.Find(KxRect(0, 0, 20000, 20000)), (std::vector<int>{b, a}));
  EXPECT_EQ(f.Find(KxRect(1150, 1150, 1160, 1160)), (std::vector<int>{a}));
  EXPECT_TRUE(f.Find(KxRect(1200, 1200, 1300, 1300)).empty());  // touching is not meeting

  // A stroke wholly outside the area stays in the store but gets no place in the tree, so its
  // searchNode is 0.
  int outside = f.Add(20000, 20000, 20100, 20100);
  EXPECT_EQ(f.store.StrokeAt(outside).searchNode, 0);
  int partly = f.Add(500, 500, 1050, 1050, 9);
  EXPECT_NE(f.store.StrokeAt(partly).searchNode, 0);
  const _VGDBNODE& leaf = f.tree.NodeAt(f.store.StrokeAt(partly).searchNode);
  const int32_t* r = leaf.rects[f.store.StrokeAt(partly).searchSlot];
  EXPECT_EQ(r[0], 0);  // clipped to the area and relative to its corner
  EXPECT_EQ(r[2], 50);
  // Only x and y from 1000 to 1010 of the query lie in the area. The clipped stroke covers 1000 to
  // 1050 there, while stroke a begins at 1100.
  EXPECT_EQ(f.Find(KxRect(0, 0, 1010, 1010)), (std::vector<int>{partly}));
}

TEST(PKVectorSearch, RemovingStrokesDissolvesLeavesAndEmptiesTheTree) {
  Fixture f;
  std::vector<int> all;
  // 40 strokes do not fit into one leaf, so the removals below have to work through several
  // leaves.
  for (int i = 0; i < 40; ++i) all.push_back(f.Add(i * 2000, (i % 7) * 9000, i * 2000 + 100, (i % 7) * 9000 + 100));
  EXPECT_EQ(f.CheckTree(), 40);
  for (size_t i = 0; i < all.size(); ++i) {
    f.tree.RemoveStroke(f.store, all[i]);
    EXPECT_EQ(f.store.StrokeAt(all[i]).searchNode, 0);
    // The whole tree is checked after each removal, since a wrong slot or a stale rectangle could
    // be hidden by later ones.
    EXPECT_EQ(f.CheckTree(), int(all.size() - i - 1));
  }
  EXPECT_EQ(f.tree.GetRoot(), 0);
  EXPECT_TRUE(f.Find(KxRect(0, 0, 100000, 100000)).empty());
  f.tree.RemoveStroke(f.store, all[0]);  // not in the tree: nothing happens
  f.Add(10, 10, 20, 20);
  EXPECT_EQ(f.CheckTree(), 1);
}

// Random inserts and removes, checked against a plain scan of the bounds.
TEST(PKVectorSearch, RandomWorkloadMatchesAScan) {
  // Fixed seeds make a failing run repeatable; the messages name seed and step.
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    Fixture f;
    std::set<int> live;
    auto rnd = [&](int n) { return int(rng() % unsigned(n)); };
    for (int step = 0; step < 3000; ++step) {
      // Two steps in three add a stroke, so the tree grows to roughly 1000 strokes in 3000 steps
      // while removals keep mixing in.
      if (live.empty() || rnd(3) != 0) {
        // Every fifth step allows widths up to 20000, which mixes wide strokes with small ones.
        // The start stays below 99000 and the size is at least 1, so capping at 100000 never
        // leaves an empty rectangle.
        int x = rnd(99000), y = rnd(99000), w = 1 + rnd(step % 5 == 0 ? 20000 : 800), h = 1 + rnd(800);
        live.insert(f.Add(x, y, std::min(x + w, 100000), std::min(y + h, 100000)));
      } else {
        auto it = live.begin();
        std::advance(it, rnd(int(live.size())));
        // RemoveStroke works on the stroke in the store and resets its searchNode there, so it has
        // to come before DeleteStroke.
        f.tree.RemoveStroke(f.store, *it);
        f.store.DeleteStroke(*it);
        live.erase(it);
      }
      if (step % 500 == 499) {
        ASSERT_EQ(f.CheckTree(), int(live.size())) << "seed " << seed << " step " << step;
        for (int q = 0; q < 20; ++q) {
          int x = rnd(95000), y = rnd(95000);
          KxRect r(x, y, x + 1 + rnd(5000), y + 1 + rnd(5000));
          std::vector<std::pair<int, int>> expect;
          for (int s : live) {
            const int32_t* b = f.store.StrokeAt(s).bounds;
            // The strict comparison leaves out strokes that just touch the query, the same rule
            // the tree follows.
            if (std::max(b[0], r.left) < std::min(b[2], r.right) && std::max(b[1], r.top) < std::min(b[3], r.bottom))
              expect.push_back({f.store.StrokeAt(s).serial, s});
          }
          // Pairs sort by serial first, which is the order Find must return.
          std::sort(expect.begin(), expect.end());
          std::vector<int> want;
          for (auto& e : expect) want.push_back(e.second);
          ASSERT_EQ(f.Find(r), want) << "seed " << seed << " step " << step;
        }
      }
    }
  }
}
