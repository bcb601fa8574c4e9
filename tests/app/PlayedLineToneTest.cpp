// A conversion of a layer into line and tone played back without its
// dialog: the drawing becomes a group named, coloured and resolved as new
// line-and-tone groups are, at once, without a question and as one undo
// step, and no free transform is left open.
#include "InkPageApp.h"
#include "PKAction.h"
#include "PKActionItem.h"
#include "PKActionPalette.h"
#include "PKActionSet.h"
#include "PKAppPreferences.h"
#include "PKCommandFilter2DRX.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsData2DRX.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKSelectArea.h"
#include "PKUndoManager.h"
#include "PkModalDriver.h"
#include "win32/user.h"

namespace {

class PlayedLineTone : public apptest::InkPageApp {
protected:
  // The page's groups (layers holding members) and how many have name.
  int Groups(const KxString* name = nullptr) const {
    const PKTOOL::PKLayerArray* layers = doc->GetActiveLayerArray();
    int groups = 0;
    for (int i = 0; i < layers->GetCount(); ++i) {
      const PKTOOL::PKLayer* layer = layers->GetLayer(i);
      if (layer->GetChildArray() && (!name || layer->GetName() == *name)) ++groups;
    }
    return groups;
  }
};

TEST_F(PlayedLineTone, PlayedConversionWithoutDialogMakesTheGroupAtOnceAsOneUndoStep) {
  OpenInkPage("played712");
  if (HasFatalFailure()) return;
  doc->GetLayers().SetCurrentLayerByPointer(ink, 0, 1);
  ASSERT_EQ(doc->GetCurrentLayer(), ink);
  const int before = doc->GetActiveLayerArray()->GetCount();
  const int undoBefore = doc->GetUndoManager()->GetUndoCount();
  // New line-and-tone groups are given their own name.
  PKTOOL::PKLayerKindDefault defaults;
  app->GetPreferences().GetLayerKindDefaults(defaults, PKTOOL::kUiKindGroup);
  defaults.properties.name = "played lines";
  defaults.properties.bitDepth = 2;
  defaults.properties.resolution = 150;
  app->GetPreferences().SetLayerKindDefault(defaults);
  const KxString groupName = "played lines";

  PKTOOL::PKActionPalette* palette = PKTOOL::pkGetCommandHost()->GetActionPalette();
  ASSERT_NE(palette, nullptr);
  auto* action = new PKTOOL::PKAction();
  action->name = "played conversion";
  palette->GetCurrentSet()->AddAction(action);
  auto* step = new PKTOOL::PKCommandFilter2DRX();
  step->CreateSettingsRecord();
  auto* record = dynamic_cast<PKTOOL::PKCommandSettingsData2DRX*>(step->GetSettings());
  ASSERT_NE(record, nullptr);
  record->info.LayersType = 0;  // lines only: no tone needed
  step->SetDialogFlag(0);
  auto* item = new PKTOOL::PKActionItem();
  item->SetCommand(step);
  action->AddItem(item);
  palette->Select(palette->GetCurrentSet()->GetCount() - 1, -1);
  int asked = 0;
  {
    // Nothing is asked: a dialog that comes up anyway is counted and cancelled.
    PkModalDriver modal;
    for (int i = 0; i < 3; ++i)
      modal.Then([&asked](HWND active) {
        if (!active || !GetWindow(active, GW_OWNER)) return false;
        ++asked;
        PostMessageA(active, WM_COMMAND, IDCANCEL, 0);
        return true;
      });
    palette->PlayActions();
  }
  EXPECT_EQ(asked, 0) << "the played step asked a question";

  EXPECT_EQ(doc->GetTransformer(), nullptr) << "the placement's job stayed";
  EXPECT_NE(doc->GetSelectArea()->transformState, 1) << "a free transform was left open";
  EXPECT_EQ(Groups(), 1) << "not one conversion";
  EXPECT_EQ(Groups(&groupName), 1) << "the group is not named as new line-and-tone groups";
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), before + 1) << "a preview or a second group stayed";
  const PKTOOL::PKLayer* group = doc->GetCurrentLayer();
  ASSERT_TRUE(group && group->GetChildArray());
  EXPECT_EQ(group->GetBitDepth(), 2) << "not the stored display colour";
  EXPECT_EQ(int(group->GetResolution()),
            PKTOOL::PickLayerKindResolution(PKTOOL::kUiKindGroup, app->GetPageResolutionStandard(), 150))
      << "not the stored preview resolution";
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), undoBefore + 1);
  // One undo takes the whole conversion away.
  doc->Undo();
  EXPECT_EQ(Groups(), 0);
  EXPECT_EQ(doc->GetActiveLayerArray()->GetCount(), before);
}

}  // namespace
