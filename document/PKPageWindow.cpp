#include "PKPageWindow.h"

#include <algorithm>
#include <vector>

#include "PKPageEditView.h"

namespace PKTOOL {

namespace {
std::vector<PKPageWindow*>& Windows() {
  static std::vector<PKPageWindow*> list;  // front = top-most
  return list;
}
}  // namespace

PKPageWindow::PKPageWindow(PKPageDocument* doc, PKPageEditView* view) : document(doc), editView(view) {
  if (view) view->window = this;
  Windows().insert(Windows().begin(), this);
}

PKPageWindow::~PKPageWindow() {
  auto& list = Windows();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (editView && editView->window == this) editView->window = nullptr;
}

void PKPageWindow::Activate(int restoreIfIconic) {
  if (restoreIfIconic && iconic) iconic = 0;
  auto& list = Windows();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
}

PKPageWindow* PKPageWindow::GetFirst() { return Windows().empty() ? nullptr : Windows().front(); }

PKPageWindow* PKPageWindow::GetNext(const PKPageWindow* window) {
  auto& list = Windows();
  auto it = std::find(list.begin(), list.end(), window);
  if (it == list.end() || ++it == list.end()) return nullptr;
  return *it;
}

PKPageDocument* GetActivePageDocument() {
  PKPageWindow* w = PKPageWindow::GetFirst();
  return w ? w->document : nullptr;
}

PKPageEditView* GetActivePageEditView() {
  PKPageWindow* w = PKPageWindow::GetFirst();
  return w ? w->editView : nullptr;
}

}  // namespace PKTOOL
