/*
 * Keeps a story entry's state in step with its page folder on disk. Paths build on one another:
 * GetFolderPath joins the story folder and the folder name, FindPageFile looks inside that folder,
 * and GetThumbnailPath starts from the page file. Asking for a path can itself give an unnamed
 * entry a name, so even a query such as HasPageFile may change the entry. Renumbering and recovery
 * derive their names from the same plan, computed from the order of the entries, so that an
 * interrupted run can be matched up again.
 */
#include "PKStoryLayer.h"

#include <cstdio>
#include <string>

#include "KxArchive.h"
#include "KxException.h"
#include "KxFindFile.h"
#include "KxVOffscreen.h"
#include "PKJpegImage.h"
#include "PKPageInfo.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKStoryHost.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

KxFilePath Join(const KxFilePath& folder, const char* name) {
  KxFilePath path(folder);
  path += name;
  return path;
}

// "0007" for a single page, "0002-0003" for a spread starting at page a.
std::string NumberText(int a, bool single) {
  char text[32];
  if (single) {
    std::snprintf(text, sizeof text, "%04d", a);
  } else {
    std::snprintf(text, sizeof text, "%04d-%04d", a, a + 1);
  }
  return text;
}

// rfind with position 0 can match only at the very start, so the rest of the text is not searched.
bool StartsWith(const char* text, const char* prefix) {
  return std::string(text).rfind(prefix, 0) == 0;
}

struct Plan {
  PKStoryLayer* entry;
  KxString oldName;
  std::string target;
  std::string temp;
};

// Page numbers come from position alone: single, spread, single gives "0001", "0002-0003", "0004".
// Extra entries are skipped and use up no number. An entry without a folder name receives one here
// through GetFolderName.
std::vector<Plan> MakePlan(std::vector<PKStoryLayer*>& entries) {
  std::vector<Plan> plan;
  int a = 1;
  for (PKStoryLayer* e : entries) {
    if (e->IsExtra()) continue;
    const bool single = e->IsSingle() != 0;
    const std::string number = NumberText(a, single);
    a += single ? 1 : 2;
    KxString name;
    e->GetFolderName(name);
    plan.push_back({e, name, "page" + number, "_tmp" + number});
  }
  return plan;
}

}  // namespace

PKStoryLayer::PKStoryLayer() = default;

// m_extra must be 0 before the body runs, because its default is 1 and CreateFolder does nothing
// for an extra entry.
PKStoryLayer::PKStoryLayer(const KxFilePath& storyFolder, int create) : m_extra(0), m_storyFolder(storyFolder) {
  if (create) CreateFolder();
}

PKStoryLayer::~PKStoryLayer() { DeleteThumbnail(); }

void PKStoryLayer::DeleteThumbnail() {
  if (m_thumbnail) KxVOffscreen::DeleteOffscreen(m_thumbnail);
  m_thumbnail = nullptr;
}

void PKStoryLayer::Serialize(KxArchive& ar) {
  if (ar.IsLoading()) {
    Read(ar);
  } else {
    Write(ar);
  }
}

void PKStoryLayer::Write(KxArchive& ar) const {
  ar.BeginSection();
  ar << int(m_extra) << m_folderName << m_memo << m_submissionMemo << int(m_single) << int(m_savedPosition);
  ar.EndSection();
}

// Everything is read into locals and assigned only after the last check, so a throw leaves the
// entry as it was.
void PKStoryLayer::Read(KxArchive& ar) {
  int extra = 0, single = 1, saved = 0;
  KxString name, memo, submission;
  ar.BeginSection();
  // The section must lie inside the stream and hold the items read from it.
  const uint32_t start = ar.GetPosition();
  const uint32_t size = ar.GetSectionSize();
  // Comparing size with the bytes left, instead of adding start and size, avoids unsigned
  // wrap-around with a huge size.
  if (start > ar.GetLength() || size > ar.GetLength() - start) kxThrowError(KXERR_FILE_FORMAT);
  ar >> extra >> name >> memo >> submission >> single;
  if (ar.GetPosition() - start > size) kxThrowError(KXERR_FILE_FORMAT);
  // The saved position is optional: a section that ends after the single flag leaves it 0.
  if (ar.GetRemainingSectionSize() >= 4) ar >> saved;
  ar.EndSection();
  // The folder name becomes a path inside the story folder: one component only.
  if (!name.IsEmpty() && !KxFilePath::IsSingleComponent(name.GetStr())) kxThrowError(KXERR_FILE_FORMAT);
  // An extra entry has no folder; one named in a file is not taken.
  if (extra) name.Empty();
  m_extra = extra ? 1 : 0;
  m_folderName = name;
  m_memo = memo;
  m_submissionMemo = submission;
  m_single = single ? 1 : 0;
  m_savedPosition = saved;
}

// The chosen name is stored, so later calls agree on it; the folder itself is made by CreateFolder
// or ClearPage.
void PKStoryLayer::GetFolderName(KxString& name) {
  if (m_folderName.IsEmpty()) {
    KxFilePath free;
    free.GetSequencialFilePath(m_storyFolder, 4, "", "page");
    free.GetFileName(m_folderName);
  }
  name = m_folderName;
}

