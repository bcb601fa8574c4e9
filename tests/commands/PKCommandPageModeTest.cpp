// The quick mask and exclusion mode commands on a page.
#include <gtest/gtest.h>

#include <memory>

#include "CommandPageFixture.h"
#include "CommandTestSupport.h"
#include "PKCommandContext.h"
#include "PKCommandExclusionModeOff.h"
#include "PKCommandExclusionModeOn.h"
#include "PKCommandQuickMaskModeOff.h"
#include "PKCommandQuickMaskModeOn.h"
#include "PKUndoManager.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// Runs the on and off commands of both modes, first without a page window and then on a shown page
// with a selection. Without a page the commands tried are disabled or answer 0. On a page, a
// command whose mode is already set answers 1 but adds no undo item, so the undo count separates
// real switches from empty ones.
TEST(PageModeCommands, NeedAPageWindowAndSwitchOnlyWhatDiffers) {
  TestHost host;
  PKCommandQuickMaskModeOn maskOn;
  PKCommandQuickMaskModeOff maskOff;
  PKCommandExclusionModeOn exclusionOn;
  PKCommandExclusionModeOff exclusionOff;
  EXPECT_EQ(maskOn.IsEnabled(), 0);  // no page window
  EXPECT_EQ(exclusionOff.IsEnabled(), 0);
  PKCommandContext none;
  EXPECT_EQ(maskOn.Execute(&none), 0);
  EXPECT_EQ(maskOn.Execute(nullptr), 0);

  CommandPage page;
  page.Select(KxRect(10, 10, 50, 50));
  page.Show();
  EXPECT_EQ(maskOn.IsEnabled(), 1);
  EXPECT_EQ(exclusionOff.IsEnabled(), 1);
  PKCommandContext context;
  ASSERT_EQ(host.GetTopDocWindow(context), PKCommandHost::kPageWindow);
  EXPECT_EQ(context.document, page.doc.get());
  EXPECT_EQ(context.undoManager, page.doc->GetUndoManager());

  PKUndoManager* undo = page.doc->GetUndoManager();
  EXPECT_EQ(maskOff.Execute(&context), 1);  // already off
  EXPECT_EQ(undo->GetUndoCount(), 0);
  EXPECT_EQ(maskOn.Execute(&context), 1);
  EXPECT_EQ(page.doc->IsQuickMaskMode(), 1);
  EXPECT_EQ(maskOn.Execute(&context), 1);
  EXPECT_EQ(undo->GetUndoCount(), 1);
  EXPECT_EQ(maskOff.Execute(&context), 1);
  EXPECT_EQ(page.doc->IsQuickMaskMode(), 0);
  // Pixel 20, 20 lies inside the selected square from 10 to 50, so 1 shows that the selection
  // survived the trip through mask mode.
  EXPECT_EQ(CommandPage::PixelAt(page.doc->GetSelectArea()->GetLayer(), 20, 20), 1);  // the mask went back

  EXPECT_EQ(exclusionOn.Execute(&context), 1);
  EXPECT_EQ(page.doc->IsExclusionMode(), 1);
  EXPECT_EQ(exclusionOn.Execute(&context), 1);
  EXPECT_EQ(exclusionOff.Execute(&context), 1);
  EXPECT_TRUE(page.doc->IsExclusionModeOff());
  // Four real switches, two per mode; the three repeated calls added nothing.
  EXPECT_EQ(undo->GetUndoCount(), 4);
}

}  // namespace
