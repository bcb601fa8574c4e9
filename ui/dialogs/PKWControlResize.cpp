/*
 * Places a panel's children anew after a size change. Add records where a child is, and Apply
 * compares the panel's client area with m_client, the size last seen, to move or stretch the
 * children. As each Add refreshes m_client for all records, children are to be registered while
 * the panel keeps one size.
 */
#include "PKWControlResize.h"

#include "win32/user.h"

namespace PKTOOL {

PKWControlResize::PKWControlResize(HWND panel) : m_panel(panel) {}

PKWControlResize::~PKWControlResize() { DeleteAll(); }

void PKWControlResize::Attach(HWND panel) { m_panel = panel; }

void PKWControlResize::DeleteAll() {
  for (int i = 0; i < GetCount(); ++i) delete (*this)[i];
  SetSize(0);
}

void PKWControlResize::Add(HWND child, int mode) {
  if (!child) return;
  auto* record = new RESIZE;
  record->child = child;
  record->mode = mode;
  ::GetWindowRect(child, &record->rect);
  ::MapWindowPoints(nullptr, m_panel, reinterpret_cast<POINT*>(&record->rect), 2);
  ::GetClientRect(m_panel, &m_client);
  record->offset.x = record->rect.left - (m_client.left + m_client.right) / 2;
  record->offset.y = record->rect.top - (m_client.top + m_client.bottom) / 2;
  KxTArray::Add(record);
}

void PKWControlResize::Apply() {
  RECT now{};
  ::GetClientRect(m_panel, &now);
  // When the client area goes from 200 to 230 wide, a stretched child of 100 becomes 130, and a
  // centred one with offset -40 moves from 60 to 75.
  const int dx = (now.right - now.left) - (m_client.right - m_client.left);
  const int dy = (now.bottom - now.top) - (m_client.bottom - m_client.top);
  const int cx = (now.left + now.right) / 2, cy = (now.top + now.bottom) / 2;
  for (int i = 0; i < GetCount(); ++i) {
    RESIZE* r = (*this)[i];
    if (!::IsWindow(r->child)) continue;
    RECT at{};
    ::GetWindowRect(r->child, &at);
    ::MapWindowPoints(nullptr, m_panel, reinterpret_cast<POINT*>(&at), 2);
    const int w = at.right - at.left, h = at.bottom - at.top;
    if (r->mode == kStretch)
      ::MoveWindow(r->child, at.left, at.top, w + dx, h + dy, TRUE);
    else
      ::MoveWindow(r->child, cx + r->offset.x, cy + r->offset.y, w, h, TRUE);
  }
  // Stretching adds to the child's present size, so without this step the next Apply would add the
  // same difference again.
  m_client = now;
}

}  // namespace PKTOOL
