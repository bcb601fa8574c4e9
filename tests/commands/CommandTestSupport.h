// Fixture pieces of the command and action tests: a command host that
// records what was asked of it, an alert log with scripted answers, archive
// bytes in memory, and a page with a window for commands to act on.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxArchiveMem.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKServices.h"
#include "win32/user.h"

namespace cmdtest {

using namespace PKTOOL;
using Bytes = std::vector<uint8_t>;

// Alerts shown while it lives: their text and style; answers are taken from
// the front of the script, IDNO when it is empty.
class AlertLog {
public:
  struct Shown {
    std::string text;
    UINT style;
  };
  AlertLog() {
    s_current = this;
    m_previous = KxAlert::SetAlertSink(&Sink);
  }
  ~AlertLog() {
    KxAlert::SetAlertSink(m_previous);
    s_current = nullptr;
  }
  std::vector<Shown> shown;
  std::deque<int> answers;

private:
  static int Sink(HWND, LPCSTR text, LPCSTR, UINT style) {
    AlertLog* log = s_current;
    log->shown.push_back({text ? text : "", style});
    if (log->answers.empty()) return IDNO;
    int answer = log->answers.front();
    log->answers.pop_front();
    return answer;
  }
  static inline AlertLog* s_current = nullptr;
  KxAlertSink m_previous = nullptr;
};

// A command host wired into the services for the test's lifetime. The
// document window is the base's (the page-window list); the rest is scripted.
class TestHost : public PKCommandHost {
public:
  TestHost() : m_scope(pkServicesChanged([this](PKServices& s) { s.commandHost = this; })) {}

  PKActionPalette* GetActionPalette() override { return palette; }
  KxWFBResource* GetButtonResource(int index) override {
    auto it = buttonResources.find(index);
    return it == buttonResources.end() ? nullptr : it->second;
  }
  PKLayerClipboard* GetLayerClipboard() override { return clipboard; }
  int IsMenuCommandEnabled(int32_t menuId, int32_t category, int initial) override {
    menuAsked.push_back(menuId);
    auto it = menuStates.find(menuId);
    return it == menuStates.end() ? initial : it->second;
  }
  PKLPIModule* FindPlugIn(int32_t kindWord, KxString* name, int32_t* menuId) override {
    auto it = plugIns.find(kindWord);
    if (it == plugIns.end()) return nullptr;
    if (name) *name = it->second.name.c_str();
    if (menuId) *menuId = it->second.menuId;
    return it->second.module;
  }
  int AskSettingName(uint32_t titleId, KxString& name, uint16_t& key) override {
    titles.push_back(titleId);
    proposed.push_back(name.GetStr());
    if (!nameAnswer.empty()) {
      name = nameAnswer.c_str();
      key = keyAnswer;
    }
    return nameDialogResult;
  }
  int ChooseDocumentToOpen(KxFilePath& path, const KxFilePath* start) override {
    ++openDialogs;
    if (openAnswer.empty()) return IDCANCEL;
    path = openAnswer.c_str();
    return IDOK;
  }
  int OpenDocument(const KxFilePath& path) override {
    opened.push_back(path.GetPathString().GetStr());
    return 1;
  }
  void RunForSeconds(int seconds) override {
    waits.push_back(seconds);
    PKCommandHost::RunForSeconds(0);
  }
  void SetModal(int enable) override { modal.push_back(enable); }
  int UseFactoryActions() override { return !factoryFolder.empty(); }
  void GetFactoryActionFolder(KxFilePath& out) override { out = factoryFolder.c_str(); }
  void GetFolderPath(const char* key, KxFilePath& out) override { out = folders[key].c_str(); }
  void SetFolderPath(const char* key, const KxFilePath& folder) override {
    folders[key] = folder.GetPathString().GetStr();
  }
  int AskActionName(int rename, KxString& name) override {
    actionNameAsked.push_back({rename, name.GetStr()});
    if (actionNameResult != IDOK) return actionNameResult;
    if (!actionNameAnswer.empty()) name = actionNameAnswer.c_str();
    return IDOK;
  }
  int ChooseActionFile(int save, KxFilePath& path) override {
    fileAsked.push_back({save, path.GetPathString().GetStr()});
    if (fileAnswer.empty()) return IDCANCEL;
    path = fileAnswer.c_str();
    return IDOK;
  }
  int AddMaterialFile(const KxFilePath& path) override {
    materials.push_back(path.GetPathString().GetStr());
    return materialAnswer;
  }
  void RefreshMaterialPalette() override { ++materialRefreshes; }
  int FilterPageWindowLayer(PKDocWindowHandle window, int operation, int strong) override {
    pageFilters.push_back({static_cast<bool>(window), operation, strong});
    return pageFilterAnswer;
  }
  struct PageFilter {
    bool window;
    int operation, strong;
    bool operator==(const PageFilter&) const = default;
  };
  std::vector<PageFilter> pageFilters;
  int pageFilterAnswer = 0;

  struct PlugIn {
    std::string name;
    int32_t menuId;
    PKLPIModule* module;
  };
  PKActionPalette* palette = nullptr;
  // The application's flat-button image sets, by number.
  std::map<int, KxWFBResource*> buttonResources;
  PKLayerClipboard* clipboard = nullptr;
  std::map<int32_t, int> menuStates;
  std::vector<int32_t> menuAsked;
  std::map<int32_t, PlugIn> plugIns;
  std::vector<uint32_t> titles;
  std::vector<std::string> proposed;
  std::string nameAnswer;
  uint16_t keyAnswer = 0;
  int nameDialogResult = IDOK;
  std::string openAnswer;
  int openDialogs = 0;
  std::vector<std::string> opened;
  std::vector<int> waits;
  std::vector<int> modal;
  std::string factoryFolder;
  std::map<std::string, std::string> folders;
  std::vector<std::pair<int, std::string>> actionNameAsked;
  std::string actionNameAnswer;
  int actionNameResult = IDOK;
  std::vector<std::pair<int, std::string>> fileAsked;
  std::string fileAnswer;
  std::vector<std::string> materials;
  int materialAnswer = 0;
  int materialRefreshes = 0;

private:
  PKServicesScope m_scope;
};

// The bytes written so far by a saving memory archive.
inline Bytes BytesOf(KxArchiveMem& ar) {
  Bytes bytes;
  if (ar.GetImageEnd() == 0) return bytes;
  auto* p = static_cast<uint8_t*>(ar.Lock());
  bytes.assign(p, p + ar.GetImageEnd());
  ar.Unlock();
  return bytes;
}

// A loading big-endian archive over the bytes.
inline std::unique_ptr<KxArchiveMem> Loading(const Bytes& bytes) {
  auto ar = std::make_unique<KxArchiveMem>(KxArchive::kSaving, 0);
  if (!bytes.empty()) ar->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ar->SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  return ar;
}

// Appends big-endian values to hand-written file bytes.
inline void Put32(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}
inline void Put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void PutString(Bytes& b, const std::string& s) {
  Put16(b, static_cast<uint16_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}
// A section: the body's length, then the body.
inline void PutSection(Bytes& b, const Bytes& body) {
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
}

}  // namespace cmdtest
