// The commands that add or take away layers, undone and redone: the page has
// the layer current (and selected alone) that it had before the command, and
// after the redo the one the command left current. The mosaic runs its real
// engine (a tone layer over the page).
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "../../commands/CommandRunFixture.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFilterMosaic.h"
#include "PKCommandLayerDelete.h"
#include "PKCommandLayerNew.h"
#include "PKCommandSelectToLayer.h"
#include "PKLayerFactory.h"
#include "PKMosaicFilter.h"
#include "PKSelectArea.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

// The dialogs answer OK: the mosaic's with its block size (the engine is the
// program's), the new layer's with an 8-bit drawing layer.
class OkDialogs : public PKCommandDialogHost {
public:
  int RunMosaicFilterDialog(double&) override { return IDOK; }
  int ApplyMosaicFilter(PKPageDocument* page, int pixels) override { return PKTOOL::ApplyMosaicFilter(page, pixels); }
  int RunNewLayerDialog(const KxLength&, const KxLength&, int32_t, int32_t, int32_t,
                        PKNewLayerDialogValues& values) override {
    values.resolution = 600;
    values.bitDepth = 8;
    values.name = "new";
    return IDOK;
  }
};

class UndoCurrentLayer : public CommandRunTest<OkDialogs> {
protected:
  void SetUp() override {
    CommandRunTest::SetUp();
    PKCommandFilterMosaic::s_lastBlockSize = 5.0;
  }
  PKLayer* Add(PKLayer* layer) {
    page.doc->InsertLayer(layer, -1, 1);
    page.view.SyncLayerArray();
    return layer;
  }
  PKLayer* AddDrawingLayer(const char* name) { return Add(page.doc->AddLayer(0, 0, 8, 600.0, name, kLayerRasterV3, 1)); }
  // The current layer's id and the ids of the selected layers.
  struct Current {
    int id;
    std::vector<int> selected;
    bool operator==(const Current&) const = default;
    friend void PrintTo(const Current& c, std::ostream* os) {
      *os << "current " << c.id << ", selected";
      for (int id : c.selected) *os << " " << id;
    }
  };
  Current Now() const {
    PKLayerArray* list = page.doc->GetActiveLayerArray();
    Current now{page.doc->GetCurrentLayer() ? static_cast<int>(page.doc->GetCurrentLayer()->GetId()) : -1, {}};
    for (int i = list->First(); i < list->GetCount(); ++i)
      if (list->GetLayer(i)->IsSelected()) now.selected.push_back(static_cast<int>(list->GetLayer(i)->GetId()));
    return now;
  }
};

TEST_F(UndoCurrentLayer, UndoGivesBackTheCurrentLayerAndRedoTheCommandsOwn) {
  AddDrawingLayer("bottom");
  const int middle = static_cast<int>(AddDrawingLayer("middle")->GetId());
  AddDrawingLayer("top");
  PKLayer* folderLayer = Add(CreateLayer(kLayerFolder, 1, page.doc->GetPageInfo()));
  folderLayer->SetName("folder");
  const int folder = static_cast<int>(folderLayer->GetId());
  struct Case {
    const char* what;
    int number;
    int current;  // the layer current before the command
    bool selection;
  } cases[] = {
      {"the middle layer deleted: the one below it current", PKCommandLayerDelete::kNumber, middle, false},
      {"a mosaic: its tone layer over the others current", PKCommandFilterMosaic::kNumber, middle, false},
      {"a new drawing layer made while a folder is current", PKCommandLayerNew::kNumber, folder, false},
      {"the selection made a selection layer", PKCommandSelectToLayer::kNumber, middle, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    page.doc->SetCurrentLayer(page.doc->GetActiveLayerArray()->FindById(c.current));
    page.doc->GetSelectArea()->Clear(1);
    if (c.selection) page.Select(KxRect(100, 100, 400, 300));
    const Current before = Now();
    ASSERT_EQ(before, (Current{c.current, {c.current}}));
    const int steps = Steps();
    alerts.answers = {IDYES};  // the delete's question
    ASSERT_EQ(Run(c.number), 1);
    ASSERT_EQ(Steps(), steps + 1);
    const Current after = Now();
    ASSERT_NE(after.id, c.current);

    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(Now(), before) << "undone";
    ASSERT_EQ(page.doc->Redo(), 1);
    EXPECT_EQ(Now(), after) << "redone";
    ASSERT_EQ(page.doc->Undo(), 1);
    EXPECT_EQ(Now(), before) << "undone again";
  }
}

}  // namespace