void PKStoryLayer::SetFolderName(const KxString& name) {
  if (!name.IsEmpty() && !KxFilePath::IsSingleComponent(name.GetStr())) kxThrowError(KXERR_INVALID_PARAMETER);
  m_folderName = name;
}

void PKStoryLayer::GetFolderPath(KxFilePath& path) {
  // Without a story folder (a story never saved, an extra entry) there is no
  // page folder: an empty path, which no file operation acts on.
  if (m_storyFolder.IsEmpty()) {
    path.Empty();
    return;
  }
  KxString name;
  GetFolderName(name);
  path = Join(m_storyFolder, name.GetStr());
}

// The answer may be a file that does not exist yet, so callers that need the file test IsExistence
// themselves.
void PKStoryLayer::FindPageFile(KxFilePath& path) {
  KxFilePath folder;
  GetFolderPath(folder);
  if (folder.IsEmpty()) {
    path.Empty();
    return;
  }
  if (!FindPageFileInFolder(path, folder)) path = Join(folder, "page.qpg");
}

void PKStoryLayer::GetThumbnailPath(KxFilePath& path) {
  KxFilePath page;
  FindPageFile(page);
  if (page.IsEmpty()) {
    path.Empty();
    return;
  }
  // For "abc.qpg" the picture "abc.jpg" is preferred; "page.jpg" is the fallback, and it too may
  // not exist.
  page.ChangeExtension("jpg");
  if (page.IsExistence()) {
    path = page;
    return;
  }
  KxFilePath folder;
  GetFolderPath(folder);
  if (folder.IsEmpty()) {
    path.Empty();
    return;
  }
  path = Join(folder, "page.jpg");
}

int PKStoryLayer::HasPageFile() {
  if (m_extra) return 0;
  KxFilePath page;
  FindPageFile(page);
  return page.IsExistence() ? 1 : 0;
}

KxVOffscreen* PKStoryLayer::GetThumbnail() {
  if (m_extra) return nullptr;
  KxFilePath path;
  GetThumbnailPath(path);
  if (!path.IsExistence()) return nullptr;
  // The time is taken before decoding. If the file is rewritten meanwhile, the stored time is the
  // older one and the next call reads again.
  KxTime time;
  path.GetTime(time);
  if (m_thumbnail && time == m_thumbnailTime) return m_thumbnail;
  DeleteThumbnail();
  m_thumbnail = ReadJpegFileToOffscreen(path, 8);
  m_thumbnailTime = time;
  return m_thumbnail;
}

int PKStoryLayer::TakeThumbnail(KxVOffscreen* image, const KxTime& time) {
  KxFilePath path;
  if (!m_extra) GetThumbnailPath(path);
  KxTime now;
  // An extra entry leaves path empty and so never counts as current. The comma operator fills
  // `now` just before the comparison, and only when the file exists.
  const bool current = image && !path.IsEmpty() && path.IsExistence() && (path.GetTime(now), now == time);
  if (!current || (m_thumbnail && m_thumbnailTime == time)) {
    if (image) KxVOffscreen::DeleteOffscreen(image);
    return 0;
  }
  DeleteThumbnail();
  m_thumbnail = image;
  m_thumbnailTime = time;
  return 1;
}

void PKStoryLayer::CreateFolder() {
  if (m_extra) return;
  KxFilePath folder;
  GetFolderPath(folder);
  if (folder.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  if (!folder.IsExistence()) folder.CreateFolder();
}

int PKStoryLayer::IsOpen() {
  if (m_extra) return 0;
  KxFilePath page;
  FindPageFile(page);
  return pkGetStoryHost()->IsDocumentOpen(page) ? 1 : 0;
}

PKPageWindowBase* PKStoryLayer::FindOpenWindow() {
  if (m_extra) return nullptr;
  KxFilePath page;
  FindPageFile(page);
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w)) {
    KxFilePath shown;
    // Windows without a document, or whose document has no file path yet, are passed over.
    if (w->document && w->document->GetDocumentFilePath(shown) && shown == page) return w;
  }
  return nullptr;
}

void PKStoryLayer::CopyPageFrom(const KxFilePath& sourceFolder) {
  if (m_extra) return;
  CreateFolder();
  KxFilePath folder;
  GetFolderPath(folder);
  // The list is completed and the search closed before anything is copied, so copying cannot
  // disturb the enumeration.
  std::vector<KxFilePath> sources;
  KxFindFile find;
  for (bool more = find.First(sourceFolder); more; more = find.Next()) {
    if (find.IsParentFolder() || find.IsHidden()) continue;
    sources.push_back(find.GetFilePath());
  }
  find.Close();
  for (const KxFilePath& source : sources) KxFilePath::CopyFolder(folder, source, 0);
  ConvertCopiedPage();
}

