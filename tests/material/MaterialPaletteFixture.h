// What the material palette tests share: the data folders of the library in
// a scratch folder, a command-state recorder, the alerts shown and palettes
// made on preference files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxPreferenceFile.h"
#include "KxWToolHintInfo.h"
#include "PKAppHost.h"
#include "PKCmdUI.h"
#include "PKMaterial.h"
#include "PKMaterialPalette.h"
#include "PKServices.h"
#include "PKTonePalette.h"
#include "PKWMTRootListView.h"
#include "PKWMaterialPalette.h"
#include "PkImagePool.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/shlobj.h"
#include "win32/user.h"

namespace pktest::palette {

using namespace PKTOOL;

inline KxFilePath P(const std::string& s) { return KxFilePath(s.c_str()); }
// Trailing slashes go so that a path from the palette compares equal to a Dir() string: "/t/user/"
// gives "/t/user", while "/" alone stays.
inline std::string S(const KxFilePath& p) {
  std::string s = p.GetPathString().GetStr();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The data folders of the library and the remembered folders of the choosers.
struct FolderHost : PKAppHost {
  std::map<int, KxFilePath> data;
  KxFilePath remembered[2];
  // A kind without an entry yields an empty path, so a test sees just the folders it put into the
  // map.
  void GetDataFolderPath(KxFilePath* out, int kind) const override {
    auto found = data.find(kind);
    *out = found == data.end() ? KxFilePath() : found->second;
  }
  void GetRememberedFolder(KxFilePath& out, int index) override { out = remembered[index]; }
  void SetRememberedFolder(const KxFilePath& folder, int index) override { remembered[index] = folder; }
};

// An id sits in at most one of enabled and greyed, and the latest call decides which. An id that
// was never reported is in neither, so checking for a count of 1 also proves that the palette set
// a state at all.
struct RecordingCmdUI : PKCmdUI {
  std::vector<int> wholeMenu;
  std::set<unsigned> enabled, greyed, checked;
  void Enable(unsigned id, int, int enable) override {
    (enable ? enabled : greyed).insert(id);
    (enable ? greyed : enabled).erase(id);
  }
  void Check(unsigned id, int, int check) override {
    if (check) checked.insert(id);
    else checked.erase(id);
  }
  void SetText(unsigned, int, const char*) override {}
  void EnableWholeMenu(int enable) override { wholeMenu.push_back(enable); }
};

// Commands that were posted take effect only once this has run. The loop goes on until the
// thread's queue is empty, so messages posted by the handlers themselves are dispatched too.
inline void RunPosted() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

class MaterialPaletteTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    for (const char* sub : {"factory", "user", "received", "elsewhere"}) std::filesystem::create_directories(Dir(sub));
    // The tree shows kind 4 as 默认, kind 5 as 用户 and kind 6 as 收信完成箱; the registration test relies
    // on this mapping.
    host.data[4] = P(Dir("factory"));
    host.data[5] = P(Dir("user"));
    host.data[6] = P(Dir("received"));
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.app = &host; }));
    m_alerts = KxAlert::SetAlertSink(&RecordAlert);
    // The list is static and outlives a single test, so alerts left by an earlier one must be
    // cleared here.
    Alerts().clear();
  }
  // The alert sink and the previous version's folder are set through static functions and outlive
  // the fixture, so both are put back for the next test.
  void TearDown() override {
    KxAlert::SetAlertSink(m_alerts);
    PKTonePalette::SetPreviousVersionDataFolder(KxFilePath());
  }

  static std::vector<std::string>& Alerts() {
    static std::vector<std::string> shown;
    return shown;
  }
  // Answering IDOK at once lets a command that raises an alert run on without a user. The text is
  // kept as UTF-8 so that it can be compared with the literals in the tests.
  static int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
    Alerts().push_back(pkAnsiToUtf8(text ? text : ""));
    return IDOK;
  }

  std::string Dir(const std::string& sub) const { return scratch.Path() + "/" + sub; }
  // Missing parent folders are created first, because an ofstream cannot open a file in a folder
  // that does not exist.
  void Write(const std::string& file, const std::string& text = "data") const {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << text;
  }
  // A material made through the library from a plain file.
  void MakeMaterial(const std::string& folder) {
    std::filesystem::create_directories(folder);
    Write(Dir("source.dat"));
    PKMaterial m;
    ASSERT_EQ(m.CreateFromFile(P(folder), P(Dir("source.dat")), nullptr), 0);
  }

  std::unique_ptr<PKWMaterialPalette> NewPalette(KxPreferenceFile* file = nullptr) {
    auto palette = std::make_unique<PKWMaterialPalette>();
    palette->Create(file);
    return palette;
  }
  // The folders take the route of a real start: they are written to a preference file, which is
  // closed and then read by Create. Folders that do not exist may be passed in, to test that they
  // are dropped.
  std::unique_ptr<PKWMaterialPalette> PaletteWithFolders(const std::vector<std::string>& folders) {
    const KxFilePath prefs = P(Dir("Material.pff"));
    {
      KxPreferenceFile file;
      file.OpenPreferenceFile(1, prefs);
      file.SetPreferenceFile("MaterialFolderPathCount", static_cast<int>(folders.size()));
      for (size_t i = 0; i < folders.size(); ++i)
        file.SetPreferenceFile(("MaterialFolderPath" + std::to_string(i)).c_str(), folders[i].c_str());
      // Both counts are needed even at zero: with a count key missing, the palette discards the
      // folder list as well.
      file.SetPreferenceFile("MaterialSendPathCount", 0);
      file.SetPreferenceFile("MaterialUploadPathCount", 0);
      file.ClosePreferenceFile();
    }
    KxPreferenceFile file;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns one.
    EXPECT_EQ(file.OpenPreferenceFile(0, prefs), 1);
    return NewPalette(&file);
  }

  // The texts of a node's children, in tree order (expanding it first).
  static std::vector<std::string> Children(PKWMaterialTreeView& tree, HTREEITEM node) {
    tree.Expand(node, TVE_EXPAND);
    std::vector<std::string> texts;
    for (HTREEITEM c = tree.GetChildItem(node); c; c = tree.GetNextSiblingItem(c)) {
      KxString text;
      tree.GetItemObject(c)->GetText(text);
      texts.push_back(pkAnsiToUtf8(text.GetStr()));
    }
    return texts;
  }
  // Gives the first child with that text, or null when there is none, so callers check the result
  // before they select it.
  static HTREEITEM Child(PKWMaterialTreeView& tree, HTREEITEM node, const std::string& text) {
    tree.Expand(node, TVE_EXPAND);
    for (HTREEITEM c = tree.GetChildItem(node); c; c = tree.GetNextSiblingItem(c)) {
      KxString t;
      tree.GetItemObject(c)->GetText(t);
      if (text == pkAnsiToUtf8(t.GetStr())) return c;
    }
    return nullptr;
  }

  // Outside the build folder: that is the program folder, which takes no materials.
  pktest::ScratchFolder scratch{"materialpalette", std::filesystem::temp_directory_path().string()};
  FolderHost host;
  // Declared after host so that it is destroyed first: the services stop pointing at the host
  // before the host goes.
  std::unique_ptr<PKServicesScope> scope;
  KxAlertSink m_alerts = nullptr;
};

}  // namespace pktest::palette
