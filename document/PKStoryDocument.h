// A story: a book of pages kept as a story folder with one story file and one
// page folder per page entry. The document owns the story's information, its
// reading direction and first-page side, the page-number settings, the page
// geometry all its pages share and the ordered page entries.
//
// Invariant: the page count equals the sides of the real entries (a single
// page counts 1, a spread 2). Extra entries exist only in submission view.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KxTime.h"

#include "KxString.h"
#include "PKDocument.h"
#include "PKPageInfo.h"
#include "PKStoryNumbering.h"

class KxArchive;
class KxFilePath;

namespace PKTOOL {

struct PKOutputSettings;

class PKConvertProgress;
class PKPageDocument;
struct PKNewStoryInfo;
class PKStoryLayer;

class PKThumbnailLoader;

class PKStoryDocument : public PKDocument {
 public:
  static constexpr uint32_t kKind = 0x504B5354u;  // 'PKST'
  static constexpr uint16_t kVersion = 1024;
  static constexpr uint16_t kOlderPageVersion = 768;
  // Most entries a story file may hold (4-digit page folder names).
  static constexpr int kMaxEntries = 9999;

  PKStoryDocument();
  ~PKStoryDocument() override;
  PKStoryDocument(const PKStoryDocument&) = delete;
  PKStoryDocument& operator=(const PKStoryDocument&) = delete;

  // ---- Document slots ----
  // Makes a new story from the new-story dialog: 1 made, 0 cancelled.
  int OnNewDocument() override;
  // Opens the story file and puts back folders that an interrupted
  // renumbering left under temporary names.
  int OnOpenDocument(KxFilePath& path) override;
  // null: the story file in place; a path: the whole story into a new story
  // folder (all or nothing). 1 saved, 0 refused.
  int OnSaveDocument(KxFilePath* newPath) override;
  // IDOK (1) with path = location/name/name.qst, else the dialog's result.
  int FileSaveDialog(KxFilePath& path, int saveAs) override;
  void Serialize(KxArchive& ar) override;
  // Remembers that an older format was asked for explicitly (save as).
  void SetSerializeVersion(uint16_t v) override;
  void ClearSerializeVersion() override;
  // A damaged file throws (0x2001000B) and changes nothing.
  void ReadStoryFile(KxArchive& ar);
  void WriteStoryFile(KxArchive& ar);
  void LoadThumbnails();
  // The thumbnails decoded beside the user's work instead (PKThumbnailLoader): every entry's
  // whose file exists and is not held, in page order. Opening a story starts it.
  void StartThumbnails();
  // Hands the thumbnails decoded meanwhile to their entries (user-interface thread); the
  // number handed over. GetThumbnailCount changes with each one.
  int TakeDecodedThumbnails();
  int GetThumbnailCount() const { return m_thumbnailsTaken; }
  // Whether thumbnails are still being decoded or wait to be handed over.
  int IsLoadingThumbnails() const;
  // Whether the entry's thumbnail is still being decoded; PreferThumbnail decodes it next.
  int IsThumbnailPending(PKStoryLayer* entry) const;
  void PreferThumbnail(PKStoryLayer* entry);
  void DeleteAllEntries();
  // Names the page folders after their page numbers (see PKStoryLayer::RenumberFolders).
  void RenumberPageFolders();
  // Joins the single entry at index and its partner into one spread; 1 when done.
  // The two old page folders go once the story file naming the spread is saved.
  int CombinePages(int index, int interactive);

  // ---- Page management: 1 when the story changed, else 0 ----
  // Preconditions fail with their alerts and change nothing. Entries taken out
  // of the story keep their page folders until the story file without them is
  // saved, so an interruption never leaves the file naming a missing page.
  int InsertPages(int interactive);
  // count new pages at position (past the end: appended), each a copy of the
  // template folder when one is given.
  int InsertNewPages(int count, int position, const KxFilePath* templateFolder);
  int InsertPage(PKPageDocument* page);
  int ImportPageFile();
  // Copies the other story's selected pages before the entry of side (after
  // the last when side lies past it).
  int CopyPagesFrom(int side, PKStoryDocument* other);
  int DeletePages(int interactive);
  int ClearPages(int interactive);
  int CombineSelectedPage(int interactive);
  int SplitPage(int interactive);
  int RegisterPagesAsMaterial();