void PKStoryLayer::RemoveFolder(const KxFilePath& folder, int mode) {
  if (!folder.IsExistence()) return;
  KxFilePath page;
  if (FindPageFileInFolder(page, folder)) {
    PKStoryHost* host = pkGetStoryHost();
    // Documents showing the page are closed before its folder is removed beneath them.
    host->CloseDocuments(page);
    // A page that could not be kept as a material goes to the trash instead.
    if (mode == 1 && !host->KeepPageAsMaterial(page)) mode = 2;
  }
  KxFilePath(folder).Delete(mode == 2 ? 1 : 0);
}

void PKStoryLayer::DeletePage(int mode) {
  if (m_extra) return;
  KxFilePath folder;
  GetFolderPath(folder);
  RemoveFolder(folder, mode);
}

void PKStoryLayer::ClearPage(int mode) {
  if (m_extra) return;
  if (m_storyFolder.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  KxFilePath old;
  GetFolderPath(old);
  // The new name is picked while the old folder still exists, so a search for a free name cannot
  // return the old one. Removing the old folder first could hand the same name out again.
  m_folderName.Empty();
  KxFilePath fresh;
  GetFolderPath(fresh);
  RemoveFolder(old, mode);
  if (!fresh.IsExistence()) fresh.CreateFolder();
  DeleteThumbnail();
}

int PKStoryLayer::RenumberFolders(std::vector<PKStoryLayer*>& entries, const KxFilePath& storyFolder,
                                  void (*saveStory)(void*), void* context) {
  if (!storyFolder.IsExistence() || storyFolder.GetReadOnly()) return 0;
  // Two passes are needed because names may be swapped. If "page0002" now comes first and
  // "page0001" second, a direct rename to "page0001" would hit the existing folder; instead they
  // become "_tmp0001" and "_tmp0002", and then "page0001" and "page0002".
  std::vector<Plan> plan = MakePlan(entries);
  bool same = true;
  for (const Plan& p : plan) same = same && std::string(p.oldName.GetStr()) == p.target;
  if (same) return 0;

  // Every rename done, so that a failure undoes exactly those, newest first.
  struct Done {
    KxFilePath now;
    KxString before;
  };
  std::vector<Done> done;
  bool savedTemp = false;
  try {
    for (const Plan& p : plan) {
      KxFilePath from = Join(storyFolder, p.oldName.GetStr());
      // An entry whose folder is missing on disk is not renamed there, but still takes the new
      // name below.
      if (!from.IsExistence()) continue;
      from.Rename(p.temp.c_str());
      done.push_back({from, p.oldName});
    }
    for (const Plan& p : plan) p.entry->SetFolderName(KxString(p.temp.c_str()));
    // Set before the call, because a saveStory that throws may already have written the temporary
    // names.
    savedTemp = true;
    if (saveStory) saveStory(context);
    for (const Plan& p : plan) {
      KxFilePath from = Join(storyFolder, p.temp.c_str());
      if (!from.IsExistence()) continue;
      from.Rename(p.target.c_str());
      done.push_back({from, KxString(p.temp.c_str())});
    }
    for (const Plan& p : plan) p.entry->SetFolderName(KxString(p.target.c_str()));
    if (saveStory) saveStory(context);
    return 1;
  } catch (...) {
    // A folder renamed twice has two records. Going backwards takes it from the final name to the
    // temporary one and then to the old one; forwards, the first step would not find it.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      try {
        if (it->now.IsExistence()) it->now.Rename(it->before.GetStr());
      } catch (...) {
        // Leave the rest to RecoverFolders at the next open.
      }
    }
    for (const Plan& p : plan) p.entry->SetFolderName(p.oldName);
    // If the failure came during the first pass, the story was not saved with temporary names and
    // needs no second save.
    if (savedTemp && saveStory) {
      try {
        saveStory(context);
      } catch (...) {
      }
    }
    return 0;
  }
}

int PKStoryLayer::RecoverFolders(std::vector<PKStoryLayer*>& entries, const KxFilePath& storyFolder) {
  int changed = 0;
  // The temporary names are worked out again from position, so the entries must be in the order
  // they had when the renumbering stopped.
  std::vector<Plan> plan = MakePlan(entries);
  for (const Plan& p : plan) {
    const char* name = p.oldName.GetStr();
    if (Join(storyFolder, name).IsExistence()) continue;
    if (StartsWith(name, "_tmp")) {
      // Stopped after the temporary names were saved: the folder may be final already.
      const std::string final = std::string("page") + (name + 4);
      if (Join(storyFolder, final.c_str()).IsExistence()) {
        p.entry->SetFolderName(KxString(final.c_str()));
        changed = 1;
      }
    } else {
      // Stopped before: the folder may wait under its temporary name.
      KxFilePath temp = Join(storyFolder, p.temp.c_str());
      if (temp.IsExistence()) {
        // Here the folder is renamed to suit the entry, whose own name stays; the result still
        // reports a change.
        temp.Rename(name);
        changed = 1;
      }
    }
  }
  return changed;
}

}  // namespace PKTOOL
