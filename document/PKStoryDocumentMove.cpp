// Moving the selected entries of a story to another place (the story window's
// drag and drop). Only the order of the entries changes: the page folders keep
// their names until the next renumbering, and the story is marked modified but
// not saved here.
#include <vector>

#include "KxString.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kAlertReadOnly = 0x820000C8u;     // "%s is read-only"
constexpr uint32_t kAlertPageOpen = 0x800004B0u;     // a page of the story is open
constexpr uint32_t kAlertSpreadOrder = 0x800004B7u;  // the order breaks the spread rule

}  // namespace

int PKStoryDocument::MovePages(int targetSide, int startSide) {
  PKStoryHost* host = pkGetStoryHost();
  if (IsReadOnly()) {
    KxString name;
    GetDocumentFileName(name);
    host->Alert(kAlertReadOnly, name.GetStr());
    return 0;
  }
  if (IsAnyPageOpen()) {
    host->Alert(kAlertPageOpen);
    return 0;
  }
  if (targetSide == startSide) return 0;
  int target = GetPageIndexBySide(targetSide);
  if (target < 0) return 0;
  if (startSide < targetSide) ++target;
  std::vector<PKStoryLayer*> before, selected, after;
  for (int i = 0; i < GetEntryCount(); ++i) {
    PKStoryLayer* e = m_entries[size_t(i)];
    if (e->IsSelected()) selected.push_back(e);
    else if (i < target) before.push_back(e);
    else after.push_back(e);
  }
  if (selected.empty() || selected.size() == m_entries.size()) return 0;
  std::vector<PKStoryLayer*> order = before;
  order.insert(order.end(), selected.begin(), selected.end());
  order.insert(order.end(), after.begin(), after.end());
  if (!IsSpreadOrderValid(order, 1)) {
    host->Alert(kAlertSpreadOrder);
    return 0;
  }
  if (order == m_entries) return 0;
  m_entries = order;
  PushModify();
  return 1;
}

}  // namespace PKTOOL
