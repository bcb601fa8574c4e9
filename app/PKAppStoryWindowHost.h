// The application's answers to the story windows: a story command runs through
// the command administration with the story and its window as context; pages
// dropped onto the material palette or from another story go to the story's
// own operations, and the print settings to the story print dialog. The story
// menu and the scanner are not part of the program yet; for those the base
// answers stand. The application
// object owns one and the start-up wiring registers it.
#pragma once

#include "PKStoryWindowHost.h"

namespace PKTOOL {

class PKApp;

class PKAppStoryWindowHost : public PKStoryWindowHost {
public:
  explicit PKAppStoryWindowHost(PKApp& app) : m_app(app) {}

  int RunCommand(int number, PKStoryDocument* story, PKStoryWindow* window) override;
  // The story's own page operations; the material palette answers through
  // the story host.
  int RegisterPagesAsMaterial(PKStoryDocument* story) override;
  int MaterialDropHitTest(POINT screen) override;
  int InsertPagesFrom(PKStoryDocument* story, int target, PKStoryDocument* other) override;
  // To the application's automatic scan (the record's contents are freed
  // when there is none).
  void ScannerTakeImage(void* image, int pageFlag) override;
  void ShowPrintSettings(PKStoryDocument* story) override;
  int TrackStoryMenu(PKStoryWindow* window, POINT screen) override;

private:
  PKApp& m_app;
};

}  // namespace PKTOOL
