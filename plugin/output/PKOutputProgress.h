// The progress of one output render in the dialog the caller gave: the page
// dialog when there is one, else the story dialog (their phase text and bar).
#pragma once

#include <string>

#include "win32/windows.h"
#include "win32/commctrl.h"

namespace PKTOOL {

class PKWPageProgressDlg;
class PKWStoryProgressDlg;

class PKOutputProgress {
public:
  PKOutputProgress(PKWPageProgressDlg* page, PKWStoryProgressDlg* story);
  // Message text (string resource), range 0..total, step 1, position 0, and
  // the dialog's item -1 shown.
  void Begin(int textId, int total);
  void Step();
  void Finish();
  void SetText(int textId);
  HWND Window() const { return m_window; }

private:
  HWND m_window = nullptr;
  HWND m_text = nullptr;
  HWND m_bar = nullptr;
  int m_total = 0;
};

// A string of the program's resources (empty when missing).
std::string LoadProgramString(int id);

}  // namespace PKTOOL
