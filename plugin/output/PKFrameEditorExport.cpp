/*
 * Renders each page of the chosen range at three sizes, writes the images as files, then writes
 * two text files and offers to start a separate program. ExportForFrameEditor drives it: it loads
 * a page, draws it at each size into one of three kept images, and writes and releases them once a
 * set is complete. A pair of facing pages shares its images over two passes of the loop, so they
 * outlive a single page. The text files come after the loop because they need the final number of
 * sets. The Text functions only build strings, and the name helper numbers sets from 1.
 */
#include "PKFrameEditorExport.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <thread>

#include "KxException.h"
#include "KxFile.h"
#include "KxVOffscreen.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKLayerArray.h"
#include "PKOutputSupport.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKPrintOps.h"
#include "PKStoryDocument.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"
#include "win32/shell.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the started
// program gets the same environment as this one.
extern char** environ;

namespace PKTOOL {

namespace {

constexpr int kBeforeExport = 2026;
constexpr int kOnePage = 1515;
constexpr int kTimeLeft = 1516;
constexpr uint32_t kAlertCannotStartEditor = 0x800005F4u;  // string 1524
constexpr int kVersion = 1000;
constexpr int kSizes = 3;
// Hundredths of the image width per page: 932, 466 and 50 pixels.
constexpr int kWidthPerPage[kSizes] = {93200, 46600, 5000};
// Indexed by size like kWidthPerPage, so both arrays must keep the same order. These numbers only
// go into the file names.
constexpr int kNameNumber[kSizes] = {100, 50, 0};

HWND Owner() { return HWND(pkGetExportHost()->GetMainWindow()); }

// Each break character becomes one blank, so "A\r\nB" turns into A and B with two blanks between.
// Without this, a title with a line break would split its entry and its second half would read as
// a line of its own.
std::string OneLine(const std::string& text) {
  std::string out = text;
  std::replace(out.begin(), out.end(), '\r', ' ');
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// CREATE_ALWAYS replaces a file left by an earlier export, so a shorter new text leaves no old
// tail behind it.
void WriteTextFile(const KxFilePath& path, const std::string& text) {
  KxFile file;
  file.Create(path, 0, 0, KxFile::kWrite, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  file.Write(text.data(), uint32_t(text.size()));
  file.Close();
}

}  // namespace

std::string FrameEditorImageName(int n, int size, int twoPages) {
  char name[32];
  // Set 2 in medium size with two pages gives "P002_00050D". The clamp keeps the table index
  // valid: size 7 is treated as 2. A set number above 999 simply takes more digits, and the buffer
  // has room for any int.
  std::snprintf(name, sizeof name, "P%03d_%05d%c", n, kNameNumber[std::clamp(size, 0, kSizes - 1)],
                twoPages ? 'D' : 'S');
  return name;
}

std::string FrameEditorSettingText(const PKFrameEditorStory& s) {
  char line[64];
  std::string text = "[QuillpageExporterOutput]\r\n";
  std::snprintf(line, sizeof line, "Version = %04d\r\n", kVersion);
  text += line;
  text += "[StoryInformation]\r\n";
  std::snprintf(line, sizeof line, "NumberOfPages = %04d\r\n", s.pageCount);
  text += line;
  text += s.twoPageSets ? "PageStructure = 2\r\n" : "PageStructure = 1\r\n";
  // Both this flag and the first-page side are written as 1 for nonzero and 2 for zero, while
  // PageStructure is 2 when the flag is set.
  text += s.binding ? "EndingPosition = 1\r\n" : "EndingPosition = 2\r\n";
  text += s.firstPageSide ? "StartingPage = 1\r\n" : "StartingPage = 2\r\n";
  text += "Title = " + OneLine(s.title) + "\r\n";
  text += "Author = " + OneLine(s.author) + "\r\n";
  std::snprintf(line, sizeof line, "NumberOfImages = %04d", s.imageSets);
  text += line;
  return text;
}

std::string FrameEditorInputText(const KxFilePath& settingFile) {
  char line[64];
  std::string text = "[QuillpageFrameEditor]\r\n";
  std::snprintf(line, sizeof line, "Version = %04d\r\n", kVersion);
  text += line;
  text += "[FilePath]\r\n";
  text += "ReadFilePath = " + OneLine(settingFile.GetPathString().GetStr()) + "\r\n";
  return text;
}

KxFilePath FrameEditorInputFolder() {
  KxFilePath folder;
  char program[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
  // GetModuleFileNameA returns 0 on failure and fills the buffer when the path is too long. Both
  // cases are refused, so a cut path never supplies the folder.
  if (n > 0 && n < sizeof program - 1) KxFilePath(program).GetFolderPath(folder);
  folder += "PKFEditor";
  return folder;
}

int StartProgramDetached(const KxFilePath& program) {
  if (program.IsEmpty()) return 0;
  const std::string path = pkPathToKernel(program.GetPathString().GetStr());
  struct stat st{};
  // Directories usually carry the execute bit too, so access alone would let one through; the
  // regular-file test rules that out.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return 0;
  // argv needs writable characters, hence the copy. The program receives its own path as argument
  // zero and nothing else.
  std::string name = path;
  char* argv[] = {name.data(), nullptr};
  pid_t pid = 0;
  // By path, never through a shell or a search of PATH.
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return 0;
  // The program runs on its own; its end is collected so no zombie stays.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return 1;
}

int ExportForFrameEditor(PKStoryDocument* story, PKOutputSettings& settings, const PKOutputTarget& target) {
  if (!story) kxThrowError(KXERR_INVALID_PARAMETER);
  PKExportHost* host = pkGetExportHost();
  PKFPIManager* formats = host->GetFileFormats();
  // 1.
  KxVirtualMemory* pool = RequireOutputPool();
  const PKPageInfo& storyInfo = story->GetPageInfo();
  const double r0 = storyInfo.GetBaseResolution();
  const int finish = storyInfo.GetEffectiveFinishWidth().GetAsPixel(r0);
  // Without finish dimensions no bleed is added. The sum of finish and both bleeds is the divisor
  // of every zoom below, which is why zero or less is refused before the loop.
  const int bleed = storyInfo.GetFinishDimensions() ? storyInfo.GetEffectiveBleed().GetAsPixel(r0) : 0;
  const int finishHeight = storyInfo.GetEffectiveFinishHeight().GetAsPixel(r0);
  if (finish + 2 * bleed <= 0 || finishHeight <= 0) kxThrowError(KXERR_INVALID_PARAMETER);
  const int binding = story->GetReadingDirection();
  const int first = target.FirstPage, last = target.LastPage;

  StoryProgressWindow progress(Owner());
  uint32_t elapsed = 0;
  // Declared outside the loop so that a spread's document can stay loaded for its second page. The
  // images persist for the same reason: the first page of a pair draws one half, the next page the
  // other.
  LoadedStoryPage loaded;
  std::array<OutputImagePtr, kSizes> images;
  std::vector<PKFrameEditorImageSet> sets;
  sets.reserve(256);
  int twoPageSets = 0;
  try {
    for (int i = first; i <= last; ++i) {
      // 2.1
      progress.SetRange(3 * (last - first + 1));
      // The progress range counts three steps per page, one for each size rendered below.
      progress.SetPageLine(FormatProgramString(kOnePage, i));
      progress.SetStatus(kBeforeExport);
      const uint32_t start = GetTickCount();
      // 2.2
      const int facing = story->HasFacingPage(i);
      const int pagesInImage = facing ? 2 : 1;
      // 2.3
      if (!LoadStoryPage(story, i, loaded)) continue;
      PKPageDocument* page = loaded.page;
      const PKPageInfo& info = *page->GetPageInfo();
      const bool singlePage = !info.IsSpread();
      const double pageRes = info.GetBaseResolution();
      PKFrameEditorImageSet set;
      set.pages = pagesInImage;
      // Lets the size loop store its results by index: row 0 is large, 1 medium, 2 small, each
      // with width before height.
      int32_t* sizes[kSizes][2] = {{&set.largeWidth, &set.largeHeight},
                                   {&set.mediumWidth, &set.mediumHeight},
                                   {&set.smallWidth, &set.smallHeight}};
      // 2.4
      for (int k = 0; k < kSizes; ++k) {
        // Zoom is a percentage that brings one page with its bleed to the wanted width. With
        // finish 4460 and bleed 100, the large size gives 93200 / 4660 = 20, and a facing pair
        // 186400 / 9320 = 20 as well. The pair's image is then 1864 wide instead of 932.
        const double z = facing ? double(2 * kWidthPerPage[k]) / (2 * finish + 4 * bleed)
                                : double(kWidthPerPage[k]) / (finish + 2 * bleed);
        // This changes the caller's settings, which still hold the zoom of the last size rendered
        // when the function returns.
        settings.Zoom = z;
        const int width = int((finish + 2 * bleed) * z * 0.01) * (facing ? 2 : 1);
        const int height = int((finishHeight + 2 * bleed) * z * 0.01);
        // Created only if the slot is empty. On the second page of a pair the slot still holds the
        // image with the first half drawn, and a new one would lose it. The resolution shrinks
        // with the zoom: 600 at zoom 20 becomes 120.
        if (!images[size_t(k)]) images[size_t(k)] = NewOutputImage(8, pool, width, height, r0 * z * 0.01);
        KxVOffscreen* image = images[size_t(k)].get();

        PKPageOutputContext context;
        const int outputPage = singlePage ? 0 : 2;
        info.GetPixelRects(z, outputPage, 1, 1, &context.leftUsed, &context.leftSource, &context.rightUsed,
                           &context.rightSource);
        const int w = image->GetWidth(), h = image->GetHeight();
        // Destinations follow the halves GetPixelRects reports as used. A spread with both fills
        // the left and right half in one go, while a single page belonging to a pair gets only the
        // half its page side names, 1 being the right.
        if (context.leftUsed && context.rightUsed) {
          context.leftDestination = KxRect(0, 0, w / 2, h);
          context.rightDestination = KxRect(w / 2, 0, w, h);
        } else if (context.leftUsed) {
          context.leftDestination = KxRect(0, 0, w, h);
          if (singlePage && facing)
            context.leftDestination = story->GetPageSide(i) == 1 ? KxRect(w / 2, 0, w, h) : KxRect(0, 0, w / 2, h);
        } else if (context.rightUsed) {
          context.rightDestination = KxRect(0, 0, w, h);
        }
        context.settings = &settings;
        context.target = &image;
        context.layers = &page->GetLayers();
        context.page = page;
        context.storyProgress = progress.Get();
        context.outputPage = outputPage;
        context.width = w;
        context.height = h;
        context.pageWidth = int(info.GetPageWidth().GetAsPixel(pageRes) * z * 0.01);
        context.pageHeight = int(info.GetPageHeight().GetAsPixel(pageRes) * z * 0.01);
        // A result of 1 ends the export. During action playback it becomes an exception, which
        // still passes through the catch below and its IsQuietExportEnd test.
        if (RenderPageImage(context) == 1) {
          if (host->IsPlayingActions()) kxThrowError(kUserAbortCode);
          return 0;
        }
        progress.ResetPhase();
        progress.StepPages();
        *sizes[k][0] = w;
        *sizes[k][1] = h;
      }
      // 2.5
      if (singlePage || i == last || !StoryPageHasFile(story, i + 1, loaded.file)) loaded = LoadedStoryPage();
      // 2.6 A pair is written after its second page.
      const int side = story->GetPageSide(i);
      // Side 1 is the right half. With binding 0 the right page therefore completes a pair, with
      // binding 1 the left one. An image showing one page is complete at once.
      if (!facing || (side == 0 && binding == 1) || (side == 1 && binding == 0)) {
        // Counts written sets, not pages, so names stay consecutive: page 1 alone followed by
        // pairs 2-3 and 4-5 gives P001, P002 and P003.
        const int n = int(sets.size()) + 1;
        for (int k = 0; k < kSizes; ++k) {
          const std::string name = FrameEditorImageName(n, k, facing);
          KxFilePath path(target.Folder);
          path += (name + ".bmp").c_str();
          // The export module is looked up by the file's path, so the image is written under
          // ".bmp" and gets its ".tmp" name only after the export succeeds.
          PKFPIModule* module = formats ? formats->FindModuleForFile(path, 0) : nullptr;
          if (!module) kxThrowError(kPKFPINoPlugIn, KXALERT_FROM_CODE);
          if (!module->Export(images[size_t(k)].get(), path, settings.DstResolution, 0)) return 0;
          KxFilePath renamed(target.Folder);
          renamed += (name + ".tmp").c_str();
          if (std::rename(pkPathToKernel(path).c_str(), pkPathToKernel(renamed).c_str()) != 0)
            kxThrowError(int(GetLastError()) ? int(GetLastError()) : 5, KXALERT_FROM_CODE);
          // Frees the slot so the next set gets an image of its own size; a pair is twice as wide
          // as a single page.
          images[size_t(k)].reset();
        }
        sets.push_back(set);
        if (facing) twoPageSets = 1;
      }
      // 2.7
      if (last - i > 0) {
        // Unsigned subtraction stays right even when the tick counter wraps between the two
        // readings. The sum covers the pages done so far and feeds the estimate for the rest.
        elapsed += GetTickCount() - start;
        progress.SetEstimate(FormatProgramString(kTimeLeft, StoryMinutesLeft(elapsed, first, i, last, 0)));
        progress.ResetPhase();
      }
    }
  } catch (const KxException& e) {
    if (IsQuietExportEnd(e.GetErrorCode())) return 0;
    throw;
  }
  // 3.
  progress.EndPages();
  host->Wait(1000);
  progress.Close();

  // 4.
  PKFrameEditorStory about;
  about.pageCount = story->GetPageCount();
  about.twoPageSets = twoPageSets;
  about.binding = binding;
  about.firstPageSide = story->GetFirstPageSide();
  about.title = story->GetTitle().GetStr();
  about.author = story->GetAuthor().GetStr();
  about.imageSets = int(sets.size());
  KxFilePath settingFile(target.Folder);
  settingFile += "Setting.ini";
  // A cancelled export returns before this point, so neither text file is written for it.
  WriteTextFile(settingFile, FrameEditorSettingText(about));
  KxFilePath inputFolder = FrameEditorInputFolder();
  if (!inputFolder.IsExistence()) inputFolder.CreateFolder2();
  KxFilePath inputFile(inputFolder);
  inputFile += "PKFEditorInput.ini";
  WriteTextFile(inputFile, FrameEditorInputText(settingFile));

  // 5, 6.
  const KxFilePath editor = host->GetFrameEditorPath();
  int startEditor = 1;
  host->RunFrameEditorDoneDialog(startEditor, editor);
  // The files are complete by now, so a failed start only shows an alert and the result remains 1.
  if (startEditor && (editor.IsEmpty() || !host->StartFrameEditor(editor))) TellOutput(kAlertCannotStartEditor, Owner());
  return 1;
}

}  // namespace PKTOOL
