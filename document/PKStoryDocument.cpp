/*
 * Manages the ordered page entries of a story together with the story file that names their
 * folders. Loading reads and checks everything in locals before it replaces the current state.
 * Removed pages are first retired, and their folders go only after a save in place has written a
 * file that no longer names them. Save as copies the page folders, points the entries at the new
 * place, writes the file, and undoes this if a step fails. A separate loader decodes thumbnails,
 * and its results are matched to entries by file path.
 */
#include "PKStoryDocument.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "KxArchive.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxFindFile.h"
#include "KxProgressBar.h"
#include "KxWaitCursor.h"
#include "PKDocumentStrings.h"
#include "PKNewStoryInfo.h"
#include "PKPageCombine.h"
#include "PKPageDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "PKThumbnailLoader.h"
#include "win32/codepage.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kAlertPageOpen = 0x800004B0u;     // a page of the story is open
constexpr uint32_t kAlertCombineAsk = 0xD400044Fu;   // "pages %s and %s become a spread"
constexpr int kStringLoadingThumbnails = 1300;
constexpr int kStringDefaultStoryName = 1001;
// Smallest entry record: section length, extra, three empty strings, single.
constexpr uint32_t kMinEntryRecord = 4 + 4 + 2 + 2 + 2 + 4;
constexpr double kMaxFontSize = 10000.0;  // points

[[noreturn]] void BadFile() { kxThrowError(KXERR_FILE_FORMAT); }

// Opens a section that must lie inside the stream; answers its end position.
uint32_t BeginCheckedSection(KxArchive& ar) {
  ar.BeginSection();
  const uint32_t start = ar.GetPosition();
  const uint32_t size = ar.GetSectionSize();
  // The size is compared with the space left after start, because start + size could wrap around
  // in 32 bits and pass as a small number.
  if (start > ar.GetLength() || size > ar.GetLength() - start) BadFile();
  return start + size;
}

// The items read so far must not have run past the section's end.
void CheckInside(const KxArchive& ar, uint32_t end) {
  if (ar.GetPosition() > end) BadFile();
}

// Callback form of a save in place: context must be the document, as RenumberPageFolders passes
// it, and the null path selects the in-place branch.
void SaveStoryInPlace(void* context) { static_cast<PKStoryDocument*>(context)->OnSaveDocument(nullptr); }

// A prefix test on the path text that also wants a slash after the prefix, so /a/story2 is not
// inside /a/story. Trailing slashes of outer are dropped first, and the text comparison respects
// case.
bool IsInside(const KxFilePath& inner, const KxFilePath& outer) {
  if (inner == outer) return true;
  std::string a(static_cast<const char*>(inner));
  std::string b(static_cast<const char*>(outer));
  while (b.size() > 1 && b.back() == '/') b.pop_back();
  return a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '/';
}

// Joins two page files (either may be missing) into a new spread page file.
void CombinePageFilesInto(const KxFilePath& left, const KxFilePath& right, const KxFilePath& target,
                          const PKPageInfo& storyInfo) {
  auto doc = std::make_unique<PKPageDocument>();
  CombinePageFiles(*doc, storyInfo, &left, &right);
  doc->SetDocumentFilePath(target);
  doc->OnSaveDocument(nullptr);
}

}  // namespace

PKStoryDocument::PKStoryDocument() : PKDocument(kCreator, kKind, kVersion) {
  // A story file of the earlier layout has no numbering and reads the record's
  // own start (page numbers off); a new story shows them.
  m_numbering.nombreOn = 1;
}

PKStoryDocument::~PKStoryDocument() {
  m_thumbnailLoader.reset();
  DeleteAllEntries();
  // Folders still named by the story file on disk stay.
  for (Retired& r : m_retired) delete r.entry;
}

// Takes the entry out of the list but keeps the object and its folder until RemoveRetiredFolders
// runs. mode is handed to DeletePage at that time.
void PKStoryDocument::RetireEntry(PKStoryLayer* entry, int mode) {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i] == entry) {
      m_entries.erase(m_entries.begin() + long(i));
      break;
    }
  }
  m_retired.push_back({entry, mode});
}

