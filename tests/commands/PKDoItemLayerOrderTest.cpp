// Layer order undo: the recorded order comes back, and an array that lost a
// recorded layer is left alone rather than losing more.
#include <gtest/gtest.h>

#include <string>

#include "../document/PageTestSupport.h"
#include "PKDoItemLayerOrder.h"
#include "PKEditContext.h"

using namespace PKTOOL;

namespace {

class LayerOrderTest : public pagetest::PageTest {
 protected:
  std::string Order() {
    std::string out;
    PKLayerArray& a = doc->GetLayers();
    for (int i = a.First(); i < a.GetCount(); ++i) out += a.GetLayer(i)->GetName().GetStr();
    return out;
  }
  PKEditContext Context() {
    PKEditContext context;
    doc->BeginLayerEdit(context);
    return context;
  }
};

}  // namespace

TEST_F(LayerOrderTest, RecordedOrderComesBack) {
  doc->GetLayers().RemoveAt(0, 1);  // no paper: the list is only the three layers
  doc->GetLayers().SetHasWorkLayer(0);
  for (const char* name : {"A", "B", "C"}) AddRaster()->SetName(name);
  PKDoItemLayerOrder item;
  item.SetBefore(PKDoItemLayerOrder::Read(doc->GetLayers()));
  PKLayer* top = doc->GetLayers().GetLayer(2);
  doc->GetLayers().RemoveAt(2, 0);
  doc->GetLayers().InsertLayer(top, 1, 0);
  ASSERT_EQ(Order(), "CAB");
  item.SetAfter(PKDoItemLayerOrder::Read(doc->GetLayers()));
  PKEditContext context = Context();
  EXPECT_EQ(item.Undo(&context), 1);
  EXPECT_EQ(Order(), "ABC");
  EXPECT_EQ(item.Redo(&context), 1);
  EXPECT_EQ(Order(), "CAB");

  doc->GetLayers().RemoveAt(1, 1);
  EXPECT_EQ(item.Undo(&context), 0);
  EXPECT_EQ(Order(), "CB");
}
