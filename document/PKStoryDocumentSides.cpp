// Page sides of a story: page numbers to entries and to the left or right
// side of the book, the spread-order rule, the selection of entries and the
// submission view that pads the book with blank extra pages.
//
// Page numbers count from 1, side indexes from 0. Page n is a right-hand page
// when n is odd and the first page is a right-hand one, or n is even and the
// first page is a left-hand one; the reading direction only decides which page
// of a spread comes first.
#include <algorithm>

#include "KxFilePath.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kAlertReadOnly = 0x820000C8u;        // "%s is read-only"
constexpr uint32_t kAlertLeaveSubmission = 0xD000044Eu;  // Yes/No: discard the submission layout
constexpr int kVkShift = 16;
constexpr int kVkControl = 17;

bool IsBinary(int v) { return v == 0 || v == 1; }

}  // namespace

int PKStoryDocument::IsRightPage(int pageNumber) const {
  const bool odd = (pageNumber & 1) != 0;
  return ((odd && m_firstPageSide == 1) || (!odd && m_firstPageSide == 0)) ? 1 : 0;
}

int PKStoryDocument::GetPageSide(int pageNumber) const {
  if (!IsBinary(m_readingDirection) || !IsBinary(m_firstPageSide)) return 0;
  return IsRightPage(pageNumber);
}

int PKStoryDocument::HasFacingPage(int pageNumber) const {
  const int right = IsRightPage(pageNumber);
  const bool next = (right && m_readingDirection == 1) || (!right && m_readingDirection == 0);
  const int facing = next ? pageNumber + 1 : pageNumber - 1;
  if (facing < 1 || facing > m_pageCount) return 0;
  return IsRightPage(facing) != right ? 1 : 0;
}

int PKStoryDocument::GetPageIndexBySide(int side) const {
  if (side < 0) return -1;
  int j = 0;
  for (int i = 0; i < GetEntryCount(); ++i) {
    const PKStoryLayer* e = m_entries[size_t(i)];
    if (!m_submissionView && e->IsExtra()) continue;
    const int width = e->IsSingle() ? 1 : 2;
    if (side < j + width) return i;
    j += width;
  }
  return -1;
}

PKStoryLayer* PKStoryDocument::GetPage(int side) const { return GetEntry(GetPageIndexBySide(side)); }

int PKStoryDocument::CountPageSides(int entryCount, int skipExtras) const {
  int sides = 0;
  const int n = std::min(entryCount, GetEntryCount());
  for (int i = 0; i < n; ++i) {
    const PKStoryLayer* e = m_entries[size_t(i)];
    if (skipExtras == 1 && e->IsExtra()) continue;
    sides += e->IsSingle() ? 1 : 2;
  }
  return sides;
}

int PKStoryDocument::FindPageSideOf(int* side, const KxDocument* page, int skipExtras) const {
  KxFilePath path;
  if (!page || !page->GetDocumentFilePath(path)) return 0;
  for (int i = 0; i < GetEntryCount(); ++i) {
    PKStoryLayer* e = m_entries[size_t(i)];
    if (e->IsExtra() || !e->HasPageFile()) continue;
    KxFilePath file;
    e->FindPageFile(file);
    if (file != path) continue;
    if (side) *side = CountPageSides(i, skipExtras);
    return 1;
  }
  return 0;
}

int PKStoryDocument::CountPages(int countingOnly) const {
  if (!countingOnly) return GetEntryCount();
  int n = 0;
  for (const PKStoryLayer* e : m_entries) n += (m_submissionView || !e->IsExtra()) ? 1 : 0;
  return n;
}

int PKStoryDocument::CountExtraPages() const {
  int n = 0;
  for (const PKStoryLayer* e : m_entries) n += e->IsExtra() ? 1 : 0;
  return n;
}

int PKStoryDocument::GetTotalPageCount() const {
  return m_pageCount + (m_submissionView ? CountExtraPages() : 0);
}

int PKStoryDocument::HasSpread() const {
  for (const PKStoryLayer* e : m_entries) {
    if (!e->IsSingle()) return 1;
  }
  return 0;
}

int PKStoryDocument::IsAnyPageOpen() const {
  for (PKStoryLayer* e : m_entries) {
    if (!e->IsExtra() && e->IsOpen()) return 1;
  }
  return 0;
}

int PKStoryDocument::IsSpreadOrderValid(const std::vector<PKStoryLayer*>& order, int moving) const {
  const bool equal = m_readingDirection == m_firstPageSide;
  // With direction equal to side a spread starts on an even side index; a
  // move in submission view counts the blank front page, which flips it.
  bool evenStart = equal;
  if (moving && m_submissionView && equal) evenStart = false;
  int j = 0;
  for (const PKStoryLayer* e : order) {
    if (e->IsExtra()) {
      if (moving) ++j;
      continue;
    }
    if (e->IsSingle()) {
      ++j;
      continue;
    }
    if ((j % 2 == 0) != evenStart) return 0;
    j += 2;
  }
  return 1;
}