void PKStoryDocument::RemoveRetiredFolders() {
  std::vector<Retired> retired;
  // The member list is emptied before the loop, so an entry whose removal fails is still deleted
  // once and is not met again at the next save.
  retired.swap(m_retired);
  std::exception_ptr first;
  for (Retired& r : retired) {
    try {
      r.entry->DeletePage(r.mode);
    } catch (...) {
      // The story no longer names the folder: it is left over, not lost.
      if (!first) first = std::current_exception();
    }
    delete r.entry;
  }
  // The error waits until the other entries have had their turn; later errors are dropped in
  // favour of the first.
  if (first) std::rethrow_exception(first);
}

void PKStoryDocument::DeleteAllEntries() {
  // Nothing decoded for these entries is handed over any more.
  m_thumbnailLoader.reset();
  m_thumbnailTimes.clear();
  for (PKStoryLayer* e : m_entries) delete e;
  m_entries.clear();
}

// An index out of range gives null, so callers such as CombinePages test the pointer instead of
// the index.
PKStoryLayer* PKStoryDocument::GetEntry(int index) const {
  return index >= 0 && index < GetEntryCount() ? m_entries[size_t(index)] : nullptr;
}

// An index outside the list appends. The document owns the entry from here on and deletes it in
// DeleteAllEntries.
void PKStoryDocument::InsertEntry(int index, PKStoryLayer* entry) {
  if (index < 0 || index > GetEntryCount()) index = GetEntryCount();
  m_entries.insert(m_entries.begin() + index, entry);
}

// Ownership passes to the caller; the entry is neither deleted nor retired.
PKStoryLayer* PKStoryDocument::DetachEntry(int index) {
  PKStoryLayer* e = GetEntry(index);
  if (e) m_entries.erase(m_entries.begin() + index);
  return e;
}

// A document that has no path yet gives an empty folder, which callers test before touching the
// disk.
void PKStoryDocument::GetStoryFolder(KxFilePath& folder) const {
  KxFilePath path;
  if (!GetDocumentFilePath(path)) {
    folder.Empty();
    return;
  }
  path.GetFolderPath(folder);
}

int PKStoryDocument::Cancelled() const {
  // During playback a cancelled dialog must throw, since an answer of 0 would not raise an error
  // there.
  if (pkGetStoryHost()->IsPlayingAction()) kxThrowError(KXERR_USER_ABORT);
  return 0;
}

// Records that a version was chosen explicitly. SaveAsIntoFolder wants this mark as well as the
// matching number before it writes pages in the older format.
void PKStoryDocument::SetSerializeVersion(uint16_t v) {
  PKDocument::SetSerializeVersion(v);
  m_versionChosen = 1;
}

void PKStoryDocument::ClearSerializeVersion() {
  PKDocument::ClearSerializeVersion();
  m_versionChosen = 0;
}

// ---- story file ----------------------------------------------------------------

void PKStoryDocument::Serialize(KxArchive& ar) {
  if (ar.IsLoading()) {
    ReadStoryFile(ar);
  } else {
    WriteStoryFile(ar);
  }
}

// The order and types of the items are the file format and must match ReadStoryFile. The entry
// count goes into the first section, so the reader knows the number of records before it reaches
// the section that holds them.
void PKStoryDocument::WriteStoryFile(KxArchive& ar) {
  WriteVersionInfo(ar);
  ar.BeginSection();
  ar << m_title << int(m_storyNumber) << m_author << m_subtitle << int(m_pageCount) << int(GetEntryCount())
     << int(m_readingDirection) << int(m_firstPageSide) << int(m_submissionView);
  const PKStoryNumbering& n = m_numbering;
  ar << static_cast<unsigned int>(n.titlePosition) << static_cast<unsigned int>(n.authorPosition)
     << static_cast<unsigned int>(n.sequencePosition) << int(n.nombreOn) << static_cast<unsigned int>(n.nombrePosition)
     << n.nombreFontSize << n.nombreFont << n.nombrePrefix << n.nombreSuffix << int(n.startNumber)
     << int(n.renumberOnChange) << int(n.applyToAllPages) << static_cast<unsigned int>(n.applyScope);
  ar.EndSection();
  m_pageInfo.Write(ar);
  ar.BeginSection();
  for (PKStoryLayer* e : m_entries) e->Write(ar);
  ar.EndSection();
}

