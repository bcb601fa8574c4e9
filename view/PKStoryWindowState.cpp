// Story window: the view state kept in "view.pff" in the story folder (the
// window's normal rectangle and show command, the scale and both scroll
// positions). Reading and writing never report errors: a story that cannot be
// read keeps the window where it is, and one that cannot be written keeps its
// old file. The file is written through a temporary file and renamed into
// place (KxPreferenceFile), so a failed save never leaves half a file.
#include <algorithm>

#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PKStoryDocument.h"
#include "PKStoryWindow.h"
#include "kxCommitTempFile.h"
#include "kxwWindowState.h"
#include "win32/shell.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr const char* kViewFile = "view.pff";

bool ViewFilePath(const PKStoryDocument* story, KxFilePath& path) {
  if (!story) return false;
  KxFilePath file;
  if (!story->GetDocumentFilePath(file) || file.IsEmpty()) return false;
  file.GetFolderPath(path);
  if (path.IsEmpty()) return false;
  path += kViewFile;
  return true;
}

}  // namespace

void PKStoryWindow::LoadViewState() {
  KxFilePath path;
  if (!ViewFilePath(GetStory(), path)) return;
  try {
    KxPreferenceFile pref;
    if (!pref.OpenPreferenceFile(0, path)) return;
    int left = 0, top = 0, right = 0, bottom = 0;
    // Every key is read, even after a missing one.
    const bool hasRect = int(pref.GetPreferenceFile("WindowLeft", left)) & int(pref.GetPreferenceFile("WindowTop", top)) &
                         int(pref.GetPreferenceFile("WindowRight", right)) & int(pref.GetPreferenceFile("WindowBottom", bottom));
    int show = SW_SHOWNORMAL;
    pref.GetPreferenceFile("WindowShowCmd", show);
    int scale = kMinScale, x = 0, y = 0;
    pref.GetPreferenceFile("ViewScale", scale);
    pref.GetPreferenceFile("ScrHorzPos", x);
    pref.GetPreferenceFile("ScrVertPos", y);
    // A damaged file may hold any number: the scale keeps its range and the
    // scroll positions are pulled into the content by the next UpdateScrollBars.
    m_viewScale = std::clamp(scale, int(kMinScale), int(kMaxScale));
    m_scrollX = std::max(x, 0);
    m_scrollY = std::max(y, 0);
    RECT r{left, top, right, bottom};
    if (hasRect && !::IsRectEmpty(&r) && m_hWnd) {
      RECT client{0, 0, 0, 0};
      if (HWND mdi = kxwGetClientWnd()) ::GetClientRect(mdi, &client);
      RECT clipped;
      if (!::IntersectRect(&clipped, &r, &client)) clipped = r;
      WINDOWPLACEMENT wp{sizeof wp};
      ::GetWindowPlacement(m_hWnd, &wp);
      wp.rcNormalPosition = clipped;
      wp.showCmd = UINT(show == SW_SHOWMINIMIZED ? SW_SHOWNORMAL : show);
      ::SetWindowPlacement(m_hWnd, &wp);
    }
  } catch (...) {
  }
}

void PKStoryWindow::SaveViewState() {
  PKStoryDocument* story = GetStory();
  KxFilePath path;
  if (!story || story->IsReadOnly() || !ViewFilePath(story, path)) return;
  try {
    // Saved through a temporary beside it (KxPreferenceFile); a story folder
    // that takes no new file fails that save.
    WINDOWPLACEMENT wp{sizeof wp};
    if (m_hWnd) ::GetWindowPlacement(m_hWnd, &wp);
    KxPreferenceFile pref;
    pref.OpenPreferenceFile(1, path);
    pref.SetPreferenceFile("WindowLeft", int(wp.rcNormalPosition.left));
    pref.SetPreferenceFile("WindowTop", int(wp.rcNormalPosition.top));
    pref.SetPreferenceFile("WindowRight", int(wp.rcNormalPosition.right));
    pref.SetPreferenceFile("WindowBottom", int(wp.rcNormalPosition.bottom));
    pref.SetPreferenceFile("WindowShowCmd", int(wp.showCmd));
    pref.SetPreferenceFile("ViewScale", int(m_viewScale));
    pref.SetPreferenceFile("ScrHorzPos", int(m_scrollX));
    pref.SetPreferenceFile("ScrVertPos", int(m_scrollY));
    pref.ClosePreferenceFile();
    ::SetFileAttributesA(path, FILE_ATTRIBUTE_HIDDEN);
  } catch (...) {
  }
}

}  // namespace PKTOOL
