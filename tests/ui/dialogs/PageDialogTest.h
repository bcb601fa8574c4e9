// What the tests of dialogs that edit a page share: a fresh B5 page at
// 600 dpi with the document services wired, a host window for the dialog, and
// a page history that keeps the undo items it is given for the test to read.
#pragma once

#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DialogsTestSupport.h"
#include "KxVirtualMemory.h"
#include "PKDoItem.h"
#include "PKPageDocument.h"
#include "PKServices.h"
#include "PKUndoManager.h"
#include "TemplateLibrary.h"

namespace pktest {

// The page's history: keeps what it is given.
struct KeptItems : PKTOOL::PKUndoManager {
  std::vector<std::unique_ptr<PKTOOL::PKDoItem>>* items;
  explicit KeptItems(std::vector<std::unique_ptr<PKTOOL::PKDoItem>>* list) : items(list) {}
  void AddItem(PKTOOL::PKDoItem* item, PKTOOL::PKPageViewBase*) override { items->emplace_back(item); }
  int Undo(PKTOOL::PKEditContext*) override { return 0; }
  int Redo(PKTOOL::PKEditContext*) override { return 0; }
  int UndoTo(PKTOOL::PKEditContext*, PKTOOL::PKDoItem*) override { return 0; }
  int FinishPendingDraw(int) override { return 0; }
  void SetPendingDraw(PKTOOL::PKPendingDrawTool*) override {}
  void ClearRedo() override {}
  void ClearAll() override {}
  int AddLayerToRefresh(PKTOOL::PKLayer*) override { return 0; }
  int IsBusy() const override { return 0; }
  void GetLastName(KxString&) const override {}
  void SetLastName(const KxString&) override {}
  int GetUndoCount() const override { return int(items->size()); }
  int GetRedoCount() const override { return 0; }
  PKTOOL::PKDoItem* GetUndoItem(int index) const override { return (*items)[index].get(); }
  PKTOOL::PKDoItem* GetRedoItem(int) const override { return nullptr; }
};

struct KeptItemsFactory : PKTOOL::PKUndoManagerFactory {
  std::vector<std::unique_ptr<PKTOOL::PKDoItem>> items;
  std::unique_ptr<PKTOOL::PKUndoManager> CreateUndoManager() override { return std::make_unique<KeptItems>(&items); }
};

class PageDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    pktest::EnsurePool();
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.layerRenderer = DocumentServices().layerRenderer;
      s.undoManagers = &history;
    }));
    doc = std::make_unique<PKTOOL::PKPageDocument>();
    doc->SetupNewPage(PageOf(182, 257, 600));
  }
  void TearDown() override {
    doc.reset();
    scope.reset();
    DialogTest::TearDown();
  }

  KeptItemsFactory history;
  std::unique_ptr<PKServicesScope> scope;
  std::unique_ptr<PKTOOL::PKPageDocument> doc;
  HostWindow host{400, 300};
};

}  // namespace pktest
