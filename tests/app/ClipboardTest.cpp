// The program's own layer and ruler clipboards: what they hold, what they
// answer about it, and that they own and delete their contents.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PKClipboard.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKRulerClipboard.h"
#include "PKRulerObject.h"

using namespace PKTOOL;

namespace {

int g_alive = 0;

// A layer standing for a group of `members` layers (1: a plain layer).
struct CountedLayer : PKLayer {
  CountedLayer(uint32_t type, double resolution, int members = 1) : m_members(members) {
    SetTypeCode(type);
    SetResolution(resolution);
    ++g_alive;
  }
  ~CountedLayer() override { --g_alive; }
  int CountLayers() const override { return m_members; }
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase*) override {}
  int m_members;
};

struct CountedRuler : PKRulerObject {
  CountedRuler() : PKRulerObject(4) { ++g_alive; }
  ~CountedRuler() override { --g_alive; }
};

}  // namespace

TEST(Clipboard, HoldsTheCopiedLayersAndTheirPage) {
  g_alive = 0;
  PKClipboard clipboard;
  EXPECT_FALSE(clipboard.HasItems());
  EXPECT_EQ(clipboard.GetMaxResolution(0), 0.0);
  EXPECT_THROW(clipboard.GetItem(0), std::out_of_range);

  PKPageInfo first(600.0, 1000, 1400);
  clipboard.Reset(first);
  clipboard.m_resolution = 600.0;
  auto* group = new CountedLayer(kLayerPanel, 600.0, 3);
  auto* vector = new CountedLayer(kLayerVector, 1200.0);
  clipboard.Add(group);
  clipboard.Add(vector);
  EXPECT_TRUE(clipboard.HasItems());
  EXPECT_EQ(clipboard.GetLayerCount(), 4);
  EXPECT_EQ(clipboard.GetItem(1), vector);
  EXPECT_THROW(clipboard.GetItem(2), std::out_of_range);
  EXPECT_THROW(clipboard.GetItem(-1), std::out_of_range);
  EXPECT_EQ(group->GetPageInfo(), &clipboard.m_pageInfo);  // the clipboard's own copy
  EXPECT_EQ(clipboard.GetMaxResolution(0), 1200.0);
  EXPECT_EQ(clipboard.GetMaxResolution(1), 600.0);  // vector layers have no output resolution
  EXPECT_TRUE(clipboard.HasPanelLayer());
  EXPECT_FALSE(clipboard.HasMaskLayer());
  // Reading does not take anything out: one copy pastes many times.
  EXPECT_EQ(clipboard.GetItem(0), group);
  EXPECT_EQ(g_alive, 2);

  // A second copy replaces the first: its layers are deleted, the page is the new one.
  PKPageInfo second(300.0, 500, 700);
  clipboard.Reset(second);
  EXPECT_EQ(g_alive, 0);
  EXPECT_FALSE(clipboard.HasItems());
  EXPECT_EQ(clipboard.m_resolution, 0.0);
  EXPECT_EQ(clipboard.m_pageInfo.GetHighResolution(), second.GetHighResolution());
  EXPECT_NE(clipboard.m_pageInfo.GetHighResolution(), first.GetHighResolution());
  clipboard.Add(new CountedLayer(kLayerMask, 300.0));
  EXPECT_TRUE(clipboard.HasMaskLayer());
  EXPECT_FALSE(clipboard.HasPanelLayer());
  EXPECT_EQ(g_alive, 1);
}

TEST(Clipboard, EachIsOnePerProcessAndDeletesItsContents) {
  g_alive = 0;
  EXPECT_EQ(&PKClipboard::Instance(), &PKClipboard::Instance());
  EXPECT_EQ(&PKRulerClipboard::Instance(), &PKRulerClipboard::Instance());
  {
    PKClipboard clipboard;
    clipboard.Add(new CountedLayer(kLayerRaster, 600.0));
  }
  EXPECT_EQ(g_alive, 0);  // the destructor empties it

  PKRulerClipboard& rulers = PKRulerClipboard::Instance();
  rulers.Clear();
  auto* a = new CountedRuler;
  rulers.Add(a);
  rulers.Add(new CountedRuler);
  EXPECT_TRUE(rulers.HasItems());
  EXPECT_EQ(rulers.GetItem(0), a);
  EXPECT_THROW(rulers.GetItem(2), std::out_of_range);
  EXPECT_EQ(g_alive, 2);
  rulers.Clear();
  EXPECT_EQ(g_alive, 0);
  EXPECT_FALSE(rulers.HasItems());
}
