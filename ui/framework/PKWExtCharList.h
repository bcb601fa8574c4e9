// A scrolling grid of the 2493 codes 0xF040 .. 0xF9FC of the user-defined
// character area, 36 x 36 pixels a cell, drawn in the user-defined-character
// font or another face chosen by the owner. A click on a cell selects its code
// and tells the parent (WM_NOTIFY code 1 with a PKWExtCharNotify record).
#pragma once

#include "KxBitmap.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "win32/user_msg.h"

class PKWFontList;

struct PKWExtCharNotify {
  NMHDR hdr;          // the list's window, its id and code 1
  uint16_t charCode;  // the selected code, high byte first in text
};

class PKWExtCharList : public KxWWindowImplT<KxWindow> {
 public:
  enum { kFirstCode = 0xF040, kLastCode = 0xF9FC, kCodeCount = 2493, kCell = 36, kNoCode = 0xFFFF };
  enum { kCodeSelected = 1 };

  PKWExtCharList() = default;
  ~PKWExtCharList() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // A hidden child whose client area holds exactly columns x rows cells beside its vertical scroll bar.
  int Create(HWND parent, int id, int x, int y, int columns, int rows);
  // Replaces the font by the face at 24 points and 72 dots per inch, and redraws.
  void SetFontName(const char* face);
  void SetupScroll();
  void DrawGrid();

  KxBitmap canvas;
  int32_t firstRow = 0;
  uint16_t selected = kNoCode;
  HFONT font = nullptr;
  // The application's font list the cells' font is made through (the face
  // found as the list finds faces); null asks the system for the face by name.
  PKWFontList* fontList = nullptr;

 private:
  int Columns() const;
  int Rows() const;
  // Walks the visible cells as they are drawn: f(rect, code) for each until the last code.
  template <class F>
  void ForEachCell(F f) const;
  int OnCreate();
  void OnDestroy();
  void OnPaint();
  void OnVScroll(int request, int position);
  void OnClick(int x, int y);
  HFONT MakeFont(const char* face) const;
};
