// The font-face combo box: the faces of the application's font list, with the
// current face selected when the list drops down.
#pragma once

#include "KxWComboBox.h"

class KxString;
class PKWFontList;

class PKWFontComboBox : public KxWComboBox {
 public:
  explicit PKWFontComboBox(HWND hwnd = nullptr) : KxWComboBox(hwnd) {}
  // Remembers the list (not owned) and adds its faces in list order.
  void Fill(PKWFontList* list);
  // The selected face; name stays as it is without a list or a selection.
  void GetSelectedFace(KxString& name);
  // Selects the face, else the default face (string resource 1); else the
  // selection stays.
  void SelectFace(const char* face);
  // Selects the entry named like the box's text.
  void OnDropDown();
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

 private:
  int FindExact(const char* face) const;

  PKWFontList* m_list = nullptr;
};
