// The on-canvas control base: a layer without page content that belongs to its page document,
// consumes no input and gives back its images.
#include <gtest/gtest.h>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBitmapControl.h"
#include "PKPageDocument.h"
#include "PKPrintControl.h"
#include "PageTestSupport.h"

using namespace PKTOOL;
using pagetest::EnsurePool;

TEST(PKBitmapControl, IsALayerWithoutContentOwnedByItsDocument) {
  EnsurePool();
  PKPageDocument doc;
  PKPrintControl control(&doc);
  EXPECT_EQ(control.GetOwnerDocument(), &doc);
  EXPECT_EQ(control.GetOwnerPageInfo(), doc.GetPageInfo());
  EXPECT_EQ(control.GetImage(), nullptr);
  EXPECT_EQ(control.GetBitDepth(), 0);
  EXPECT_TRUE(control.GetExtentRect().IsRectEmpty());
  EXPECT_EQ(control.GetTypeCode(), 0u);
  EXPECT_EQ(control.IsDrawable(), 0);
  EXPECT_EQ(control.GetOutputAttribute(), 3u);
  EXPECT_EQ(control.IsVisible(), 1);
  // The base consumes nothing, so the next control or the tool gets the event.
  int cursor = 0;
  EXPECT_EQ(control.OnPointerDown(KxPoint(3, 4), 0), 0);
  EXPECT_EQ(control.OnPointerDrag(KxPoint(3, 4), nullptr), 0);
  EXPECT_EQ(control.OnPointerUp(KxPoint(3, 4), 0), 0);
  EXPECT_EQ(control.OnPointerHover(KxPoint(3, 4), &cursor, nullptr), 0);
  EXPECT_EQ(cursor, 0);
  // Clearing the lock also clears the lock-not-saved flag (the layer's own rule).
  control.SetLocked(1);
  control.SetLocked(0);
  EXPECT_EQ(control.IsLocked(), 0);
}

// A control that made images gives both back on release and on destruction (ASan watches the
// second case).
TEST(PKBitmapControl, ReleasesItsImages) {
  EnsurePool();
  PKPageDocument doc;
  {
    PKPrintControl control(&doc);
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(8);
    image->Create(kxGetVirtualMemory(), 64, 64, 600);
    control.SetImage(image);
    control.SetBitDepth(8);
    control.SetExtentRect(KxRect(0, 0, 64, 64));
    KxVOffscreen* work = KxVOffscreen::CreateOffscreen(32);
    work->Create(kxGetVirtualMemory(), 64, 64, 600);
    control.SetWorkImage(work);
    control.ReleaseOffscreen();
    EXPECT_EQ(control.GetImage(), nullptr);
    EXPECT_EQ(control.GetWorkImage(), nullptr);
    EXPECT_EQ(control.GetBitDepth(), 0);
    EXPECT_TRUE(control.GetExtentRect().IsRectEmpty());
    KxVOffscreen* again = KxVOffscreen::CreateOffscreen(8);
    again->Create(kxGetVirtualMemory(), 16, 16, 600);
    control.SetWorkImage(again);
  }
}
