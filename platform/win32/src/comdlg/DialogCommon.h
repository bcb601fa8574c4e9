// What the common dialogs share: the thread's extended error, templates built
// in code, centring, the user's home folder and path helpers.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/commdlg.h"
#include "win32/user.h"

namespace pkcomdlg {

void SetError(DWORD code);

// The common dialogs' texts, in the interface's language.
enum DialogTextId : UINT {
  kTextOK = 800,
  kTextCancel = 801,
  kTextOpenTitle = 900, kTextSaveTitle, kTextLookIn, kTextSaveIn, kTextFileName, kTextFilesOfType, kTextSaveAsType,
  kTextReadOnly, kTextOpenButton, kTextSaveButton, kTextNameColumn, kTextSeveralWithFolder, kTextBadName,
  kTextNoFolder, kTextNoFile, kTextCreatePrompt, kTextReplacePrompt,
  kTextPrintTitle = 920, kTextPrinterName, kTextPrintRange, kTextAll, kTextSelection, kTextPages, kTextFrom,
  kTextTo, kTextCopies, kTextPrintToFile, kTextBadCopies, kTextBadPages, kTextPageSetupTitle, kTextPrinter,
  kTextPaperSize, kTextOrientation, kTextPortrait, kTextLandscape, kTextMargins, kTextLeft, kTextTop, kTextRight,
  kTextBottom, kTextBadMargins, kTextNoRoom, kTextLetterPaper,
  kTextFolderTitle = 950, kTextNewFolderButton, kTextNewFolderName, kTextFolderNotMade,
  kTextColorTitle = 960, kTextBasicColours, kTextCustomColours, kTextRed, kTextGreen, kTextBlue, kTextAddColour,
  kTextBadColourValue,
};
// The text; with values, each "%s" or "%u" in it replaced by the next of them.
std::string DialogText(UINT id);
std::string DialogText(UINT id, std::initializer_list<std::string> values);

// Appends a control to a template built in code (dialog units).
void AddItem(PkDialogTemplate& t, const char* cls, const std::string& text, DWORD style, int x, int y, int cx,
             int cy, DWORD id);
// A modal frame: caption, system menu, modal frame, hidden until shown.
PkDialogTemplate Frame(const std::string& caption, int cx, int cy);

// Centres a top-level dialog over its owner (the work area without one).
void CenterOver(HWND dialog, HWND owner);

// Text of a window of any length.
std::string WindowText(HWND hwnd);
// Answers a CDM-style text request: copies text when it fits size (with the
// terminator) and answers the size it needs.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer);

// The user's home folder in the ANSI code page ("/" when unknown).
std::string HomeFolder();
// The process's working folder in the ANSI code page.
std::string WorkingFolder();
// An absolute path with "." and ".." components and repeated '/' removed;
// relative paths are taken from base.
std::string Normalize(const std::string& path, const std::string& base);
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);
// The folder part ("/" for an entry of the root) and the name part of a path.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Sets the answer of a dialog procedure for a message whose result goes through
// DWLP_MSGRESULT, and answers TRUE.
INT_PTR Answer(HWND dialog, LRESULT value);

}  // namespace pkcomdlg