  // Fills this new, empty story from a story file of the older version and
  // converts its pages into page folders beside storyPath. Throws on a damaged
  // file; the caller removes the new story folder then.
  void ConvertOlderStory(const KxFilePath& storyPath, const KxFilePath& olderStory,
                         PKConvertProgress* progress = nullptr);

  // ---- Settings and page updates ----
  // The story-information dialog; with apply to all pages its scope decides
  // whether the pages' story texts are refilled, placed, or both. Marks the
  // story modified; 1 when confirmed.
  int EditStoryInfo();
  // The memo (the submission memo in submission view) of the first selected entry.
  int EditMemo();
  // New crop-mark geometry for the story and every page file; saves the story.
  int ChangeCropMarks();
  // Asks for a text file and writes the texts of every page with a page file
  // under a "<<nPage>>" heading per page number (a spread under both of its
  // numbers); 1 when written. Failures are shown, not passed on.
  int ExportText();
  // Web submission data: refused in submission view; asks for the output folder and
  // hands every page number to the frame-editor exchange. Answers the exchange's result,
  // 0 when refused or cancelled (a cancel during playback throws the user abort).
  int ExportForWeb();
  // Print-shop data: refused outside submission view; runs the print-shop dialog and
  // writes the print-order data, then removes its temporary page images. 1 when written;
  // failures are shown, not passed on.
  int ExportForPrintShop();
  // The output settings both submission exports start from (printShop 0: web).
  void FillSubmissionOutputSettings(PKOutputSettings& settings, int printShop) const;
  // Opens the first selected page and brings it up to date with the story.
  int OpenFirstPage();
  // Makes missing page files and updates every page before a whole-story export.
  void UpdateAllPages();
  // The frame offset (mirrored for a single right-hand page) and the story
  // texts of a page; 1 when the offset changed.
  int UpdatePageFromStory(PKPageDocument& page);
  // The story fields of the story-information dialog's record, both ways.
  void FillInfoRecord(PKNewStoryInfo& info) const;
  void TakeInfoRecord(const PKNewStoryInfo& info);

  // The folder of the story file (empty for a story not yet saved).
  void GetStoryFolder(KxFilePath& folder) const;

  // ---- Entries (owned) ----
  int GetEntryCount() const { return int(m_entries.size()); }
  PKStoryLayer* GetEntry(int index) const;
  const std::vector<PKStoryLayer*>& GetEntries() const { return m_entries; }
  // Takes ownership; index past the end appends.
  void InsertEntry(int index, PKStoryLayer* entry);
  // Gives ownership back to the caller.
  PKStoryLayer* DetachEntry(int index);

  // ---- Page sides and selection ----
  int GetPageSide(int pageNumber) const;
  int IsRightPage(int pageNumber) const;
  int HasFacingPage(int pageNumber) const;
  int GetPageIndexBySide(int side) const;
  PKStoryLayer* GetPage(int side) const;
  int CountPageSides(int entryCount, int skipExtras) const;
  int FindPageSideOf(int* side, const KxDocument* page, int skipExtras) const;
  int CountPages(int countingOnly) const;
  int CountExtraPages() const;
  int GetTotalPageCount() const;
  int HasSpread() const;
  int IsAnyPageOpen() const;
  // Whether every spread of the order starts on the first page of a facing
  // pair. moving: the order of a move, where extra entries count and
  // submission view with equal direction and side takes the other parity.
  int IsSpreadOrderValid(const std::vector<PKStoryLayer*>& order, int moving) const;

  int CountSelectedPages() const;
  int FirstSelectedPageIndex() const;
  PKStoryLayer* GetSelectedPage(int n) const;
  void SelectPage(int side, int value, int keepOthers);
  void ClickPage(int side);
  // Moves the selected entries before the entry of targetSide (after it when
  // the drag started before it); 1 when the order changed. Refuses a read-only
  // story, an open page and an order that breaks the spread rule (alerts).
  int MovePages(int targetSide, int startSide);
  // 1 switched; 0 refused, cancelled or already in that view.
  int SetSubmissionView(int on);