void PKStoryDocument::ReadStoryFile(KxArchive& ar) {
  ReadVersionInfo(ar);

  // Everything is read into locals first, so a damaged file changes nothing.
  KxString title, author, subtitle;
  int storyNumber = 0, pageCount = 0, entryCount = 0, direction = 1, side = 0, submission = 0;
  PKStoryNumbering numbering;

  uint32_t end = BeginCheckedSection(ar);
  ar >> title >> storyNumber >> author >> subtitle >> pageCount >> entryCount >> direction >> side >> submission;
  CheckInside(ar, end);
  // Files of the earlier layout end here and keep the values above.
  if (ar.GetRemainingSectionSize() > 0) {
    PKStoryNumbering& n = numbering;
    ar >> n.titlePosition >> n.authorPosition >> n.sequencePosition >> n.nombreOn >> n.nombrePosition >>
        n.nombreFontSize >> n.nombreFont >> n.nombrePrefix >> n.nombreSuffix >> n.startNumber >> n.renumberOnChange >>
        n.applyToAllPages >> n.applyScope;
    CheckInside(ar, end);
  }
  ar.EndSection();
  // A spread entry stands for two pages, so the page count may reach twice the entry limit.
  if (pageCount < 0 || pageCount > 2 * kMaxEntries) BadFile();
  const double fontSize = numbering.nombreFontSize;
  // Refuses zero, negative, infinite and not-a-number sizes as well as those above the limit.
  if (!std::isfinite(fontSize) || !(fontSize > 0.0) || fontSize > kMaxFontSize) BadFile();

  // Reading into a copy leaves m_pageInfo untouched if a later check fails.
  PKPageInfo pageInfo(m_pageInfo);
  pageInfo.Read(ar);

  KxFilePath folder;
  GetStoryFolder(folder);
  // The unique pointers free the entries read so far when a later record is refused.
  std::vector<std::unique_ptr<PKStoryLayer>> entries;
  end = BeginCheckedSection(ar);
  // The count is checked against the bytes left before memory is reserved for it. The smallest
  // record takes 18 bytes, so 100 bytes can hold 5 entries and a count of 6 is refused.
  if (entryCount < 0 || entryCount > kMaxEntries || uint32_t(entryCount) > (end - ar.GetPosition()) / kMinEntryRecord)
    BadFile();
  entries.reserve(size_t(entryCount));
  for (int i = 0; i < entryCount; ++i) {
    entries.push_back(std::make_unique<PKStoryLayer>(folder, 0));
    entries.back()->Read(ar);
    CheckInside(ar, end);
  }
  ar.EndSection();

  // Extra entries belong to submission view only, and two entries never share
  // a page folder (deleting one would take the other's page with it).
  for (size_t i = 0; i < entries.size(); ++i) {
    const PKStoryLayer& e = *entries[i];
    if (e.IsExtra()) {
      if (!submission) BadFile();
      continue;
    }
    const KxString& name = e.GetStoredFolderName();
    // Entries without a stored folder name are not compared, so several of them may exist.
    if (name.IsEmpty()) continue;
    for (size_t j = 0; j < i; ++j) {
      // Case is ignored, because on some file systems two names that differ only in case are the
      // same folder.
      if (!entries[j]->IsExtra() && entries[j]->GetStoredFolderName().CompareNoCase(name) == 0) BadFile();
    }
  }

  // The old entries are given up only here, after the last check of the file's contents.
  DeleteAllEntries();
  for (auto& e : entries) m_entries.push_back(e.release());
  m_title = title;
  m_storyNumber = storyNumber;
  m_author = author;
  m_subtitle = subtitle;
  m_pageCount = pageCount;
  m_readingDirection = direction;
  m_firstPageSide = side;
  m_submissionView = submission ? 1 : 0;
  m_numbering = numbering;
  m_pageInfo = pageInfo;
  if (!m_skipThumbnails) StartThumbnails();
}

