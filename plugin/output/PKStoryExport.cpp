/*
 * Exports a range of story pages, one image file at a time. For each number the loop loads the
 * page, derives the image size from area, side and zoom, finds the format module by the file name,
 * and hands a context with image, layers and source rectangles to WritePageImageFile. The loaded
 * page outlives a pass so that the two sides of a spread can share it. Sizes and rendering must
 * use the same rounded zoom, which is why the loop works on its own copy of the settings.
 */
#include "PKPageExport.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "KxException.h"
#include "KxVirtualMemory.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKLayerArray.h"
#include "PKOutputSupport.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKStoryDocument.h"
#include "PKPrintOps.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr int kBeforeExport = 2026;
constexpr int kOnePage = 1515;
constexpr int kTimeLeft = 1516;

HWND Owner() { return HWND(pkGetExportHost()->GetMainWindow()); }

int Scaled(int pixels, double z) { return ScaleExportPixels(pixels, z); }

}  // namespace

KxFilePath StoryExportFilePath(const PKOutputTarget& target, int number) {
  char name[64];
  // Four digits are a minimum, not a limit: 12 gives 0012 and 12345 stays whole. The dot is added
  // here, so FileType has to come without one.
  std::snprintf(name, sizeof name, "%04d.", number);
  KxString file = target.BaseFileName;
  file += name;
  file += target.FileType;
  KxFilePath path(target.Folder);
  path += file;
  return path;
}

// Adding 0.5 before the cut rounds to the nearest tenth for positive values: 66.67 becomes 667.2,
// then 667, then 66.7.
double StoryExportScale(double percent) { return int(percent * 10.0 + 0.5) * 0.1; }

