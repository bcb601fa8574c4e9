// Converting a story of the older version: its header (information, reading
// direction, first-page side and page geometry) and one page record per page,
// each page file converted into a page folder of the new story. The older
// files are untrusted: counts and sizes are checked, names stay inside the
// older story's folder.
#include <memory>
#include <string>

#include "KxArchiveFile.h"
#include "KxString.h"
#include "PKOlderFormat.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

constexpr double kOldResolution = 150.0;
// A page record: its length, two words, four empty names.
constexpr uint32_t kMinPageRecord = 4 + 8 + 4;

}  // namespace

// The header is read into locals and checked before the story's fields are set; then the page
// records are converted in order. If a page fails, that entry's folder is removed and the error
// passed on, while entries already added stay in m_entries.
void PKStoryDocument::ConvertOlderStory(const KxFilePath& storyPath, const KxFilePath& olderStory,
                                        PKConvertProgress* progress) {
  KxFilePath folder, olderFolder;
  storyPath.GetFolderPath(folder);
  olderStory.GetFolderPath(olderFolder);
  // The story folder must exist first, since each entry creates its page folder inside it.
  if (!folder.IsExistence()) folder.CreateFolder();
  SetDocumentFilePath(storyPath);

  KxArchiveFile ar(KxArchive::kLittleEndian, older::kCacheSize);
  older::OpenForReading(ar, olderStory);
  const uint64_t version = older::ReadVersion(ar);
  const bool withBleed = version >= older::Version(1, 0, 2, 0);
  const uint32_t headerEnd = older::BeginBlock(ar);
  KxString title, author, subtitle;
  unsigned int storyNumber = 0, pageCount = 0;
  int unused = 0, startFlag = 0, direction = 0, sideFlag = 0;
  ar.ReadJMString(title);
  ar >> storyNumber;
  ar.ReadJMString(author);
  ar.ReadJMString(subtitle);
  // Values read into `unused` are discarded, but must be read to reach the fields behind them.
  ar >> unused >> startFlag >> direction >> sideFlag;
  const KxLength pageWidth = older::ReadLength(ar);
  const KxLength pageHeight = older::ReadLength(ar);
  ar >> unused >> unused >> unused >> pageCount;
  const KxLength finishWidth = older::ReadLength(ar);
  const KxLength finishHeight = older::ReadLength(ar);
  const KxLength frameWidth = older::ReadLength(ar);
  const KxLength frameHeight = older::ReadLength(ar);
  ar >> unused;
  older::ReadLength(ar);
  KxLength bleed(3.0, KxLength::kUnitMillimeter, kOldResolution);
  if (withBleed) {
    bleed = older::ReadLength(ar);
    ar >> unused;
  }
  older::EndBlock(ar, headerEnd);
  // The page limit is twice the entry limit because a spread takes two records but makes one
  // entry. Dividing the remaining bytes by the smallest record also bounds the count: 160 bytes
  // left allow at most 10 pages.
  if (storyNumber > 0x7FFFFFFFu || pageCount > uint32_t(2 * kMaxEntries) ||
      pageCount > (ar.GetLength() - ar.GetPosition()) / kMinPageRecord)
    kxThrowError(KXERR_FILE_FORMAT);

  m_title = title;
  m_storyNumber = int32_t(storyNumber);
  m_author = author;
  m_subtitle = subtitle;
  m_readingDirection = direction == 0 ? 1 : 0;
  // A startFlag of 1 gives 0 whatever sideFlag says; otherwise only a sideFlag of 1 gives 1.
  m_firstPageSide = startFlag == 1 ? 0 : (sideFlag == 1 ? 1 : 0);
  m_pageCount = int32_t(pageCount);

  PKPageInfo info(m_pageInfo);
  info.SetPageWidth(pageWidth);
  info.SetPageHeight(pageHeight);
  info.SetSpread(1, 1);
  const int64_t b = older::CheckedPixels(bleed.GetAsPixel(kOldResolution));
  auto px = [](int64_t v) { return KxLength(double(older::CheckedPixels(v)), KxLength::kUnitPixel, kOldResolution); };
  // The bleed is taken off both sides: with b = 18, a width of 1000 pixels becomes 964. The
  // subtraction runs in 64 bits before CheckedPixels sees the result.
  info.SetFinishSize(px(int64_t(finishWidth.GetAsPixel(kOldResolution)) - 2 * b),
                     px(int64_t(finishHeight.GetAsPixel(kOldResolution)) - 2 * b));
  info.SetFrameSize(frameWidth, frameHeight);
  info.SetBleed(bleed);
  info.SnapStandardSizes();
  m_pageInfo = info;

  if (progress) progress->Start(int(pageCount));
  // With four records of which the second is a spread, the third is skipped and three entries
  // result.
  bool skipNext = false;
  for (uint32_t i = 0; i < pageCount; ++i) {
    if (progress) progress->Step();
    const uint32_t end = older::BeginBlock(ar);
    if (skipNext) {
      // The record of a spread's second page.
      older::EndBlock(ar, end);
      skipNext = false;
      continue;
    }
    ar >> unused >> unused;
    KxString memo;
    ar.ReadJMString(memo);
    const KxFilePath pageFile = older::ReadFileName(ar, olderFolder);
    older::EndBlock(ar, end);
    // Each line-break character becomes one space, so "\r\n" leaves two.
    std::string oneLine(memo.GetStr());
    for (char& c : oneLine) {
      if (c == '\r' || c == '\n') c = ' ';
    }

    // Creating the folder at once takes its name on disk before the next entry looks for a free
    // one.
    auto entry = std::make_unique<PKStoryLayer>(folder, 1);
    try {
      entry->SetMemo(KxString(oneLine.c_str()));
      // Without a page file the entry is still kept, as a single page with an empty folder.
      if (!pageFile.IsEmpty() && pageFile.IsExistence()) {
        auto page = std::make_unique<PKPageDocument>();
        page->ImportOlderPageFile(pageFile, progress);
        const bool spread = page->GetPageInfo()->IsSpread();
        entry->SetSingle(spread ? 0 : 1);
        KxFilePath pageFolder;
        entry->GetFolderPath(pageFolder);
        KxFilePath target(pageFolder);
        target += "page.qpg";
        // The path has to be set first, as the save below is given none.
        page->SetDocumentFilePath(target);
        page->OnSaveDocument(nullptr);
        skipNext = spread;
      }
    } catch (...) {
      entry->DeletePage(0);
      throw;
    }
    // Ownership passes to m_entries.
    m_entries.push_back(entry.release());
  }
  ar.FileClose();
}

}  // namespace PKTOOL