// Loads the thumbnails one by one under a progress bar before it returns, while StartThumbnails
// hands the work to the loader.
void PKStoryDocument::LoadThumbnails() {
  KxString text;
  LoadDocumentString(text, kStringLoadingThumbnails);
  KxProgressBar bar(GetEntryCount(), text.GetStr());
  for (PKStoryLayer* e : m_entries) {
    bar.Step();
    try {
      e->GetThumbnail();
    } catch (const KxException&) {
      // A damaged thumbnail only leaves its page without a picture.
    }
  }
}

namespace {

// The path text ties a loader result to its entry. A null or extra entry gives an empty key, which
// stands for no thumbnail.
std::string ThumbnailKey(PKStoryLayer* e) {
  KxFilePath path;
  if (e && !e->IsExtra()) e->GetThumbnailPath(path);
  return path.IsEmpty() ? std::string() : std::string(static_cast<const char*>(path));
}

}  // namespace

void PKStoryDocument::StartThumbnails() {
  // The previous loader goes first, so results for an older list of entries are not mixed with the
  // new jobs.
  m_thumbnailLoader.reset();
  m_thumbnailTimes.clear();
  std::vector<std::pair<std::string, std::string>> jobs;
  for (PKStoryLayer* e : m_entries) {
    const std::string key = ThumbnailKey(e);
    // Looking the key up in the time table keeps it to one job per path.
    if (key.empty() || e->IsThumbnailLoaded() || m_thumbnailTimes.count(key)) continue;
    KxFilePath path(key.c_str());
    if (!path.IsExistence()) continue;
    KxTime time;
    path.GetTime(time);
    // The file time is taken before decoding starts and goes to the entry along with the picture.
    // If the file changes meanwhile, the picture carries the earlier time.
    m_thumbnailTimes[key] = time;
    // The first string stays exactly as ThumbnailKey gives it, since results are matched on it;
    // the second is the path for the loader to use.
    jobs.emplace_back(key, pkAnsiToUtf8(key));
  }
  if (jobs.empty()) return;
  m_thumbnailLoader = std::make_unique<PKThumbnailLoader>(std::move(jobs));
  m_thumbnailLoader->Start();
}

// Hands over what has been decoded so far and answers how many pictures the entries accepted. It
// can be called again while the loader is busy, and the loader is dropped once it is not.
int PKStoryDocument::TakeDecodedThumbnails() {
  if (!m_thumbnailLoader) return 0;
  int taken = 0;
  for (PKThumbnailLoader::Result& r : m_thumbnailLoader->Take()) {
    const auto time = m_thumbnailTimes.find(r.key);
    if (!r.ok || time == m_thumbnailTimes.end()) continue;
    for (PKStoryLayer* e : m_entries) {
      // Keys are worked out afresh because the list may have changed since the start; a result
      // that no entry matches is dropped.
      if (ThumbnailKey(e) != r.key) continue;
      KxVOffscreen* image = nullptr;
      try {
        image = JpegPixelsToOffscreen(r.pixels, 8);
      } catch (const KxException&) {
        // No memory for the image: the entry reads its thumbnail when it is shown.
        break;
      }
      taken += e->TakeThumbnail(image, time->second);
      break;
    }
  }
  if (!m_thumbnailLoader->Busy()) m_thumbnailLoader.reset();
  m_thumbnailsTaken += taken;
  return taken;
}

int PKStoryDocument::IsLoadingThumbnails() const { return m_thumbnailLoader && m_thumbnailLoader->Busy() ? 1 : 0; }

