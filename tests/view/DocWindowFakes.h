// Fakes for the document-window tests: an application that lists the test's
// document windows in z-order and records what the windows ask of it, a
// document whose answers the test sets, a document window over a headless
// top-level window, and a scripted alert sink.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "PKAppHost.h"
#include "PKDocWindow.h"
#include "PKDocument.h"
#include "PKServices.h"
#include "qzw/qzLastError.h"
#include "win32/user.h"

namespace pktest {

using PKTOOL::PKDocWindow;
using PKTOOL::PKDocument;

struct FakePalette {
  HWND hwnd = nullptr;
  uint32_t kinds = 0;
  int shown = 0;
  int refreshed = 0;
  int moveOnRefresh = 0;  // the refresh moves the window by this much
};

class FakeDocApp : public PKTOOL::PKAppHost {
public:
  // Top of z-order first; windows without a live handle are not listed.
  std::vector<PKDocWindow*> windows;
  std::vector<FakePalette> palettes;
  std::vector<std::string> recent;
  std::vector<int> recordedCloses;
  int menusRebuilt = 0;
  int propertyRefreshed = 0;
  int scanning = 0, playing = 0, recording = 0, playbackAnswer = 0, enabled = 1;
  uint32_t argb = 0xFF000000u;  // the current drawing colour

  std::vector<PKDocWindow*> Listed(uint32_t kind) const {
    std::vector<PKDocWindow*> out;
    for (PKDocWindow* w : windows)
      if (w->GetHandle() && IsWindow(w->GetHandle()) && (kind == 0 || w->kind == kind)) out.push_back(w);
    return out;
  }
  PKDocWindow* FindTopDocWindow(uint32_t kind) const override {
    auto l = Listed(kind);
    return l.empty() ? nullptr : l.front();
  }
  PKDocWindow* FindNextDocWindow(const PKDocWindow* window, uint32_t kind) const override {
    auto l = Listed(kind);
    auto it = std::find(l.begin(), l.end(), window);
    return it == l.end() || it + 1 == l.end() ? nullptr : *(it + 1);
  }
  PKDocWindow* FindDocWindowByPath(const KxFilePath& path, uint32_t kind) const override {
    for (PKDocWindow* w : Listed(kind)) {
      KxFilePath p;
      if (w->document && w->document->GetDocumentFilePath(p) && p == path) return w;
    }
    return nullptr;
  }
  void AddRecentFile(const KxFilePath& path) override { recent.push_back(static_cast<const char*>(path)); }
  void RebuildMenus(int) override { ++menusRebuilt; }
  int IsEnabled() const override { return enabled; }
  uint32_t GetCurrentArgb() const override { return argb; }
  int IsAutoScanRunning() const override { return scanning; }
  int GetPaletteCount() const override { return static_cast<int>(palettes.size()); }
  HWND GetPaletteWindow(int i) const override { return palettes[i].hwnd; }
  uint32_t GetPaletteKinds(int i) const override { return palettes[i].kinds; }
  int IsPaletteShown(int i) const override { return palettes[i].shown; }
  void RefreshPaletteForDocument(int i) override {
    ++palettes[i].refreshed;
    if (int d = palettes[i].moveOnRefresh) {
      RECT r;
      GetWindowRect(palettes[i].hwnd, &r);
      SetWindowPos(palettes[i].hwnd, nullptr, r.left + d, r.top + d, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
  }
  void RefreshPropertyPalette() override { ++propertyRefreshed; }
  int IsPlayingActions() const override { return playing; }
  int IsRecordingAction() const override { return recording; }
  int GetPlaybackCloseAnswer() const override { return playbackAnswer; }
  void RecordFileClose(int answer) override { recordedCloses.push_back(answer); }
};

// A document whose answers the test sets; counts the live ones.
class FakeDoc : public PKDocument {
public:
  static inline int live = 0;
  int modified = 0, isNew = 1, readOnly = 0;
  int newResult = 1, openResult = 1, saveResult = 1, dialogAnswer = 1;
  int throwOnOpen = 0;
  std::string dialogPath;  // what the save dialog chooses
  std::vector<std::string> saves;  // "" for a save in place

  FakeDoc() : PKDocument(kCreator, 0x54455354u, 0x0100) { ++live; }
  ~FakeDoc() override { --live; }
  bool IsModified() const override { return modified != 0; }
  bool IsNewDocument() const override { return isNew != 0; }
  bool IsReadOnly() const override { return readOnly != 0; }
  int OnNewDocument() override {
    SetNewDocumentName("Page1");
    return newResult;
  }
  int OnOpenDocument(KxFilePath& path) override {
    if (throwOnOpen) throw KxException(0x20012345, 0);
    if (!openResult) return 0;
    SetDocumentFilePath(path);
    isNew = 0;
    return 1;
  }
  int FileSaveDialog(KxFilePath& path, int) override {
    if (!dialogPath.empty()) path = KxFilePath(dialogPath.c_str());
    return dialogAnswer;
  }
  int OnSaveDocument(KxFilePath* path) override {
    saves.push_back(path ? static_cast<const char*>(*path) : "");
    if (!saveResult) return 0;
    if (path) SetDocumentFilePath(*path);
    isNew = 0;
    modified = 0;
    return 1;
  }
};

// A document window over a headless top-level window. The next document it
// makes can be prepared by the test (nextDoc); otherwise a plain FakeDoc.
class TestDocWindow : public PKDocWindow {
public:
  FakeDocApp& app;
  FakeDoc* nextDoc = nullptr;
  int failHandle = 0;
  int initialUpdates = 0, redraws = 0, saved = 0, beforeSave = 0;
  std::vector<int> updates;

  TestDocWindow(FakeDocApp& app, uint32_t kind) : PKDocWindow(kind), app(app) {
    app.windows.insert(app.windows.begin(), this);
  }
  ~TestDocWindow() override {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    app.windows.erase(std::find(app.windows.begin(), app.windows.end(), this));
  }
  HWND CreateWindowHandle() override {
    if (failHandle) {
      qzSetLastError(0x20015555);
      return nullptr;
    }
    return CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX, 0, 0, 120, 90, 0, 0, 0, 0);
  }
  PKDocument* CreateDocument() override {
    FakeDoc* d = nextDoc ? nextDoc : new FakeDoc;
    nextDoc = nullptr;
    return d;
  }
  void InitialUpdate() override {
    ++initialUpdates;
    PKDocWindow::InitialUpdate();
  }
  void Redraw() override {
    ++redraws;
    PKDocWindow::Redraw();
  }
  void Update(int what) override { updates.push_back(what); }
  void OnBeforeSave() override { ++beforeSave; }
  void OnDocumentSaved() override { ++saved; }
  FakeDoc* Doc() const { return static_cast<FakeDoc*>(document); }
};

// Answers alerts from a script (No once it runs out) and keeps their texts and styles.
struct AlertScript {
  static inline std::vector<int> answers;
  static inline std::vector<std::string> texts;
  static inline std::vector<UINT> styles;
  static int Sink(HWND, LPCSTR text, LPCSTR, UINT style) {
    texts.push_back(text ? text : "");
    styles.push_back(style);
    const size_t i = texts.size() - 1;
    return i < answers.size() ? answers[i] : IDNO;
  }
  explicit AlertScript(std::vector<int> a = {}) {
    answers = std::move(a);
    texts.clear();
    styles.clear();
    m_previous = KxAlert::SetAlertSink(&Sink);
  }
  ~AlertScript() { KxAlert::SetAlertSink(m_previous); }
  int Asked() const { return static_cast<int>(texts.size()); }
  KxAlertSink m_previous;
};

}  // namespace pktest
