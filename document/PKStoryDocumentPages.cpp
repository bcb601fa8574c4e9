// Inserting, importing, copying, deleting, clearing, splitting and registering
// the pages of a story. Each operation checks its preconditions first (with
// their alerts) and keeps the page count and the spread-order rule intact.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKNewStoryInfo.h"
#include "PKPageCombine.h"
#include "PKPageDocument.h"
#include "PKStoryDefaults.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

// Adding pages builds each new entry and its folder first, links it into m_entries, raises
// m_pageCount, then marks the story modified and saves, so the story file comes to name folders
// that already exist. Removal runs the other way: entries are retired from the list, the story
// file is saved, and their folders go afterwards. Where a spread may stand depends on how many
// sides precede it, so inserting, copying and deleting test a trial order or CanAppendSpread
// before m_entries is touched. Clearing changes page contents but neither order nor count, and
// registering materials does not save the story.
constexpr uint32_t kAlertReadOnly = 0x820000C8u;      // "%s is read-only"
constexpr uint32_t kAlertSubmissionView = 0x800004B1u;
constexpr uint32_t kAlertPageOpen = 0x800004B0u;
constexpr uint32_t kAlertPageLimit = 0x840004B3u;     // "%s makes at most %s pages"
constexpr uint32_t kAlertLayout = 0x800004B4u;        // resolution or page size differ
constexpr uint32_t kAlertOddCount = 0x800004B6u;      // a spread follows: insert an even count
constexpr uint32_t kAlertSpreadOrder = 0x800004B7u;
constexpr uint32_t kAlertDeleteOrder = 0x800004B8u;
constexpr uint32_t kAlertClearAsk = 0xD000044Cu;
constexpr uint32_t kAlertDeleteAsk = 0xD000044Du;
constexpr uint32_t kAlertSplitAsk = 0xD4000450u;
constexpr uint32_t kAlertNoMaterialPalette = 0x80000103u;
constexpr uint32_t kAlertFolderTakesNoMaterials = 0x8000251Fu;
// Counted in page sides like m_pageCount, so a spread uses up two.
constexpr int kMaxPages = 99;

// A new page document saved as the page file of entry.
void SaveAsPageOf(PKPageDocument& doc, PKStoryLayer& entry) {
  KxFilePath folder;
  entry.GetFolderPath(folder);
  KxFilePath target(folder);
  target += "page.qpg";
  // The path has to be set first, because OnSaveDocument(nullptr) saves in place.
  doc.SetDocumentFilePath(target);
  doc.OnSaveDocument(nullptr);
}

}  // namespace

// ---- preconditions ---------------------------------------------------------------

int PKStoryDocument::RefuseReadOnly() {
  if (!IsReadOnly()) return 0;
  KxString name;
  GetDocumentFileName(name);
  pkGetStoryHost()->Alert(kAlertReadOnly, name.GetStr());
  return 1;
}

int PKStoryDocument::RefuseSubmissionView() {
  if (!m_submissionView) return 0;
  pkGetStoryHost()->Alert(kAlertSubmissionView);
  return 1;
}

int PKStoryDocument::RefusePageLimit(int refused) {
  if (!refused) return 0;
  // The limit is passed as text here, so it must be changed together with kMaxPages.
  pkGetStoryHost()->Alert(kAlertPageLimit, "Quillpage Max", "99");
  return 1;
}

int PKStoryDocument::RefuseOpenPage() {
  if (!IsAnyPageOpen()) return 0;
  pkGetStoryHost()->Alert(kAlertPageOpen);
  return 1;
}

int PKStoryDocument::RefuseLayout(const PKPageInfo& info) {
  if (PKPageInfo::IsSameLayout(info, m_pageInfo)) return 0;
  pkGetStoryHost()->Alert(kAlertLayout);
  return 1;
}

