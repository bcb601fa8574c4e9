// What the modeless dialogs need of the application object (PKWApp): its
// message loop, its list of modeless dialogs and its modal bracket. The
// application is the registry's modelessHost entry (PKServices); tests install
// a fake with a PKServicesScope.
#pragma once

#include "KxTArray.h"
#include "win32/base.h"

class KxWMessageLoop;
struct MSG;

class PKWModelessHost {
 public:
  virtual KxWMessageLoop* GetMessageLoop() = 0;
  virtual void RegisterModelessDialog(HWND dialog) = 0;
  // The index at which the dialog was found (later entries move down), else the
  // count of the list.
  virtual int UnregisterModelessDialog(HWND dialog) = 0;
  // PKApp::SetModal: enable 0 disables the rest of the program, 1 enables it.
  virtual void SetModal(int enable, int flag, int paletteFlag, const KxTArray<HWND>* leaveAlone) = 0;
  // The window of the transform palette, or of the property palette, while
  // that palette is visible; null when it is hidden or there is none.
  virtual HWND GetVisibleTransformPalette() { return nullptr; }
  virtual HWND GetVisiblePropertyPalette() { return nullptr; }
  // The main frame's message filter (tool hints, modeless dialogs, keyboard
  // shortcuts); 1 when it consumed the message. Panels inside palettes offer
  // their messages to it before their own dialog navigation.
  virtual int PreTranslateMainFrame(MSG* /*message*/) { return 0; }
  // 0 while a modal edit has disabled the rest of the program (PKApp::SetModal).
  virtual int IsProgramEnabled() { return 1; }
  // The edit that takes every key, also with modifiers held (null: none).
  virtual void SetTextEntryEdit(HWND /*edit*/) {}

 protected:
  ~PKWModelessHost() = default;
};

// The registry's host, or null when none is wired.
PKWModelessHost* pkGetModelessHost();

// The list operation of the application's modeless list.
int PKWRemoveModelessEntry(KxTArray<HWND>& list, HWND dialog);

// Non-zero while a looped modeless dialog (PKWModelessDlg) runs its loop, or
// a dialog that marked itself as the running one is open.
int IsModelessLoopRunning();
// The running modeless dialog's window (null when none), and its setter for a
// dialog that stands in for a loop without running one.
HWND GetRunningModelessDialog();
void SetRunningModelessDialog(HWND dialog);