int PKStoryDocument::IsThumbnailPending(PKStoryLayer* entry) const {
  if (!m_thumbnailLoader || !entry || entry->IsThumbnailLoaded()) return 0;
  const std::string key = ThumbnailKey(entry);
  return !key.empty() && m_thumbnailLoader->IsPending(key) ? 1 : 0;
}

void PKStoryDocument::PreferThumbnail(PKStoryLayer* entry) {
  if (m_thumbnailLoader && entry) m_thumbnailLoader->Prefer(ThumbnailKey(entry));
}

// ---- open and save -------------------------------------------------------------

int PKStoryDocument::OnOpenDocument(KxFilePath& path) {
  // Temporaries of a save that was cut short beside the story file.
  kxRemoveStaleTempFiles(kxResolveSaveTarget(path));
  int result = PKDocument::OnOpenDocument(path);
  // Recovery needs the entries and the document path, so it follows the reading of the story file.
  RecoverPageFolders();
  return result;
}

void PKStoryDocument::RecoverPageFolders() {
  KxFilePath folder;
  GetStoryFolder(folder);
  // Recovery renames folders and saves the story, so it is skipped where the folder or the
  // document is read-only.
  if (folder.IsEmpty() || !folder.IsExistence() || folder.GetReadOnly() || IsReadOnly()) return;
  const int changed = PKStoryLayer::RecoverFolders(m_entries, folder);
  bool temporary = false;
  for (PKStoryLayer* e : m_entries) {
    // Searching backwards from position 0 can match only at the start: _tmp12 counts as temporary,
    // a_tmp does not.
    if (!e->IsExtra() && std::string(e->GetStoredFolderName().GetStr()).rfind("_tmp", 0) == 0) temporary = true;
  }
  if (temporary) {
    // Finishes the interrupted renumbering; it saves the story itself.
    RenumberPageFolders();
  } else if (changed) {
    try {
      OnSaveDocument(nullptr);
    } catch (const KxException&) {
      // The entries in memory are right; the next save writes them.
      PushModify();
    }
  }
}

void PKStoryDocument::RenumberPageFolders() {
  KxFilePath folder;
  GetStoryFolder(folder);
  if (folder.IsEmpty() || !folder.IsExistence() || folder.GetReadOnly()) return;
  KxWaitCursor wait(1);
  // The callback lets the renumbering save the story file itself, so names on disk and names in
  // the file can be kept in step.
  PKStoryLayer::RenumberFolders(m_entries, folder, SaveStoryInPlace, this);
}

// Writes the story file alone and leaves retired entries waiting. It calls the base class
// directly, because this class's OnSaveDocument would lead back here.
int PKStoryDocument::SaveStoryFile() {
  KxWaitCursor wait(1);
  KxFilePath own;
  if (GetDocumentFilePath(own)) kxRemoveStaleTempFiles(kxResolveSaveTarget(own));
  return PKDocument::OnSaveDocument(nullptr) ? 1 : 0;
}

void PKStoryDocument::PointEntriesAt(const KxFilePath& folder) {
  for (PKStoryLayer* e : m_entries) {
    if (!e->IsExtra()) e->SetStoryFolder(folder);
  }
}

// Null saves in place, a path means save as. Retired folders go only after the in-place save
// succeeded, since until then the file on disk still names them. Save as answers 0 after an alert
// while a page is open; its other failures are thrown.
int PKStoryDocument::OnSaveDocument(KxFilePath* newPath) {
  if (!newPath) {
    const int saved = SaveStoryFile();
    if (saved) RemoveRetiredFolders();
    return saved;
  }
  if (IsAnyPageOpen()) {
    pkGetStoryHost()->Alert(kAlertPageOpen);
    return 0;
  }
  KxWaitCursor wait(1);
  KxFilePath oldFolder;
  GetStoryFolder(oldFolder);
  SaveAsIntoFolder(*newPath, oldFolder);
  return 1;
}

