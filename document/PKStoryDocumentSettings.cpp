// The settings side of a story: its information and page numbering edited in
// the story-information dialog (optionally pushed into every page), the page
// memo, the crop-mark geometry of all pages, and the update a page receives
// from the story when it is opened or before the whole story is exported.
#include <memory>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxWaitCursor.h"
#include "PKNewStoryInfo.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"

namespace PKTOOL {
namespace {

constexpr uint16_t kPageVersionFamily = 4;  // high byte of the page formats this update knows

// Opens a page file with its layer images left on disk until needed.
std::unique_ptr<PKPageDocument> OpenPageFile(const KxFilePath& file) {
  auto page = std::make_unique<PKPageDocument>();
  page->SetDeferLayerImages(1);
  KxFilePath path(file);
  if (!page->OnOpenDocument(path)) return nullptr;
  return page;
}

}  // namespace

void PKStoryDocument::FillInfoRecord(PKNewStoryInfo& info) const {
  info.title = m_title;
  info.storyNumber = m_storyNumber;
  info.author = m_author;
  info.subtitle = m_subtitle;
  static_cast<PKStoryNumbering&>(info) = m_numbering;
}

void PKStoryDocument::TakeInfoRecord(const PKNewStoryInfo& info) {
  m_title = info.title;
  m_storyNumber = info.storyNumber;
  m_author = info.author;
  m_subtitle = info.subtitle;
  m_numbering = info;
}

int PKStoryDocument::EditStoryInfo() {
  if (RefuseReadOnly() || RefuseOpenPage()) return 0;
  PKNewStoryInfo info;
  FillInfoRecord(info);
  if (pkGetStoryHost()->RunStoryInfoDialog(info) != PKStoryHost::kIdOk) return Cancelled();
  TakeInfoRecord(info);
  const uint32_t scope = m_numbering.applyScope;
  if (m_numbering.applyToAllPages == 1 && scope <= 2) {
    const bool contents = scope == 0 || scope == 1;
    const int positions = (scope == 0 || scope == 2) ? 1 : 0;
    KxWaitCursor wait(1);
    for (PKStoryLayer* e : m_entries) {
      if (e->IsExtra() || !e->HasPageFile()) continue;
      KxFilePath file;
      e->FindPageFile(file);
      std::unique_ptr<PKPageDocument> page = OpenPageFile(file);
      if (!page) continue;
      if (contents) page->UpdateStoryInfoTexts(this, 1, 1, 1, 1);
      page->PlaceStoryInfoTexts(this, 0, positions, positions, positions, positions);
      page->PlaceStoryInfoTexts(this, 1, positions, positions, positions, positions);
      // The texts changed go to new layer files and the page file is replaced
      // in one step, so an interruption leaves the old page or the new one.
      page->OnSaveDocument(nullptr);
    }
  }
  PushModify();
  return 1;
}

int PKStoryDocument::EditMemo() {
  const int index = FirstSelectedPageIndex();
  PKStoryLayer* e = GetEntry(index);
  if (!e) return 0;
  KxString memo = m_submissionView ? e->GetSubmissionMemo() : e->GetMemo();
  if (pkGetStoryHost()->RunMemoDialog(memo) != PKStoryHost::kIdOk) return Cancelled();
  if (m_submissionView) {
    e->SetSubmissionMemo(memo);
  } else {
    e->SetMemo(memo);
  }
  PushModify();
  return 1;
}

int PKStoryDocument::ChangeCropMarks() {
  if (RefuseReadOnly() || RefuseOpenPage()) return 0;
  PKPageInfo info(m_pageInfo);
  if (pkGetStoryHost()->RunCropMarksDialog(info) != PKStoryHost::kIdOk) return Cancelled();
  m_pageInfo = info;
  KxWaitCursor wait(1);
  for (PKStoryLayer* e : m_entries) {
    if (e->IsExtra() || !e->HasPageFile()) continue;
    KxFilePath file;
    e->FindPageFile(file);
    PKPageInfo own(m_pageInfo);
    own.SetSpread(e->IsSingle() ? 1 : 0, 1);
    PKPageDocument::ReplacePageInfoInFile(own, file);
  }
  PushModify();
  OnSaveDocument(nullptr);
  return 1;
}

int PKStoryDocument::UpdatePageFromStory(PKPageDocument& page) {
  int side = 0;
  const int pageNumber = FindPageSideOf(&side, &page, 1) ? side + 1 : 1;
  KxLength offset = m_pageInfo.GetFrameOffset();
  PKPageInfo* own = page.GetPageInfo();
  // A frame offset is measured towards the spine: a single right-hand page
  // takes it mirrored.
  if (!own->IsSpread() && GetPageSide(pageNumber)) {
    KxLength mirrored(offset);
    mirrored.Set(-offset.GetData(), KxLength::kUnitKeep, 0.0);
    offset = mirrored;
  }
  int changed = 0;
  if (!(own->GetFrameOffset() == offset)) {
    own->SetFrameOffset(offset);
    changed = 1;
  }
  page.UpdateStoryInfoTexts(this, 1, 1, 1, 1);
  return changed;
}

int PKStoryDocument::OpenFirstPage() {
  PKStoryLayer* e = GetEntry(FirstSelectedPageIndex());
  if (!e || e->IsExtra()) return 0;
  if (!e->OpenPage(m_pageInfo, IsReadOnly() ? 1 : 0)) return 0;
  PKPageWindowBase* window = e->FindOpenWindow();
  PKPageDocument* page = window ? window->document : nullptr;
  if (!page) return 0;
  if ((page->GetVersion() >> 8) != kPageVersionFamily) return 1;
  const int readOnly = page->IsReadOnly() ? 1 : 0;
  if (UpdatePageFromStory(*page) && !readOnly) page->PushModify();
  if (!readOnly) {
    const int32_t noThumbnail = page->GetNoThumbnail();
    page->SetNoThumbnail(1);
    try {
      page->OnSaveDocument(nullptr);
    } catch (...) {
      page->SetNoThumbnail(noThumbnail);
      throw;
    }
    page->SetNoThumbnail(noThumbnail);
  }
  return 1;
}

void PKStoryDocument::UpdateAllPages() {
  KxWaitCursor wait(1);
  for (PKStoryLayer* e : m_entries) {
    if (e->IsExtra()) continue;
    e->CreatePageFile(m_pageInfo);
    KxFilePath file;
    e->FindPageFile(file);
    std::unique_ptr<PKPageDocument> page = OpenPageFile(file);
    if (!page) continue;
    UpdatePageFromStory(*page);
    if (!page->IsReadOnly()) page->OnSaveDocument(nullptr);
  }
}

}  // namespace PKTOOL