// ---- selection -------------------------------------------------------------------

int PKStoryDocument::CountSelectedPages() const {
  int n = 0;
  for (const PKStoryLayer* e : m_entries) {
    if ((m_submissionView || !e->IsExtra()) && e->IsSelected()) ++n;
  }
  return n;
}

int PKStoryDocument::FirstSelectedPageIndex() const {
  for (int i = 0; i < GetEntryCount(); ++i) {
    const PKStoryLayer* e = m_entries[size_t(i)];
    if ((m_submissionView || !e->IsExtra()) && e->IsSelected()) return i;
  }
  return -1;
}

PKStoryLayer* PKStoryDocument::GetSelectedPage(int n) const {
  if (n < 0) return nullptr;
  for (PKStoryLayer* e : m_entries) {
    if ((m_submissionView || !e->IsExtra()) && e->IsSelected() && n-- == 0) return e;
  }
  return nullptr;
}

void PKStoryDocument::SelectPage(int side, int value, int keepOthers) {
  PKStoryLayer* target = GetPage(side);
  if (!target) return;
  if (!keepOthers) {
    for (PKStoryLayer* e : m_entries) e->SetSelected(0);
  }
  target->SetSelected(value);
}

void PKStoryDocument::ClickPage(int side) {
  const int c = GetPageIndexBySide(side);
  if (c < 0) return;
  PKStoryHost* host = pkGetStoryHost();
  if (host->IsKeyDown(kVkShift) && CountSelectedPages() > 0) {
    auto countsAt = [this](int i) { return m_submissionView || !m_entries[size_t(i)]->IsExtra(); };
    int anchor = -1;
    for (int i = 0; i < c && anchor < 0; ++i) {
      if (countsAt(i) && m_entries[size_t(i)]->IsSelected()) anchor = i;
    }
    for (int i = GetEntryCount() - 1; i > c && anchor < 0; --i) {
      if (countsAt(i) && m_entries[size_t(i)]->IsSelected()) anchor = i;
    }
    SelectPage(side, 1, 0);
    if (anchor >= 0) {
      for (int i = std::min(anchor, c); i <= std::max(anchor, c); ++i) {
        if (countsAt(i)) m_entries[size_t(i)]->SetSelected(1);
      }
    }
  } else if (!host->IsKeyDown(kVkShift) && host->IsKeyDown(kVkControl)) {
    PKStoryLayer* e = m_entries[size_t(c)];
    e->SetSelected(e->IsSelected() ? 0 : 1);
  } else {
    SelectPage(side, 1, 0);
  }
}

// ---- submission view ---------------------------------------------------------------

int PKStoryDocument::SetSubmissionView(int on) {
  on = on ? 1 : 0;
  if (on == m_submissionView) return 0;
  PKStoryHost* host = pkGetStoryHost();
  if (IsReadOnly()) {
    KxString name;
    GetDocumentFileName(name);
    host->Alert(kAlertReadOnly, name.GetStr());
    return 0;
  }
  const bool equal = m_readingDirection == m_firstPageSide;
  if (on) {
    int32_t total = m_pageCount + (equal ? 1 : 0);
    if (total % 2 == 1) ++total;
    total = std::max(total, 4);
    if (host->RunPageCountDialog(total) != PKStoryHost::kIdOk) return Cancelled();
    for (int i = 0; i < GetEntryCount(); ++i) m_entries[size_t(i)]->SetSavedPosition(i);
    int front = 0;
    if (equal) {
      // A blank page before the first page puts the story on the right sides.
      InsertEntry(0, new PKStoryLayer());
      front = 1;
    }
    // The padding is bounded by what a story may hold.
    int extra = std::min(total - m_pageCount - front, kMaxEntries - GetEntryCount());
    for (; extra > 0; --extra) InsertEntry(GetEntryCount(), new PKStoryLayer());
  } else {
    if (host->Alert(kAlertLeaveSubmission) != PKStoryHost::kIdYes) return Cancelled();
    std::vector<PKStoryLayer*> kept;
    for (PKStoryLayer* e : m_entries) {
      if (e->IsExtra()) {
        delete e;
      } else {
        e->SetSubmissionMemo(KxString());
        kept.push_back(e);
      }
    }
    // Moves made in submission view are undone: back to the order on entering.
    std::stable_sort(kept.begin(), kept.end(), [](const PKStoryLayer* a, const PKStoryLayer* b) {
      return a->GetSavedPosition() < b->GetSavedPosition();
    });
    for (PKStoryLayer* e : kept) e->SetSavedPosition(0);
    m_entries = kept;
  }
  m_submissionView = on;
  for (PKStoryLayer* e : m_entries) e->SetSelected(0);
  PushModify();
  return 1;
}

}  // namespace PKTOOL