int ExportStoryImages(PKStoryDocument* story, PKOutputSettings& settings, const PKOutputTarget& target) {
  if (!story) kxThrowError(KXERR_INVALID_PARAMETER);
  PKExportHost* host = pkGetExportHost();
  PKFPIManager* formats = host->GetFileFormats();
  const PKOutputDetails& details = settings.Details;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool || pool->GetPhysicalMemorySize() == 0) {
    // The last system error is reported if there is one; a code of 0 would say nothing, so out of
    // memory stands in for it.
    const int code = int(GetLastError());
    kxThrowError(code ? code : KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  }
  const int depth = details.Color == 2 ? 24 : 1;
  const int first = target.FirstPage, last = target.LastPage;
  const double z = StoryExportScale(settings.Zoom);
  const PKPageInfo& storyInfo = story->GetPageInfo();
  const int area = details.OutputArea;

  StoryProgressWindow progress(Owner());
  bool askedMemory = false;
  uint32_t elapsed = 0;
  // Declared outside the loop because a spread exported side by side stays loaded for its second
  // number.
  LoadedStoryPage loaded;
  PKOutputSettings pageSettings = settings;
  pageSettings.Zoom = z;
  try {
    for (int i = first; i <= last; ++i) {
      progress.SetRange(last - first + 1);
      const uint32_t start = GetTickCount();
      progress.SetPageLine(FormatProgramString(kOnePage, i));
      progress.SetStatus(kBeforeExport);
      if (!LoadStoryPage(story, i, loaded)) continue;
      PKPageDocument* page = loaded.page;
      const PKPageInfo& info = *page->GetPageInfo();
      const double base = info.GetBaseResolution();
      // The resolution shrinks with the pixels, so the physical size is kept: a page at 600 with a
      // zoom of 50 is written at 300.
      const double R = base * z / 100.0;
      const int pw = Scaled(info.GetPageWidth().GetAsPixel(base), z);
      const int ph = Scaled(info.GetPageHeight().GetAsPixel(base), z);
      const bool single = !info.IsSpread();

      // Image size.
      int width = pw, height = ph;
      auto finish = [&](const PKPageInfo& from, int& w, int& h) {
        const double r = from.GetBaseResolution();
        w = from.GetEffectiveFinishWidth().GetAsPixel(r);
        h = from.GetEffectiveFinishHeight().GetAsPixel(r);
        if (area == 1) {
          const int bleed = 2 * from.GetEffectiveBleed().GetAsPixel(r);
          w += bleed;
          h += bleed;
        }
      };
      if (single) {
        if (area == 0 || area == 1) {
          // Single pages take the story's finish size rather than their own, while spreads below
          // use the page's. Files of single pages therefore come out equal in size unless the
          // clamp to the page cuts one.
          finish(storyInfo, width, height);
          width = Scaled(width, z);
          height = Scaled(height, z);
        }
      } else if (settings.Side == 2) {
        if (area == 0 || area == 1) {
          finish(info, width, height);
          // Both halves are doubled first and scaled once, so rounding happens a single time for
          // the whole width.
          width = Scaled(2 * width, z);
          height = Scaled(height, z);
        }
      } else if (area == 0 || area == 1) {
        finish(info, width, height);
        width = Scaled(width, z);
        height = Scaled(height, z);
      } else {
        // One side of a full spread is half its width; the height stays that of the page.
        width = pw / 2;
      }
      // Finish size plus bleed can exceed the page itself, and the image must not be larger than
      // the page it is drawn from.
      width = std::min(width, pw);
      height = std::min(height, ph);
      if (width <= 0 || height <= 0) continue;

      OutputImagePtr image = NewOutputImage(depth, pool, width, height, R);
      if (depth == 24) image->SetClearColor(0x00FFFFFFu);
      const KxFilePath path = StoryExportFilePath(target, i);
      PKFPIModule* module = formats ? formats->FindModuleForFile(path, 0) : nullptr;
      if (!module) kxThrowError(kPKFPINoPlugIn, KXALERT_FROM_CODE);
      const bool layered = module->Can(kPKFPIWritesLayers);

      // The question comes at most once per export, with the size of the first page that gets this
      // far. Declining ends the export with 0.
      if (!askedMemory) {
        askedMemory = true;
        if (ExportMemoryEstimate(width, height, layered, depth == 24 ? 2 : 0) >= pool->GetPhysicalMemorySize() &&
            !AskOutputYes(kExportMemoryQuestion, Owner()))
          return 0;
      }

      const int side = single ? 0 : settings.Side == 2 ? 2 : story->GetPageSide(i);
      PKPageOutputContext context;
      // The two flags follow the area: 0 passes crop without bleed, 1 passes both, and 2 passes no
      // crop.
      info.GetPixelRects(z, side, area != 2, area != 0, &context.leftUsed, &context.leftSource, &context.rightUsed,
                         &context.rightSource);
      context.pageWidth = pw;
      context.pageHeight = ph;
      PlaceExportSides(context, width, height);
      context.settings = &pageSettings;
      // The context gets the address of this local pointer, so it must not be used beyond this
      // pass; image remains the owner.
      KxVOffscreen* targetImage = image.get();
      context.target = &targetImage;
      context.layers = &page->GetLayers();
      context.page = page;
      context.storyProgress = progress.Get();
      context.outputPage = side;
      if (!WritePageImageFile(context, module, path)) return 0;

      // A spread written whole covers its second number too; a loaded page stays only for
      // the other side of its spread.
      const bool nextIsSameSpread = !single && i < last && StoryPageHasFile(story, i + 1, loaded.file);
      if (nextIsSameSpread && settings.Side == 2) {
        ++i;
        progress.StepPages();
        loaded = LoadedStoryPage();
      } else if (!nextIsSameSpread) {
        loaded = LoadedStoryPage();
      }

      image.reset();
      // i may have moved on to the spread's second number above, so the estimate counts both
      // numbers as finished.
      if (last - i >= 1) {
        elapsed += GetTickCount() - start;
        progress.SetEstimate(FormatProgramString(kTimeLeft, StoryMinutesLeft(elapsed, first, i, last, 0)));
        progress.ResetPhase();
      }
      progress.StepPages();
    }
  } catch (const KxException& e) {
    // A quiet end, as IsQuietExportEnd judges it, becomes a plain 0 without a message; other
    // errors go on to the caller.
    if (IsQuietExportEnd(e.GetErrorCode())) return 0;
    throw;
  }
  progress.EndPages();
  host->Wait(1000);
  progress.Close();
  TellOutput(kExportDoneAlert, Owner());
  return 1;
}

}  // namespace PKTOOL