void PKStoryDocument::SaveAsIntoFolder(KxFilePath& path, const KxFilePath& oldFolder) {
  KxFilePath newFolder;
  path.GetFolderPath(newFolder);
  const bool copySave = IsCopySave();
  // Must be asked before the folder is created: the answer decides whether a failure removes the
  // whole folder or just the page folders listed in made.
  const bool createdFolder = !newFolder.IsExistence();
  // What this save made, so that a failure removes exactly that.
  std::vector<KxFilePath> made;
  try {
    if (createdFolder) newFolder.CreateFolder();
    if (m_versionChosen && GetSerializeVersion() == kOlderPageVersion) {
      // The older format writes new page files, so the target must not be the folder that holds
      // the originals.
      if (newFolder == oldFolder) kxThrowError(KXERR_FILE_EXISTS);
      SavePagesInOlderFormat(newFolder, made);
    } else if (!oldFolder.IsEmpty() && newFolder != oldFolder && oldFolder.IsExistence()) {
      KxFindFile find;
      std::vector<KxFilePath> sources;
      // The list of sources is completed and the search closed before the first copy, so the
      // search does not meet folders that the copying creates.
      for (bool more = find.First(oldFolder); more; more = find.Next()) {
        // Loose files are passed over; only folders are copied, and the story file is written
        // separately below.
        if (!find.IsFolder() || find.IsParentFolder()) continue;
        const KxFilePath& source = find.GetFilePath();
        // Never copy a folder into itself (the new story inside the old one).
        if (IsInside(newFolder, source)) continue;
        sources.push_back(source);
      }
      find.Close();
      for (const KxFilePath& source : sources) {
        KxString name;
        source.GetFileName(name);
        KxFilePath target(newFolder);
        target += name;
        // An existing folder of that name is not ours to merge into or remove.
        if (target.IsExistence()) kxThrowError(KXERR_FILE_EXISTS);
        KxFilePath::CopyFolder(newFolder, source, 1);
        made.push_back(target);
      }
    }
    PointEntriesAt(newFolder);
    PKDocument::OnSaveDocument(&path);
  } catch (...) {
    // The entries return to the old folder before the new one is cleared. Save mode and version
    // choice are reset as well, so the next save does not inherit them, and the error then goes on
    // to the caller.
    PointEntriesAt(oldFolder);
    if (createdFolder) {
      newFolder.Delete(0);
    } else {
      for (KxFilePath& folder : made) folder.Delete(0);
    }
    SetSaveMode(0);
    ClearSerializeVersion();
    throw;
  }
  // After a copy save the open story goes on with its original folders, while the copy stays on
  // its own.
  if (copySave) PointEntriesAt(oldFolder);
}

int PKStoryDocument::FileSaveDialog(KxFilePath& path, int saveAs) {
  PKStoryHost* host = pkGetStoryHost();
  PKStorySaveChoice choice;
  LoadDocumentString(choice.name, kStringDefaultStoryName);
  host->GetFolderPath(choice.location, 1);
  KxFilePath probe(choice.location);
  probe += choice.name;
  // A name already taken in the chosen location is replaced by the next free numbered one before
  // the dialog shows it.
  if (!choice.name.IsEmpty() && probe.IsExistence()) {
    KxFilePath free;
    free.GetSequencialFilePath(choice.location, 2, nullptr, choice.name.GetStr());
    free.GetFileName(choice.name);
  }
  choice.saveAs = saveAs ? 1 : 0;
  choice.resolution = m_pageInfo.GetBaseResolution();
  if (saveAs) choice.copy = host->GetSaveAsCopyChoice();
  const int result = host->RunSaveDialog(choice);
  // Leaving here keeps the stored folder, the copy choice and the save mode as they were.
  if (result != PKStoryHost::kIdOk) return result;
  // The name becomes a folder and a file inside the chosen location.
  if (!KxFilePath::IsSingleComponent(choice.name.GetStr()) || choice.location.IsEmpty())
    kxThrowError(KXERR_INVALID_PARAMETER);
  if (saveAs) host->SetSaveAsCopyChoice(choice.copy);
  host->SetFolderPath(choice.location, 1);
  // The name is used twice, as folder and as file: location /docs and name Tale give
  // /docs/Tale/Tale.qst.
  path = choice.location;
  path += choice.name;
  KxString file(choice.name);
  file += ".qst";
  path += file;
  if (saveAs) {
    if (choice.copy) {
      SetSaveMode(kCopySave);
      // The older page format can be chosen for a copy only; a plain save as ignores it.
      if (choice.olderFormat) SetSerializeVersion(kOlderPageVersion);
    } else {
      SetSaveMode(kSaveAs);
    }
  }
  return PKStoryHost::kIdOk;
}

