/*
 * Holds raw pointers that Clear deletes, so a pointer got from GetItem is valid only until the
 * next Clear, and the same ruler must not be added twice.
 */
#include "PKRulerClipboard.h"

#include <stdexcept>

#include "PKRulerObject.h"

namespace PKTOOL {

PKRulerClipboard& PKRulerClipboard::Instance() {
  static PKRulerClipboard clipboard;
  return clipboard;
}

PKRulerClipboard::~PKRulerClipboard() { Clear(); }

void PKRulerClipboard::Add(PKRulerObject* ruler) {
  if (ruler) m_items.push_back(ruler);
}

PKRulerObject* PKRulerClipboard::GetItem(int index) const {
  if (index < 0 || index >= (int)m_items.size()) throw std::out_of_range("PKRulerClipboard::GetItem");
  return m_items[(size_t)index];
}

void PKRulerClipboard::Clear() {
  std::vector<PKRulerObject*> items;
  // The list is already empty when the first ruler is deleted.
  items.swap(m_items);
  for (PKRulerObject* ruler : items) delete ruler;
}

}  // namespace PKTOOL
