// A menu bar built from separately loaded menu resources: each added resource
// gives its first pop-up; clearing the bar destroys the resources it was built
// from and keeps the system items of a maximised MDI child.
#pragma once

#include "KxMenu.h"
#include "KxTArray.h"

class KxMenuBar : public KxMenu {
 public:
  KxMenuBar() = default;
  explicit KxMenuBar(HMENU menu) : KxMenu(menu) {}
  KxMenuBar(const KxMenuBar& other) : KxMenu(other), m_menus(other.m_menus) {}
  KxMenuBar& operator=(const KxMenuBar& other);
  ~KxMenuBar() override;

  void Attach(HMENU menu);
  void Detach();
  unsigned GetMenuCount() const { return GetMenuItemCount(); }
  void EnableMenu(unsigned item, int byCommand, int enable) { EnableMenuItem(item, byCommand, enable, 0); }
  void AddMenu(HMENU resourceMenu);
  void ClearMenu();
  // The index of the added resource whose pop-up this is (the order of
  // AddMenu), or -1: a bar item is known by its pop-up, not by its place.
  int IndexOfPopup(HMENU popup) const;

  KxTArray<HMENU> m_menus;
};