  // ---- Story information and settings ----
  const KxString& GetTitle() const { return m_title; }
  void SetTitle(const KxString& v) { m_title = v; }
  int GetStoryNumber() const { return m_storyNumber; }
  void SetStoryNumber(int v) { m_storyNumber = v; }
  const KxString& GetAuthor() const { return m_author; }
  void SetAuthor(const KxString& v) { m_author = v; }
  const KxString& GetSubtitle() const { return m_subtitle; }
  void SetSubtitle(const KxString& v) { m_subtitle = v; }
  int GetReadingDirection() const { return m_readingDirection; }
  void SetReadingDirection(int v) { m_readingDirection = v; }
  int GetFirstPageSide() const { return m_firstPageSide; }
  void SetFirstPageSide(int v) { m_firstPageSide = v; }
  int IsSubmissionView() const { return m_submissionView; }
  int GetPageCount() const { return m_pageCount; }
  void SetPageCount(int v) { m_pageCount = v; }
  // Where the pages show the title, author and sequence texts, and the page
  // numbers ("nombre").
  const PKStoryNumbering& GetNumbering() const { return m_numbering; }
  void SetNumbering(const PKStoryNumbering& v) { m_numbering = v; }
  const PKPageInfo& GetPageInfo() const { return m_pageInfo; }
  void SetPageInfo(const PKPageInfo& v) { m_pageInfo = v; }
  int GetSkipThumbnails() const { return m_skipThumbnails; }
  void SetSkipThumbnails(int v) { m_skipThumbnails = v; }

 private:
  // A cancelled dialog: 0, or the user abort while an action is played back.
  int Cancelled() const;
  void PointEntriesAt(const KxFilePath& folder);
  void SaveAsIntoFolder(KxFilePath& path, const KxFilePath& oldFolder);
  // Every page into its folder under newFolder at the older version; the
  // folders made are added to made.
  void SavePagesInOlderFormat(const KxFilePath& newFolder, std::vector<KxFilePath>& made);
  void RecoverPageFolders();
  // Takes the entry out of the story; its folder is removed (DeletePage mode)
  // after the next save in place.
  void RetireEntry(PKStoryLayer* entry, int mode);
  void RemoveRetiredFolders();
  // The story file in place, leaving retired folders alone; 1 when saved.
  int SaveStoryFile();
  // The shared preconditions; each answers 1 (after its alert) when it refuses.
  int RefuseReadOnly();
  int RefuseSubmissionView();
  int RefusePageLimit(int refused);
  int RefuseOpenPage();
  int RefuseLayout(const PKPageInfo& info);
  // Whether a spread appended after the current pages starts on a proper side.
  int CanAppendSpread() const;
  // A new real entry with its folder, appended at index, holding a copy of source.
  PKStoryLayer* AddCopiedEntry(int index, int single, const KxFilePath& sourceFolder);
  int PageBackupMode();

  KxString m_title;
  int32_t m_storyNumber = 0;
  KxString m_author;
  KxString m_subtitle;
  int32_t m_readingDirection = 1;
  int32_t m_firstPageSide = 0;
  int32_t m_submissionView = 0;
  int32_t m_pageCount = 1;
  PKStoryNumbering m_numbering;  // nombreOn 1 in a new story
  std::vector<PKStoryLayer*> m_entries;
  struct Retired {
    PKStoryLayer* entry;
    int mode;
  };
  std::vector<Retired> m_retired;
  PKPageInfo m_pageInfo;
  int32_t m_skipThumbnails = 0;
  int32_t m_versionChosen = 0;
  // The thumbnails being decoded, and each file's time when it was asked for (by path).
  std::unique_ptr<PKThumbnailLoader> m_thumbnailLoader;
  std::map<std::string, KxTime> m_thumbnailTimes;
  int32_t m_thumbnailsTaken = 0;
};

}  // namespace PKTOOL
