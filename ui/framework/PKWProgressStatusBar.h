// The main frame's status bar: a progress bar in the first pane while a long
// operation runs, the status text in the second. The application installs
// ShowProgress, StepProgress and HideProgress as the common library's progress
// procedures, so every KxProgressBar of the program shows here.
#pragma once

#include "KxWProgressBarCtrl.h"
#include "KxWStatusBarCtrl.h"

class PKWProgressStatusBar : public KxWStatusBarCtrl {
 public:
  static constexpr int kProgressPaneRight = 130;
  static const char* const kProductText;

  explicit PKWProgressStatusBar(HWND hwnd = nullptr) : KxWStatusBarCtrl(hwnd) {}

  // Divides the bar into the progress pane and the text pane, which shows the
  // product text.
  void OnAttach() override;
  // 1 when the progress bar was made in the first pane (range 0..maximum,
  // step 1); a text, when given, goes into the text pane. 0 on failure, the
  // text pane then unchanged.
  int ShowProgress(int maximum, const char* text);
  void StepProgress();
  // Removes the progress bar and puts the product text back.
  void HideProgress();
  void SetStatusText(const char* text);

  // The names under which the application object and the main frame call them.
  int BeginProgress(int steps, const char* text) { return ShowProgress(steps, text); }
  void EndProgress() { HideProgress(); }

  KxWProgressBarCtrl m_progress;
};

// Puts a text into the text pane of a status bar window (command help texts).
LRESULT SendStatusText(HWND statusBar, const char* text);
