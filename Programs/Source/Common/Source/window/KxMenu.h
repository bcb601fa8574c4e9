// One menu handle with the item operations the program needs. A KxMenu is
// empty, attached (a borrowed handle, only forgotten) or owned (destroyed when
// released). Operations taking `byCommand` address an item by its command id
// when it is non-zero, else by zero-based position.
#pragma once

#include "win32/base.h"

class KxString;

class KxMenu {
 public:
  KxMenu() = default;
  explicit KxMenu(HMENU menu);
  KxMenu(const KxMenu& other);
  KxMenu& operator=(HMENU menu);
  KxMenu& operator=(const KxMenu& other);
  virtual ~KxMenu();

  void Attach(HMENU menu);
  void Detach();
  void Clear();
  int IsValid() const { return m_hMenu != nullptr; }
  operator HMENU() const { return m_hMenu; }

  void LoadMenuA(unsigned id, int owned, HMODULE module);
  int CreatePopupMenu(int owned);
  void DestroyPopupMenu();
  static void DestroyMenu(HMENU menu);

  unsigned GetMenuItemCount() const;
  void CheckMenuItem(unsigned item, int byCommand, int check);
  int GetMenuStringA(unsigned item, char* text, int max, int byCommand) const;
  int GetMenuStringA(unsigned item, KxString& text, int byCommand) const;
  void SetMenuString(unsigned item, const char* text, int byCommand);
  void InsertMenuItemA(unsigned position, unsigned id, const char* text, int byCommand);
  void InsertMenuItemA(unsigned position, unsigned id, const KxString& text, int byCommand);
  void RemoveMenuItem(unsigned item, int byCommand);
  void RemoveSubMenu(unsigned position, int destroy);
  void GetSubMenu(HMENU& out, unsigned position) const;
  void GetSubMenu(KxMenu& out, unsigned position) const;
  void InsertSubMenu(HMENU popup, unsigned position, const char* text, int byCommand);
  void InsertSubMenu(KxMenu& source, unsigned position, const char* text, int byCommand);
  int IsSystemMenu(unsigned position) const;
  void CheckMenu(int check);
  void EnableMenuItem(unsigned item, int byCommand, int enable, int recurse);
  void EnableMenu(int enable);
  // align 0 left, 1 right, 2 centre edge at the point; with returnCommand the
  // chosen id is answered (0 for none), else the platform's result.
  int TrackPopupMenu(POINT screenPoint, HWND owner, int align, int returnCommand, int unused);

 protected:
  HMENU m_hMenu = nullptr;
  int32_t m_bAttached = 0;
  int32_t m_bOwned = 0;
};
