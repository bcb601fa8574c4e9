// Image items, captions, hints and units taken from the program's resources.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ButtonBitmaps.h"
#include "ButtonTestHost.h"
#include "KxWEdit.h"
#include "KxWFBResource.h"
#include "KxWFlatButton.h"
#include "kxwWindowState.h"
#include "win32/resources.h"

namespace {

// A 4 x 2 bitmap record: two red columns, then two green ones (a two-state strip).
std::vector<uint8_t> StripRecord() {
  std::vector<uint8_t> r = {'P', 'K', 'B', 'M', 1, 0, 32, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 0};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t bgra[4] = {0, (uint8_t)(x < 2 ? 0 : 255), (uint8_t)(x < 2 ? 255 : 0), 255};
      r.insert(r.end(), bgra, bgra + 4);
    }
  return r;
}

struct ResourceFixture : ::testing::Test {
  static inline std::vector<uint8_t> strip = StripRecord();
  static inline const char kPen[] = "Pen";
  static inline const char kHint[] = "Draws lines\nPen";
  static inline const char kUnit[] = "mm";
  static inline PkResourceEntry entries[4];
  static inline PkResourceModule module{"framework-test", entries, 4};
  HMODULE self = reinterpret_cast<HMODULE>(&module);
  HMODULE previous = nullptr;
  ButtonTestHost host;

  void SetUp() override {
    entries[0] = {PK_RT_BITMAP, PK_LANG_EN_US, 7, strip.data(), (DWORD)strip.size()};
    entries[1] = {PK_RT_STRING, PK_LANG_EN_US, 11, kPen, sizeof kPen};
    entries[2] = {PK_RT_STRING, PK_LANG_EN_US, 12, kHint, sizeof kHint};
    entries[3] = {PK_RT_STRING, PK_LANG_EN_US, 13, kUnit, sizeof kUnit};
    pkRegisterResources(self, &module);
    previous = kxwSetInstanceHandle(self);
    ASSERT_TRUE(host.Open());
  }
  void TearDown() override {
    kxwSetInstanceHandle(previous);
    pkUnregisterResources(self);
  }
};

TEST_F(ResourceFixture, ImageItemsLoadTheProgramsBitmaps) {
  KxWFBResource item;
  ASSERT_EQ(item.LoadFromResource(7, 1, RGB(255, 0, 255)), 1);
  EXPECT_EQ(item.m_nWidth, 2);
  EXPECT_EQ(item.m_nHeight, 2);
  GdiCanvas c(4, 2);
  CopyToCanvas(item.m_hImage, c);
  EXPECT_EQ(c.at(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.at(2, 0), RGB(0, 255, 0));
  EXPECT_EQ(item.LoadFromResource(8, 0, 0), 0);  // no such bitmap: nothing changes
  EXPECT_EQ(item.m_nWidth, 2);
  item.SetHintFromResource(12);
  EXPECT_STREQ(item.m_strHint, "Draws lines\nPen");
}

TEST_F(ResourceFixture, ButtonsTakeImagesCaptionsAndHintsFromResources) {
  KxWFlatButton button;
  ASSERT_TRUE(button.Create(host, WS_CHILD | WS_VISIBLE, 0, 3, "", 0, 0, 20, 20));
  EXPECT_EQ(button.AddBitmapResource(7, -1, 1, RGB(255, 0, 255)), 1);
  EXPECT_EQ(button.AddBitmapPartResource(7, 2, 0, 2, 2, -1, RGB(255, 0, 255)), 1);
  EXPECT_EQ(button.AddBitmapResource(99, -1, 0, 0), 0);
  ASSERT_EQ(button.GetItemCount(), 2);
  EXPECT_EQ(button.GetItem(0)->resource->m_bTwoState, 1);
  GdiCanvas part(2, 2);
  CopyToCanvas(button.GetItem(1)->resource->m_hImage, part);
  EXPECT_EQ(part.at(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(button.SetItemTextFromResource(11, 1), 1);
  EXPECT_EQ(button.SetItemHintFromResource(12, 1, nullptr, 1), 1);
  EXPECT_STREQ(button.GetItem(1)->resource->m_strCaption, "Pen");
  EXPECT_STREQ(button.GetItem(1)->resource->m_strHint, "Draws lines\nPen");
  EXPECT_EQ(button.GetHintWindow(), kxwGetMainWnd());  // none given: the main window

  KxWEdit edit;
  ASSERT_TRUE(edit.Create(host, WS_CHILD | WS_VISIBLE, 0, 4, "", 0, 30, 60, 20));
  edit.SetRealFormat(0, 10, 0, 0, 0, nullptr);
  edit.SetUnitTextFromResource(13, nullptr);
  EXPECT_STREQ(edit.m_strUnit, "mm");
}

}  // namespace