// ---- new story -----------------------------------------------------------------

int PKStoryDocument::OnNewDocument() {
  PKStoryHost* host = pkGetStoryHost();
  PKNewStoryInfo info;
  host->GetStoryDefaults(info);
  host->GetDefaultPageInfo(info.pageInfo);
  host->GetFolderPath(info.location, 3);
  // Kept so that a numbered suggestion does not become the new default name.
  const KxString defaultsName = info.saveName;
  KxString suggestion;
  KxFilePath probe(info.location);
  probe += info.saveName;
  if (!info.saveName.IsEmpty() && probe.IsExistence()) {
    KxFilePath free;
    free.GetSequencialFilePath(info.location, 2, nullptr, info.saveName.GetStr());
    free.GetFileName(suggestion);
    info.saveName = suggestion;
  }
  if (host->RunNewStoryDialog(info) != PKStoryHost::kIdOk) return Cancelled();
  // The dialog keeps these in range; what it hands back is still checked
  // because the name becomes a folder and the count a number of folders.
  if (!KxFilePath::IsSingleComponent(info.saveName.GetStr()) || info.location.IsEmpty() || info.pageCount < 1 ||
      info.pageCount > 99)
    kxThrowError(KXERR_INVALID_PARAMETER);

  const KxString typed = info.saveName;
  // If the default is Tale and the suggestion Tale2 is accepted unchanged, the defaults are stored
  // with Tale, so numbers do not pile up from story to story. The typed name is put back right
  // after for the folder and file.
  if (!suggestion.IsEmpty() && typed == suggestion) info.saveName = defaultsName;
  host->SetStoryDefaults(info);
  info.saveName = typed;

  TakeInfoRecord(info);
  m_readingDirection = info.readingDirection;
  m_firstPageSide = info.firstPageSide;
  m_pageCount = info.pageCount;
  m_pageInfo = info.pageInfo;
  host->SetDefaultPageInfo(info.pageInfo);
  host->SetFolderPath(info.location, 3);

  KxFilePath folder(info.location);
  folder += typed;
  // This test stands outside the try block, whose cleanup deletes the folder: a folder that was
  // there before must never reach that cleanup.
  if (folder.IsExistence()) kxThrowError(KXERR_FILE_EXISTS);
  folder.CreateFolder();
  KxFilePath path(folder);
  KxString file(typed);
  file += ".qst";
  path += file;
  SetDocumentFilePath(path);
  try {
    KxWaitCursor wait(1);
    DeleteAllEntries();
    for (int i = 0; i < info.pageCount; ++i) {
      auto entry = std::make_unique<PKStoryLayer>(folder, 1);
      m_entries.push_back(entry.release());
      if (!info.templateFolder.IsEmpty()) m_entries.back()->CopyPageFrom(info.templateFolder);
    }
    // Combining shortens the entry list, so the index is looked up again for each side. The second
    // side of a finished spread leads to an entry that is no longer single and is skipped.
    if (info.pageStructure == 0) {
      for (int side = 0; side < m_pageCount; ++side) {
        const int index = GetPageIndexBySide(side);
        if (index >= 0 && m_entries[size_t(index)]->IsSingle()) CombinePages(index, 0);
      }
    }
    OnSaveDocument(nullptr);
  } catch (...) {
    // Nothing of the story stays behind: it was made here and now.
    DeleteAllEntries();
    folder.Delete(0);
    SetDocumentFilePath(KxFilePath());
    throw;
  }
  // Runs after the save and outside the try block, so an error here does not delete the story just
  // written.
  RenumberPageFolders();
  StartThumbnails();
  host->AddRecentFile(path);
  return 1;
}