int PKStoryDocument::CanAppendSpread() const {
  const bool even = m_pageCount % 2 == 0;
  // With equal direction and first-page side a spread needs an even number of sides before it,
  // otherwise an odd one. A new story has direction 1 and side 0, so after its single first page
  // (count 1, odd) a spread fits as pages 2 and 3, but after two pages it does not.
  return (m_readingDirection == m_firstPageSide) == even;
}

// Read from the defaults at call time, so a question that updates pageBackup must be answered
// before this is called. Callers refresh the material palette only for mode 1.
int PKStoryDocument::PageBackupMode() { return pkGetStoryHost()->GetStoryDefaultsRecord().pageBackup ? 1 : 2; }

PKStoryLayer* PKStoryDocument::AddCopiedEntry(int index, int single, const KxFilePath& sourceFolder) {
  KxFilePath folder;
  GetStoryFolder(folder);
  auto entry = std::make_unique<PKStoryLayer>(folder, 1);
  entry->SetSingle(single);
  try {
    // The copy runs before the entry joins the story, so a failure leaves m_entries and
    // m_pageCount as they were; only the new folder has to be removed.
    entry->CopyPageFrom(sourceFolder);
  } catch (...) {
    entry->DeletePage(0);
    throw;
  }
  PKStoryLayer* added = entry.get();
  InsertEntry(index, entry.release());
  m_pageCount += single ? 1 : 2;
  return added;
}

// ---- inserting -----------------------------------------------------------------

int PKStoryDocument::InsertPages(int interactive) {
  // The tests short-circuit, so the user sees at most one alert. Refusing at 99 sides also
  // guarantees room for at least one page when the count is clamped below.
  if (RefuseReadOnly() || RefuseSubmissionView() || RefusePageLimit(m_pageCount > kMaxPages - 1) ||
      RefuseOpenPage())
    return 0;
  PKStoryHost* host = pkGetStoryHost();
  PKNewStoryInfo info;
  // These values stand when no dialog runs: one page, placed before the first selected entry.
  info.pageInfo = m_pageInfo;
  info.pageCount = 1;
  info.insertBefore = 1;
  if (interactive && host->RunInsertPagesDialog(this, info) != PKStoryHost::kIdOk) return Cancelled();
  if (info.pageCount < 1 || info.pageCount > kMaxPages) kxThrowError(KXERR_INVALID_PARAMETER);
  // The request is cut to the room left: with 95 sides in the story, asking for 10 pages inserts
  // 4.
  const int count = std::min(int(info.pageCount), kMaxPages - m_pageCount);
  int position = FirstSelectedPageIndex();
  // Without a selection the pages go to the front, whatever insertBefore says.
  if (position < 0) {
    position = 0;
  } else if (!info.insertBefore) {
    ++position;
  }
  // An odd count ahead of a spread would move it to the wrong side; the
  // dialog refuses that too, but a recorded count never passed through it.
  std::vector<std::unique_ptr<PKStoryLayer>> probes;
  std::vector<PKStoryLayer*> order(m_entries);
  for (int i = 0; i < count; ++i) {
    probes.push_back(std::make_unique<PKStoryLayer>(KxFilePath(), 0));
    order.insert(order.begin() + std::min(position + i, int(order.size())), probes.back().get());
  }
  if (!IsSpreadOrderValid(order, 0)) {
    host->Alert(kAlertOddCount);
    return 0;
  }
  return InsertNewPages(count, position, info.templateFolder.IsEmpty() ? nullptr : &info.templateFolder);
}

// Checks neither the page limit nor the spread order, so callers must have done both. Each new
// entry is counted as one side.
int PKStoryDocument::InsertNewPages(int count, int position, const KxFilePath* templateFolder) {
  if (count <= 0) return 0;
  KxFilePath folder;
  GetStoryFolder(folder);
  // A negative position appends too, not just one past the end.
  if (position < 0 || position > GetEntryCount()) position = GetEntryCount();
  try {
    for (int i = 0; i < count; ++i) {
      auto entry = std::make_unique<PKStoryLayer>(folder, 1);
      if (templateFolder) {
        try {
          entry->CopyPageFrom(*templateFolder);
        } catch (...) {
          entry->DeletePage(0);
          throw;
        }
      }
      // Adding i keeps the new pages together and in the order they were made, ahead of the entry
      // that stood at position.
      InsertEntry(position + i, entry.release());
      ++m_pageCount;
    }
  } catch (...) {
    // The pages made before the failure stay, and the story file names them.
    PushModify();
    OnSaveDocument(nullptr);
    throw;
  }
  PushModify();
  OnSaveDocument(nullptr);
  return 1;
}

