// The image-list wrapper destroys only a list it owns: a lent list (a control's,
// a palette's) stays usable after the wrapper is gone or has taken another list.
#include <gtest/gtest.h>

#include "KxWImageList.h"
#include "win32/commctrl.h"

TEST(ImageList, OnlyAnOwnedListIsDestroyed) {
  HIMAGELIST lent = ImageList_Create(8, 8, ILC_COLOR24, 2, 0);
  ASSERT_NE(lent, nullptr);
  ASSERT_EQ(ImageList_SetImageCount(lent, 3), TRUE);
  {
    KxWImageList wrapper;
    wrapper.Attach(lent, 0);
    EXPECT_EQ(ImageList_GetImageCount(wrapper), 3);
    // Taking an owned list lets the lent one go untouched.
    wrapper.Attach(ImageList_Create(8, 8, ILC_COLOR24, 1, 0), 1);
    EXPECT_NE(wrapper.GetHandle(), lent);
    EXPECT_EQ(ImageList_GetImageCount(lent), 3);
    wrapper.Attach(lent, 0);
  }
  EXPECT_EQ(ImageList_GetImageCount(lent), 3);
  KxWImageList owner;
  owner.Attach(lent, 1);
  owner.Destroy();
  EXPECT_EQ(owner.GetHandle(), nullptr);
}
