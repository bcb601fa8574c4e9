// What the story window asks of the application beyond PKAppHost: running a
// story command through the command administration, the story's print
// settings, the material palette as a drop target, inserting pages from another
// story, the story menu, and the automatic scanner's images. The application's
// object is the registry's storyWindowHost entry (PKServices); without one the
// defaults below answer: no command runs, no palette, no menu. User-interface
// thread only.
#pragma once

#include "win32/base.h"

namespace PKTOOL {

class PKStoryDocument;
class PKStoryLayer;
class PKStoryWindow;

class PKStoryWindowHost {
 public:
  virtual ~PKStoryWindowHost();

  // Runs the command with a context record whose document is the story and whose
  // window is the story window; 1 when it ran.
  virtual int RunCommand(int number, PKStoryDocument* story, PKStoryWindow* window) { return 0; }
  virtual void ShowPrintSettings(PKStoryDocument* story) {}
  // 0 when a point (screen coordinates) lies over the visible material palette's
  // material list, anything else otherwise.
  virtual int MaterialDropHitTest(POINT screen) { return 1; }
  // Registers the story's selected pages as materials; 1 when done.
  virtual int RegisterPagesAsMaterial(PKStoryDocument* story) { return 0; }
  // Inserts the other story's selected pages before page `target`; 1 when done.
  virtual int InsertPagesFrom(PKStoryDocument* story, int target, PKStoryDocument* other) { return 0; }
  // Shows the story menu (the first popup of menu 301, prepared by the window's
  // command states) at a screen point; the chosen command id or 0.
  virtual int TrackStoryMenu(PKStoryWindow* window, POINT screen) { return 0; }
  // Hands a scanned image to the running automatic scanner (page flag 1: into
  // the page, 0: a new story page).
  virtual void ScannerTakeImage(void* image, int pageFlag) {}
};

// The registry's host; never null (a default object until one is wired).
PKStoryWindowHost* pkGetStoryWindowHost();

}  // namespace PKTOOL