// ---- combining -----------------------------------------------------------------

int PKStoryDocument::CombinePages(int index, int interactive) {
  // Answers 0 when no spread can be made: the entry is missing, extra or already a spread, or its
  // partner is, or the user declines. Answers 1 once the spread has replaced both pages.
  PKStoryLayer* entry = GetEntry(index);
  if (!entry || entry->IsExtra() || !entry->IsSingle()) return 0;
  const int total = GetTotalPageCount();
  const int count = GetEntryCount();
  const int d = CountPageSides(index, 1);
  const bool last = index == count - 1;
  int partner;
  // Sides count from 0. If direction and first side are equal, the pairs are 0-1, 2-3 and so on;
  // otherwise side 0 stands alone and the pairs are 1-2, 3-4. Side 3 thus joins side 2 in the
  // first case and side 4 in the second.
  if (m_readingDirection == m_firstPageSide) {
    // Of 5 pages the last is side 4, whose partner 5 does not exist.
    if (total % 2 == 1 && last) return 0;
    partner = d % 2 == 0 ? d + 1 : d - 1;
  } else {
    // Here the first page has no partner, nor has the last of an even total: of 6 pages, side 5
    // would need side 6.
    if (index == 0 || (total % 2 == 0 && last)) return 0;
    partner = d % 2 == 1 ? d + 1 : d - 1;
  }
  const int partnerIndex = GetPageIndexBySide(partner);
  PKStoryLayer* other = GetEntry(partnerIndex);
  if (!other || other == entry || other->IsExtra() || !other->IsSingle()) return 0;

  const int smaller = std::min(d, partner);
  const int larger = std::max(d, partner);
  if (interactive) {
    // Sides count from 0, but the question shows page numbers from 1.
    const std::string a = std::to_string(smaller + 1);
    const std::string b = std::to_string(larger + 1);
    if (pkGetStoryHost()->Alert(kAlertCombineAsk, a.c_str(), b.c_str()) != PKStoryHost::kIdYes) return 0;
  }
  // The reading direction decides which page becomes the left half.
  const int leftSide = m_readingDirection == 1 ? larger : smaller;
  // With sides 2 and 3, reading right to left puts side 3 on the left, reading left to right side
  // 2.
  PKStoryLayer* left = leftSide == d ? entry : other;
  PKStoryLayer* right = left == entry ? other : entry;

  KxWaitCursor wait(1);
  KxFilePath folder;
  GetStoryFolder(folder);
  auto spread = std::make_unique<PKStoryLayer>(folder, 1);
  spread->SetSingle(0);
  try {
    // Two pages without files give a spread without a file; one file is enough to build the spread
    // page.
    if (left->HasPageFile() || right->HasPageFile()) {
      KxFilePath leftFile, rightFile, target, targetFolder;
      left->FindPageFile(leftFile);
      right->FindPageFile(rightFile);
      spread->GetFolderPath(targetFolder);
      target = targetFolder;
      target += "page.qpg";
      CombinePageFilesInto(leftFile, rightFile, target, m_pageInfo);
    }
  } catch (...) {
    // Removes what was made for the spread on disk; both original pages are still in the list at
    // this point.
    spread->DeletePage(0);
    throw;
  }
  // Taken before the pages leave the list. The partners are neighbours, so after entries 4 and 5
  // are gone, index 4 is the place where the spread belongs.
  const int at = std::min(index, partnerIndex);
  // Retired instead of deleted, because the story file on disk names both folders until the next
  // save in place.
  RetireEntry(entry, 0);
  RetireEntry(other, 0);
  InsertEntry(at, spread.release());
  return 1;
}

}  // namespace PKTOOL