int PKStoryDocument::InsertPage(PKPageDocument* page) {
  // The null test must stay first, since the layout check already reads the page.
  if (!page || RefuseReadOnly() || RefuseLayout(*page->GetPageInfo()) || RefuseSubmissionView() ||
      RefusePageLimit(m_pageCount > kMaxPages - 1) || RefuseOpenPage())
    return 0;
  const int spread = page->GetPageInfo()->IsSpread() ? 1 : 0;
  if (spread && !CanAppendSpread()) {
    pkGetStoryHost()->Alert(kAlertSpreadOrder);
    return 0;
  }
  KxFilePath file, source;
  // The copy is made from the folder of the page's file, so a page without a file path cannot be
  // inserted and throws.
  if (!page->GetDocumentFilePath(file)) kxThrowError(KXERR_INVALID_PARAMETER);
  file.GetFolderPath(source);
  KxWaitCursor wait(1);
  AddCopiedEntry(GetEntryCount(), spread ? 0 : 1, source);
  PushModify();
  OnSaveDocument(nullptr);
  return 1;
}

int PKStoryDocument::ImportPageFile() {
  if (RefuseReadOnly() || RefuseSubmissionView() || RefusePageLimit(m_pageCount > kMaxPages - 1) ||
      RefuseOpenPage())
    return 0;
  PKStoryHost* host = pkGetStoryHost();
  KxFilePath remembered;
  host->GetFolderPath(remembered, 0);
  PKImportPageChoice choice;
  if (host->RunImportPageDialog(m_pageInfo, remembered, choice) != PKStoryHost::kIdOk) return Cancelled();
  if (choice.pageFile.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  KxFilePath source;
  choice.pageFile.GetFolderPath(source);
  // Remembered before the spread check, so the next import starts in this folder even when this
  // one is refused.
  host->SetFolderPath(source, 0);
  if (choice.spread && !CanAppendSpread()) {
    host->Alert(kAlertSpreadOrder);
    return 0;
  }
  KxWaitCursor wait(1);
  AddCopiedEntry(GetEntryCount(), choice.spread ? 0 : 1, source);
  PushModify();
  OnSaveDocument(nullptr);
  return 1;
}

int PKStoryDocument::CopyPagesFrom(int side, PKStoryDocument* other) {
  if (!other || other == this) return 0;
  // Gathered ahead of the preconditions because the page-limit test needs their number. Extra
  // entries of the other story are left out.
  std::vector<PKStoryLayer*> sources;
  for (int n = 0; PKStoryLayer* e = other->GetSelectedPage(n); ++n) {
    if (!e->IsExtra()) sources.push_back(e);
  }
  if (RefuseReadOnly() || RefuseLayout(other->GetPageInfo()) || RefuseSubmissionView() ||
      RefusePageLimit(int(sources.size()) + m_pageCount >= kMaxPages) || RefuseOpenPage())
    return 0;
  if (sources.empty()) return 0;
  KxWaitCursor wait(1);
  int index = GetPageIndexBySide(side);
  if (index < 0) index = GetEntryCount();
  // The trial list borrows the other story's pointers only for the order check; the entries
  // inserted later are new copies owned by this story.
  std::vector<PKStoryLayer*> order(m_entries);
  order.insert(order.begin() + index, sources.begin(), sources.end());
  if (!IsSpreadOrderValid(order, 0)) {
    pkGetStoryHost()->Alert(kAlertSpreadOrder);
    return 0;
  }
  try {
    for (size_t i = 0; i < sources.size(); ++i) {
      KxFilePath source;
      sources[i]->GetFolderPath(source);
      AddCopiedEntry(index + int(i), sources[i]->IsSingle(), source);
    }
  } catch (...) {
    // Pages copied before the failure stay in the story, so it is saved to name them before the
    // error is passed on.
    PushModify();
    OnSaveDocument(nullptr);
    throw;
  }
  PushModify();
  OnSaveDocument(nullptr);
  return 1;
}

// ---- deleting and clearing -----------------------------------------------------

int PKStoryDocument::DeletePages(int interactive) {
  if (RefuseReadOnly() || RefuseSubmissionView() || RefuseOpenPage()) return 0;
  PKStoryHost* host = pkGetStoryHost();
  PKStoryDefaults& defaults = host->GetStoryDefaultsRecord();
  if (interactive) {
    // The question works on a local copy, so any answer but yes leaves the stored backup setting
    // unchanged.
    int32_t backup = defaults.pageBackup;
    if (host->RunPageBackupQuestion(kAlertDeleteAsk, backup) != PKStoryHost::kIdYes) return 0;
    defaults.pageBackup = backup;
  }
  std::vector<PKStoryLayer*> kept, gone;
  for (PKStoryLayer* e : m_entries) (e->IsSelected() ? gone : kept).push_back(e);
  if (gone.empty()) return 0;
  KxWaitCursor wait(1);
  if (HasSpread() && !IsSpreadOrderValid(kept, 0)) {
    host->Alert(kAlertDeleteOrder);
    return 0;
  }
  const int mode = PageBackupMode();
  // Retiring takes entries out of m_entries, so order and count are kept here for the rollback.
  const std::vector<PKStoryLayer*> before(m_entries);
  const int oldCount = m_pageCount;
  for (PKStoryLayer* e : gone) {
    // Extra entries were never part of the count. Deleting a single page and a spread from 10
    // sides leaves 7.
    if (!e->IsExtra()) m_pageCount -= e->IsSingle() ? 1 : 2;
    RetireEntry(e, mode);
  }
  PushModify();
  // The folders go only after the story file stops naming them; when that
  // save fails the entries come back as they were.
  int saved = 0;
  std::exception_ptr failure;
  try {
    // SaveStoryFile leaves retired folders alone, so the pages still exist on disk if the save
    // fails.
    saved = SaveStoryFile();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!saved) {
    // Drops only the records this call added at the end; earlier retired entries keep waiting. The
    // records hold plain pointers, so shrinking the list does not destroy the entries that are put
    // back next.
    m_retired.resize(m_retired.size() - gone.size());
    m_entries = before;
    m_pageCount = oldCount;
    // Rethrown only after the list and count are restored, so the caller sees the error with the
    // entries back in place.
    if (failure) std::rethrow_exception(failure);
    return 0;
  }
  RemoveRetiredFolders();
  if (mode == 1) host->RefreshMaterialPalette();
  return 1;
}

int PKStoryDocument::ClearPages(int interactive) {
  if (RefuseReadOnly() || RefuseOpenPage()) return 0;
  PKStoryHost* host = pkGetStoryHost();
  PKStoryDefaults& defaults = host->GetStoryDefaultsRecord();
  if (interactive) {
    int32_t backup = defaults.pageBackup;
    if (host->RunPageBackupQuestion(kAlertClearAsk, backup) != PKStoryHost::kIdYes) return 0;
    defaults.pageBackup = backup;
  }
  const int mode = PageBackupMode();
  KxWaitCursor wait(1);
  // A cleared page gets a fresh empty folder; should the story file still name
  // the old one after an interruption, that page simply opens empty.
  for (int n = 0; PKStoryLayer* e = GetSelectedPage(n); ++n) {
    // Entries without a page file have nothing to clear and are passed over, as are extra entries.
    if (!e->IsExtra() && e->HasPageFile()) e->ClearPage(mode);
  }
  PushModify();
  OnSaveDocument(nullptr);
  if (mode == 1) host->RefreshMaterialPalette();
  return 1;
}

// ---- combining and splitting ---------------------------------------------------

int PKStoryDocument::CombineSelectedPage(int interactive) {
  if (RefuseReadOnly()) return 0;
  // Submission view is refused silently here and in SplitPage, unlike the operations that use
  // RefuseSubmissionView.
  if (m_submissionView) return 0;
  if (RefuseOpenPage()) return 0;
  if (CountSelectedPages() != 1) return 0;
  if (!CombinePages(FirstSelectedPageIndex(), interactive)) return 0;
  PushModify();
  OnSaveDocument(nullptr);
  return 1;
}

int PKStoryDocument::SplitPage(int interactive) {
  if (RefuseReadOnly()) return 0;
  if (m_submissionView) return 0;
  if (RefuseOpenPage()) return 0;
  if (CountSelectedPages() != 1) return 0;
  const int index = FirstSelectedPageIndex();
  PKStoryLayer* spread = GetEntry(index);
  if (!spread || spread->IsExtra() || spread->IsSingle()) return 0;
  // Counts the sides before the spread without extra entries. After three single pages d is 3, so
  // the question names pages 4 and 5.
  const int d = CountPageSides(index, 1);
  if (interactive) {
    const std::string a = std::to_string(d + 1);
    const std::string b = std::to_string(d + 2);
    if (pkGetStoryHost()->Alert(kAlertSplitAsk, a.c_str(), b.c_str()) != PKStoryHost::kIdYes) return 0;
  }
  KxWaitCursor wait(1);
  KxFilePath folder;
  GetStoryFolder(folder);
  auto left = std::make_unique<PKStoryLayer>(folder, 1);
  auto right = std::make_unique<PKStoryLayer>(folder, 1);
  try {
    // A spread without a page file is split into two entries that have no page file either.
    if (spread->HasPageFile()) {
      KxFilePath file;
      spread->FindPageFile(file);
      auto leftDoc = std::make_unique<PKPageDocument>();
      auto rightDoc = std::make_unique<PKPageDocument>();
      SplitPageFile(*leftDoc, *rightDoc, m_pageInfo, file);
      SaveAsPageOf(*leftDoc, *left);
      SaveAsPageOf(*rightDoc, *right);
    }
  } catch (...) {
    // The spread is still in the story at this point, so removing both new folders undoes
    // everything.
    left->DeletePage(0);
    right->DeletePage(0);
    throw;
  }
  // Retired only once both halves are written. m_pageCount stays as it is and no order check is
  // needed, because two single pages fill the same two sides as the spread did.
  RetireEntry(spread, 0);
  // Read right to left, the right half comes first.
  const bool rightFirst = m_readingDirection == 1;
  // Retiring freed the spread's place, so the halves go to index and index + 1. For a spread at
  // index 3 and direction 1, the right half lands at 3 and the left at 4.
  InsertEntry(index, rightFirst ? right.release() : left.release());
  InsertEntry(index + 1, rightFirst ? left.release() : right.release());
  PushModify();
  OnSaveDocument(nullptr);
  return 1;
}

// ---- materials -----------------------------------------------------------------

int PKStoryDocument::RegisterPagesAsMaterial() {
  PKStoryHost* host = pkGetStoryHost();
  if (!host->IsMaterialPaletteShown()) {
    host->Alert(kAlertNoMaterialPalette);
    return 0;
  }
  KxWaitCursor wait(1);
  for (int n = 0; PKStoryLayer* e = GetSelectedPage(n); ++n) {
    if (e->IsExtra() || !e->HasPageFile()) continue;
    KxFilePath page;
    e->FindPageFile(page);
    // Result 2 ends the whole run, since the alert concerns the folder and not this page. Pages
    // registered earlier in the loop are not taken back.
    if (host->RegisterPageMaterial(page) == 2) {
      host->Alert(kAlertFolderTakesNoMaterials);
      return 0;
    }
    host->RefreshMaterialPalette();
  }
  return 1;
}

}  // namespace PKTOOL
