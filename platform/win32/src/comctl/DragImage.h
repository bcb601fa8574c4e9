// The one image being dragged: drawn straight onto the locked window's surface,
// with the pixels under it saved so each move or leave restores them.
#pragma once

#include "win32/commctrl.h"

namespace pkcomctl {

class DragImage {
 public:
  static DragImage& Get();
  bool Begin(HIMAGELIST list, int index, int hotX, int hotY);
  void End();
  bool Enter(HWND lock, int x, int y);
  bool Leave(HWND lock);
  bool Move(int x, int y);
  bool Show(bool show);
  HIMAGELIST List(POINT* pt, POINT* hot) const;
  bool SetCursor(HIMAGELIST list, int index, int hotX, int hotY);

 private:
  void Paint();    // saves what lies under the image, then draws it
  void Restore();  // puts the saved pixels back
  HIMAGELIST m_list = nullptr;  // a private one-image copy, with the cursor when one is set
  HIMAGELIST m_base = nullptr;  // the dragged image alone, once a cursor is set
  POINT m_hot{}, m_pos{}, m_baseHot{};
  HWND m_lock = nullptr;
  bool m_entered = false, m_shown = false, m_drawn = false;
  HDC m_saveDC = nullptr;
  HBITMAP m_save = nullptr;
  HGDIOBJ m_saveOld = nullptr;
  POINT m_drawnAt{};
};

}  // namespace pkcomctl
