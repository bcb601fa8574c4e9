#include "PKPageWindowBase.h"

#include <algorithm>
#include <vector>

#include "PKPageEditViewBase.h"

namespace PKTOOL {

namespace {
std::vector<PKPageWindowBase*>& Windows() {
  static std::vector<PKPageWindowBase*> list;  // front = top-most
  return list;
}
}  // namespace

PKPageWindowBase::PKPageWindowBase(PKPageDocument* doc, PKPageEditViewBase* view) : document(doc), editView(view) {
  if (view) view->window = this;
  Windows().insert(Windows().begin(), this);
}

PKPageWindowBase::~PKPageWindowBase() {
  auto& list = Windows();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (editView && editView->window == this) editView->window = nullptr;
}

void PKPageWindowBase::Activate(int restoreIfIconic) {
  if (restoreIfIconic && iconic) iconic = 0;
  auto& list = Windows();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  list.insert(list.begin(), this);
}

PKPageWindowBase* PKPageWindowBase::GetFirst() { return Windows().empty() ? nullptr : Windows().front(); }

PKPageWindowBase* PKPageWindowBase::GetNext(const PKPageWindowBase* window) {
  auto& list = Windows();
  auto it = std::find(list.begin(), list.end(), window);
  if (it == list.end() || ++it == list.end()) return nullptr;
  return *it;
}

PKPageDocument* PKPageWindowBase::GetActiveDocument() {
  PKPageWindowBase* w = PKPageWindowBase::GetFirst();
  return w ? w->document : nullptr;
}

PKPageEditViewBase* PKPageWindowBase::GetActiveEditView() {
  PKPageWindowBase* w = PKPageWindowBase::GetFirst();
  return w ? w->editView : nullptr;
}

}  // namespace PKTOOL
