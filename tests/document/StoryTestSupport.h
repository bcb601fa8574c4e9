// A recording story host and a temporary story folder for the story tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PkScratchFolder.h"
#include "PKNewStoryInfo.h"
#include "PKStoryHost.h"
#include "PKServices.h"

namespace storytest {

// Stands in for the user and the application in story tests. Construction installs the object as
// the story host, after which dialogs are answered from fields the test has filled in, and calls
// are noted in other fields for checking. A dialog whose callback or text is unset answers cancel,
// so a test scripts just the dialogs it expects to pass. The folder class below gives such tests
// real files to work on.
class FakeHost : public PKTOOL::PKStoryHost {
 public:
  // The service change captures this object's address, so the host must stay in place while the
  // scope held in wiring_ lives.
  FakeHost() : wiring_(pkServicesChanged([this](PKServices& s) { s.storyHost = this; })) {}

  int RunNewStoryDialog(PKTOOL::PKNewStoryInfo& info) override {
    // Noted before the cancel check, so a test can read the proposed name even from a dialog it
    // cancels.
    offeredName = info.saveName.GetStr();
    if (!newStory) return kIdCancel;
    newStory(info);
    return kIdOk;
  }
  int RunSaveDialog(PKTOOL::PKStorySaveChoice& c) override {
    offeredName = c.name.GetStr();
    offeredCopy = c.copy;
    if (!saveChoice) return kIdCancel;
    saveChoice(c);
    return kIdOk;
  }
  int RunPageCountDialog(int32_t& total) override {
    proposedTotal = total;
    // Any negative total means cancel; 0 is passed on as a real answer.
    if (bookTotal < 0) return kIdCancel;
    total = bookTotal;
    return kIdOk;
  }
  int Alert(uint32_t id, const char* t1, const char* t2) override {
    alerts.push_back(id);
    // Null texts become empty and the two are joined by a bar: "a" and null give "a|", two nulls
    // give "|".
    alertTexts.push_back(std::string(t1 ? t1 : "") + "|" + (t2 ? t2 : ""));
    return answer;
  }
  int RunInsertPagesDialog(const PKTOOL::PKStoryDocument*, PKTOOL::PKNewStoryInfo& info) override {
    if (!insertPages) return kIdCancel;
    insertPages(info);
    return kIdOk;
  }
  int RunImportPageDialog(const PKTOOL::PKPageInfo&, const KxFilePath& folder,
                          PKTOOL::PKImportPageChoice& choice) override {
    offeredFolder = static_cast<const char*>(folder);
    if (importFile.empty()) return kIdCancel;
    choice.pageFile = importFile.c_str();
    choice.spread = importSpread;
    return kIdOk;
  }
  int RunPageBackupQuestion(uint32_t id, int32_t& backup) override {
    // Only the id is recorded here, without a text, so after this question the positions in alerts
    // and alertTexts no longer match.
    alerts.push_back(id);
    askedBackup = backup;
    // The backup choice is written whatever button is answered; a negative chosenBackup leaves the
    // caller's proposal standing.
    if (chosenBackup >= 0) backup = chosenBackup;
    return answer;
  }
  int RunStoryInfoDialog(PKTOOL::PKNewStoryInfo& info) override {
    if (!storyInfo) return kIdCancel;
    storyInfo(info);
    return kIdOk;
  }
  int RunMemoDialog(KxString& memo) override {
    shownMemo = memo.GetStr();
    // Empty typed text stands for cancel, so this host cannot play a user who clears the memo and
    // confirms.
    if (typedMemo.empty()) return kIdCancel;
    memo = typedMemo.c_str();
    return kIdOk;
  }
  int RunCropMarksDialog(PKTOOL::PKPageInfo& info) override {
    if (!cropMarks) return kIdCancel;
    cropMarks(info);
    return kIdOk;
  }
  int IsMaterialPaletteShown() override { return paletteShown; }
  int RegisterPageMaterial(const KxFilePath& page) override {
    registered.push_back(static_cast<const char*>(page));
    return registerResult;
  }
  void RefreshMaterialPalette() override { ++paletteRefreshes; }
  int IsPlayingAction() override { return playing; }
  int IsKeyDown(int vk) override { return keys.count(vk) ? 1 : 0; }
  void GetStoryDefaults(PKTOOL::PKNewStoryInfo& info) override {
    info = PKTOOL::PKNewStoryInfo();
    info.saveName = defaultName.c_str();
  }
  // Only the name is kept, and apart from defaultName: storing defaults does not change what
  // GetStoryDefaults answers next.
  void SetStoryDefaults(const PKTOOL::PKNewStoryInfo& info) override { storedName = info.saveName.GetStr(); }
  void AddRecentFile(const KxFilePath& path) override { recent.push_back(static_cast<const char*>(path)); }
  int OpenDocument(const KxFilePath& path, int readOnly) override {
    // A read-only opening is marked by the suffix " ro", so "a" opened that way is recorded as "a
    // ro".
    opened.push_back(std::string(static_cast<const char*>(path)) + (readOnly ? " ro" : ""));
    return 1;
  }
  int IsDocumentOpen(const KxFilePath& path) override { return open.count(static_cast<const char*>(path)) ? 1 : 0; }
  // Closing is only recorded. The path stays in the open set, so IsDocumentOpen keeps answering 1
  // until the test removes it.
  void CloseDocuments(const KxFilePath& path) override { closed.push_back(static_cast<const char*>(path)); }
  int KeepPageAsMaterial(const KxFilePath& path) override {
    kept.push_back(static_cast<const char*>(path));
    return keepResult;
  }

  std::function<void(PKTOOL::PKNewStoryInfo&)> newStory;
  std::function<void(PKTOOL::PKStorySaveChoice&)> saveChoice;
  std::function<void(PKTOOL::PKNewStoryInfo&)> insertPages, storyInfo;
  std::function<void(PKTOOL::PKPageInfo&)> cropMarks;
  std::string importFile, offeredFolder, shownMemo, typedMemo;
  int importSpread = 0;
  int askedBackup = -1, chosenBackup = -1;
  int paletteShown = 0, registerResult = 1, paletteRefreshes = 0;
  std::vector<std::string> registered;
  int bookTotal = -1;
  int proposedTotal = 0;
  int answer = kIdYes;
  int playing = 0;
  std::set<int> keys;
  std::set<std::string> open;
  std::string defaultName = "story";
  std::string offeredName, storedName;
  int offeredCopy = -1;
  std::vector<uint32_t> alerts;
  int keepResult = 1;
  std::vector<std::string> alertTexts, recent, closed, kept, opened;

 private:
  // Declared last, so it is destroyed first, while the fields the host's methods write to still
  // exist.
  PKServicesScope wiring_;
};

// A fresh folder under the build tree, removed with the object.
class TempFolder : public pktest::ScratchFolder {
 public:
  TempFolder() : ScratchFolder("storydoc") {}
  const std::string& str() const { return Path(); }
  std::string P(const std::string& name) const { return File(name); }
  void MakeFolder(const std::string& name) const { mkdir(P(name).c_str(), 0700); }
  // The stream is a temporary that closes at the end of the statement, so the text is on file when
  // the call returns. Earlier content is replaced.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(P(name)) << text; }
  std::string Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(P(name));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

}  // namespace storytest
