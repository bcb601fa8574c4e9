// Palettes deleted while their windows exist (the application ending without
// saving their places): each palette destroys its window in its own
// destructor, so the messages of the destruction reach a whole palette and
// its child controls, never a half-destroyed one.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "PKLayerPaletteProvider.h"
#include "PKServices.h"
#include "PKTool.h"
#include "PKToolManager.h"
#include "PKToolPaletteProvider.h"
#include "PKToolPaletteWindows.h"
#include "PKToolService.h"
#include "PKWColorPalette.h"
#include "PKWLayerPalette.h"
#include "PkFakeToolAppHost.h"
#include "PkPaletteLifetime.h"
#include "PkScratchFolder.h"

namespace {

using namespace PKTOOL;

PKTool* LifetimeMakeTool(int) { return new PKTool; }
// The data folder kind of the custom tool palette's settings.
constexpr int kCustomPaletteFolder = 20;

class PaletteLifetime : public ::testing::Test {
protected:
  PaletteLifetime()
      : service(std::make_unique<PKToolManager>(&LifetimeMakeTool)),
        scope(pkServicesChanged([this](PKServices& s) {
          s.toolHost = &service;
          s.toolPalettes = &factory;
        })) {
    host.dataFolders[PKWColorPalette::kColorFolder] = KxFilePath((folder.Path() + "/ColorSet").c_str());
    host.dataFolders[PKWColorPalette::kGrayFolder] = KxFilePath((folder.Path() + "/GraySet").c_str());
    host.dataFolders[kCustomPaletteFolder] = KxFilePath((folder.Path() + "/Custom").c_str());
  }

  pktest::ScratchFolder folder;
  pktest::FakeToolAppHost host;
  PKToolService service;
  PKToolPaletteWindows factory;
  PKServicesScope scope;
};

TEST_F(PaletteLifetime, EachPaletteDestroysItsWindowInItsOwnDestructor) {
  // Made and shown as the palette set makes them, all at once.
  std::vector<std::pair<const char*, PKPaletteWindow*>> palettes;
  const std::pair<const char*, int> slots[] = {{"tool option", PKToolPaletteProvider::kToolOptionSlot},
                                               {"tool", PKToolPaletteProvider::kToolSlot},
                                               {"custom tool", PKToolPaletteProvider::kCustomToolSlot},
                                               {"colour", PKToolPaletteProvider::kColorSlot},
                                               {"history", PKToolPaletteProvider::kHistorySlot},
                                               {"navigator", PKToolPaletteProvider::kNavigatorSlot},
                                               {"transform", PKToolPaletteProvider::kPropertySlot + 1}};
  for (auto [name, slot] : slots)
    palettes.emplace_back(name, factory.CreatePalette(slot));
  palettes.emplace_back("layer", pkGetLayerPaletteProvider()->CreatePalette());
  for (auto& [name, palette] : palettes) {
    ASSERT_NE(palette, nullptr) << name;
    palette->Create(nullptr);
    palette->Show(1, 1);
    ASSERT_NE(palette->GetHandle(), nullptr) << name;
  }
  for (auto& [name, palette] : palettes) {
    const pktest::PaletteDeletion deletion = pktest::DeleteWithItsWindow(palette);
    palette = nullptr;
    EXPECT_EQ(deletion.destroyed, deletion.created) << "the " << name << " palette's window was destroyed by a base";
    EXPECT_TRUE(deletion.windowGone) << name;
  }
}

}  // namespace
