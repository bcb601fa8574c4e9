// The program's scanning: the one scanner object, the automatic scan and the
// scan flags they share with action playback, and what both ask of the
// program. The import command starts the scanner on the top page window; an
// image a page window receives outside an automatic scan becomes a new layer
// of its page; the continuous-scan command runs the automatic scan into the
// story of the top story window. The application object owns one.
#pragma once

#include <memory>

#include "PKAutoScan.h"
#include "KxString.h"
#include "PKAutoScanHost.h"
#include "PKTwainHost.h"
#include "PKWTwain.h"

namespace PKTOOL {

class PKApp;
class PKPageDocument;
class PKPageWindow;
class PKStoryDocument;
class PKStoryLayer;
class PKStoryWindow;

class PKAppScanning : public PKTwainHost, public PKAutoScanHost {
public:
  // managerModule: the scanner source manager's module (another in tests).
  explicit PKAppScanning(PKApp& app, const char* managerModule = "TWAIN_32.dll");
  ~PKAppScanning() override;
  PKAppScanning(const PKAppScanning&) = delete;
  PKAppScanning& operator=(const PKAppScanning&) = delete;

  // The automatic scan's settings file and its keys of the main preference
  // file, read at start and written at exit. Neither reports a failure.
  void ReadSettings();
  void WriteSettings();

  PKWTwain& GetScanner() { return m_twain; }
  PKAutoScan& GetAutoScan() { return m_autoScan; }
  // The import from the scanner into the page window: 1 when the scanner
  // started.
  int AcquireInto(PKPageWindow& window);
  // The scanner's source chosen with the source manager's dialog: 1 when one
  // was chosen, 0 when the user cancelled (nothing changed) or no source
  // exists (which the scanner object has said).
  int SelectSource();
  // The continuous scan into the story of the story window; 0 when the run
  // did not start or stopped.
  int RunAutoScan(PKStoryWindow& window);
  // The scanner's image record (message 6400) for the page: a new layer of
  // the page; the record's contents are deleted either way. Throws when the
  // layer cannot be made.
  void ImportImage(PKPageDocument& page, const PKWTwainImage* record);
  // An image record for the running automatic scan (page flag 1: into the
  // opened first page, 0: the next page of the story).
  void TakeAutoScanImage(const PKWTwainImage* record, int pageFlag);
  // While the automatic scan runs: whether the story entry of the page it
  // fills now is a single page of its own (not an extra entry or a spread).
  int IsScanPageRegular() const;
  // What an image record holds, deleted (null: nothing).
  static void DeleteRecordContents(const PKWTwainImage* record);

  // PKTwainHost
  HWND GetMainWindow() override;
  int GetCloseOnScan() override;
  int IsAutoScanRunning() override { return m_autoScan.IsRunning(); }
  int IsAutoScanRecording() override { return m_autoScan.IsRecording(); }
  int IsPlayingActions() override;
  double GetPageResolutionStandard() override;
  PKScanFlags& GetScanFlags() override { return m_flags; }

  // PKAutoScanHost: the story of the run's story window.
  int GetStoryPageCount() override;
  void AppendStoryPages(int count) override;
  int GetPageFile(int pageNumber, KxFilePath& path) override;
  void RepaintStory() override;
  int StartScanner(HWND notify) override;
  void CloseScanner() override { m_twain.Close(); }
  void RunWhile(const int32_t* flag) override;
  int IsAbortKeyDown() override;
  void Alert(uint32_t id, const char* text1, const char* text2) override;
  int IsStoryExtraPage() override;
  int IsStoryReadOnly(KxString& fileName) override;
  int IsAnyStoryPageOpen() override;
  int GetSidesBeforeSelection() override;
  int IsRightStoryPage(int pageNumber) override;
  void SetModal(int modal) override;
  int RunScanDialog(PKAutoScan& scan, int maxStartPage) override;
  HWND OpenPageWindow(int pageNumber) override;
  void ClosePageWindow(HWND window, int save) override;
  PKPageDocument* GetActivePage() override;

private:
  void EnsureIdentity();
  // The default name of the layer kind of imported images.
  KxString LayerName() const;
  PKStoryDocument* GetStory() const;
  // The story entry of a page number (from 1); null past the story.
  PKStoryLayer* GetEntry(int pageNumber) const;
  static PKPageWindow* FindPageWindow(HWND window);

  PKApp& m_app;
  PKScanFlags m_flags;
  PKWTwain m_twain;
  int32_t m_identityMade = 0;
  PKAutoScan m_autoScan{this};
};

}  // namespace PKTOOL
