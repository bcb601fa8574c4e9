/*
 * Supplies neutral defaults for windows that override nothing: keys count as not consumed, Tab is
 * left to the application, and updates are ignored.
 */
#include "PKWindow.h"

namespace PKTOOL {

PKWindow::~PKWindow() = default;

void PKWindow::InitialUpdate() { Redraw(); }

void PKWindow::Redraw() {
  if (IsVisible()) Invalidate();
}

void PKWindow::Update(int) {}

int PKWindow::OnKeyDown(int, int) { return 1; }

int PKWindow::OnKeyUp(int, int) { return 1; }

int PKWindow::AcceptsTab() { return 1; }

void PKWindow::OnSysColorChange() {}

}  // namespace PKTOOL
