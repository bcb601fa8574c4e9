// One entry of a story: a page or a two-page spread kept in its own page folder
// inside the story folder, or an extra entry standing for a blank page of the
// printed book (no folder, no files). Names read from the story file are single
// path components, so every file operation stays inside the story folder.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxTime.h"

class KxArchive;
class KxVOffscreen;

namespace PKTOOL {

class PKPageInfo;
class PKPageWindowBase;

class PKStoryLayer {
 public:
  PKStoryLayer();  // an extra entry
  // A real entry of the story folder; create non-zero makes its page folder now.
  PKStoryLayer(const KxFilePath& storyFolder, int create);
  virtual ~PKStoryLayer();
  PKStoryLayer(const PKStoryLayer&) = delete;
  PKStoryLayer& operator=(const PKStoryLayer&) = delete;

  // One archive section; a section that does not fit its items or a folder
  // name that is not a single path component is refused (0x2001000B) and
  // nothing changes. An extra entry keeps no folder name.
  void Serialize(KxArchive& ar);
  void Write(KxArchive& ar) const;
  void Read(KxArchive& ar);

  int IsExtra() const { return m_extra; }
  int IsSingle() const { return m_single; }
  void SetSingle(int single) { m_single = single; }
  int IsSelected() const { return m_selected; }
  void SetSelected(int selected) { m_selected = selected; }
  int GetSavedPosition() const { return m_savedPosition; }
  void SetSavedPosition(int position) { m_savedPosition = position; }
  const KxString& GetMemo() const { return m_memo; }
  void SetMemo(const KxString& memo) { m_memo = memo; }
  const KxString& GetSubmissionMemo() const { return m_submissionMemo; }
  void SetSubmissionMemo(const KxString& memo) { m_submissionMemo = memo; }
  const KxFilePath& GetStoryFolder() const { return m_storyFolder; }
  void SetStoryFolder(const KxFilePath& folder) { m_storyFolder = folder; }

  // Names the folder with the first free "page" + 4 digits when it has none.
  void GetFolderName(KxString& name);
  // Refuses (0x20010008) a name that is not a single path component.
  void SetFolderName(const KxString& name);
  const KxString& GetStoredFolderName() const { return m_folderName; }
  void GetFolderPath(KxFilePath& path);
  // The first "*.qpg" not beginning with "."; else folder + "page.qpg".
  void FindPageFile(KxFilePath& path);
  void GetThumbnailPath(KxFilePath& path);
  int HasPageFile();
  // The 8-bit thumbnail, re-read only when the file's time changed; the entry owns it.
  KxVOffscreen* GetThumbnail();
  // Whether a thumbnail image is held (read or handed over), without reading one.
  int IsThumbnailLoaded() const { return m_thumbnail ? 1 : 0; }
  // Takes over `image`, decoded elsewhere from the thumbnail file of modification time
  // `time`, when the file still has that time and the entry holds no thumbnail of it; else
  // deletes it. 1 when taken.
  int TakeThumbnail(KxVOffscreen* image, const KxTime& time);
  void CreateFolder();
  // Whether a document window shows the page file (never for an extra entry).
  int IsOpen();
  // The first page window that shows the page file; null for an extra entry.
  PKPageWindowBase* FindOpenWindow();
  // Copies the entries of a page folder (not hidden ones) into this page
  // folder; a copied page file of an older version is saved again in the
  // current one.
  void CopyPageFrom(const KxFilePath& sourceFolder);
  // Makes the page file when it is missing: a new page of the story's page
  // information with this entry's single or spread layout. 1 when made.
  int CreatePageFile(const PKPageInfo& info);
  // Opens the page in a window (making its page file first); non-zero when opened.
  int OpenPage(const PKPageInfo& info, int readOnly);
  // Closes the page's windows and removes its folder. mode 0: for good; 1: a
  // copy is kept as a material first (into the trash when that fails, so the
  // page is never lost); 2: into the user's trash. Extra entries: nothing.
  void DeletePage(int mode);
  // A new, empty, freshly named folder in place of the old one (modes as DeletePage).
  void ClearPage(int mode);

  // Gives the page folders of the real entries the names of their page numbers
  // ("page0001", "page0002-0003"), through "_tmp" names so that no two folders
  // collide. saveStory is called once the entries name the temporary folders
  // and again once they name the final ones, so that a story left by a crash
  // can be put back with RecoverFolders. Answers 1 when something was renamed.
  // A failed rename puts every folder back and answers 0.
  static int RenumberFolders(std::vector<PKStoryLayer*>& entries, const KxFilePath& storyFolder,
                             void (*saveStory)(void* context), void* context);
  // Puts back what an interrupted renumbering left: entries whose folder is missing
  // take their "_tmp" or final folder again. Answers 1 when an entry was changed.
  static int RecoverFolders(std::vector<PKStoryLayer*>& entries, const KxFilePath& storyFolder);

 private:
  void DeleteThumbnail();
  void RemoveFolder(const KxFilePath& folder, int mode);
  void ConvertCopiedPage();

  int32_t m_extra = 1;
  KxFilePath m_storyFolder;
  KxString m_memo;
  KxString m_submissionMemo;
  KxString m_folderName;
  int32_t m_single = 1;
  int32_t m_selected = 0;
  KxVOffscreen* m_thumbnail = nullptr;
  KxTime m_thumbnailTime;
  int32_t m_savedPosition = 0;
};

}  // namespace PKTOOL
