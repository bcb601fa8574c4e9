#include "PKStoryExport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "KxException.h"
#include "KxVirtualMemory.h"
#include "PKFPILayeredExport.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIParam.h"
#include "PKFPIResult.h"
#include "PKLayerArray.h"
#include "PKOutputSupport.h"
#include "PKPageDocument.h"
#include "PKPageExport.h"
#include "PKPageInfo.h"
#include "PKPageOutput.h"
#include "PKStoryDocument.h"
#include "PKStoryPrint.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kExportDone = 0x800007F8;
constexpr uint32_t kMemoryQuestion = 0xD000081C;
constexpr int kBeforeExport = 2026;
constexpr int kOnePage = 1515;
constexpr int kTimeLeft = 1516;

HWND Owner() { return HWND(pkGetExportHost()->GetMainWindow()); }

int Scaled(int pixels, double z) { return int(pixels * z / 100.0); }

}  // namespace

KxFilePath StoryExportFilePath(const PKOutputTarget& target, int number) {
  char name[64];
  std::snprintf(name, sizeof name, "%04d.", number);
  KxString file = target.BaseFileName;
  file += name;
  file += target.FileType;
  KxFilePath path(target.Folder);
  path += file;
  return path;
}

double StoryExportScale(double percent) { return int(percent * 10.0 + 0.5) * 0.1; }

int ExportStoryImages(PKStoryDocument* story, PKOutputSettings& settings, const PKOutputTarget& target) {
  if (!story) kxThrowError(KXERR_INVALID_PARAMETER);
  PKExportHost* host = pkGetExportHost();
  PKFPIManager* formats = host->GetFileFormats();
  const PKOutputDetails& details = settings.Details;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool || pool->GetPhysicalMemorySize() == 0) {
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
          finish(storyInfo, width, height);
          width = Scaled(width, z);
          height = Scaled(height, z);
        }
      } else if (settings.Side == 2) {
        if (area == 0 || area == 1) {
          finish(info, width, height);
          width = Scaled(2 * width, z);
          height = Scaled(height, z);
        }
      } else if (area == 0 || area == 1) {
        finish(info, width, height);
        width = Scaled(width, z);
        height = Scaled(height, z);
      } else {
        width = pw / 2;
      }
      width = std::min(width, pw);
      height = std::min(height, ph);
      if (width <= 0 || height <= 0) continue;

      OutputImagePtr image = NewOutputImage(depth, pool, width, height, R);
      if (depth == 24) image->SetClearColor(0x00FFFFFFu);
      const KxFilePath path = StoryExportFilePath(target, i);
      PKFPIModule* module = formats ? formats->FindModuleForFile(path, 0) : nullptr;
      if (!module) kxThrowError(kPKFPINoPlugIn, KXALERT_FROM_CODE);
      const bool layered = module->Can(kPKFPIWritesLayers);
      const bool photoshop = module->GetFormatName().CompareNoCase("Photoshop") == 0;

      if (!askedMemory) {
        askedMemory = true;
        const uint32_t w = uint32_t(width), h = uint32_t(height);
        uint32_t estimate = layered ? w * 32 / 8 * h * (depth == 24 ? 2 : 1) : depth == 24 ? w * 32 / 8 * h : w / 8 * h;
        if (estimate >= pool->GetPhysicalMemorySize() && !AskOutputYes(kMemoryQuestion, Owner())) return 0;
      }

      const int groupMode = photoshop && details.PSUseLayerSet ? 1 : 0;
      const int n = CountExportLayers(page, pageSettings, nullptr, groupMode);
      const int side = single ? 0 : settings.Side == 2 ? 2 : story->GetPageSide(i);
      int leftUsed = 0, rightUsed = 0;
      KxRect leftSource, rightSource;
      info.GetPixelRects(z, side, area != 2, area != 0, &leftUsed, &leftSource, &rightUsed, &rightSource);

      PKPageOutputContext context;
      context.settings = &pageSettings;
      KxVOffscreen* targetImage = image.get();
      context.target = &targetImage;
      context.layers = &page->GetLayers();
      context.page = page;
      context.storyProgress = progress.Get();
      context.outputPage = side;
      context.leftUsed = leftUsed;
      context.rightUsed = rightUsed;
      context.leftSource = leftSource;
      context.rightSource = rightSource;
      if (leftUsed && rightUsed) {
        context.leftDestination = KxRect(0, 0, width / 2, height);
        context.rightDestination = KxRect(width / 2, 0, width, height);
      } else {
        (leftUsed ? context.leftDestination : context.rightDestination) = KxRect(0, 0, width, height);
      }
      context.width = width;
      context.height = height;
      context.pageWidth = pw;
      context.pageHeight = ph;

      if (!layered || (photoshop && details.PSLayerMerge)) {
        if (RenderPageImage(context) == 1) return 0;
        if (!module->Export(image.get(), path, settings.DstResolution, photoshop && details.PSLayerMerge ? 1 : 0))
          return 0;
      } else {
        PKFPILayeredWrite write(module, path, image.get(), n + 1, settings.DstResolution);
        module->CallOrThrow(&IPKFPIObject::ExportBegin, write.Block());
        module->CallOrThrow(&IPKFPIObject::ExportPrepare, write.Block());
        context.layered = 1;
        context.plugInBlock = write.Block();
        context.module = module;
        if (ExportPageLayers(context) == 1) return 0;
        module->CallOrThrow(&IPKFPIObject::ExportEnd, write.Block());
      }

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
      if (last - i >= 1) {
        elapsed += GetTickCount() - start;
        progress.SetEstimate(FormatProgramString(kTimeLeft, StoryMinutesLeft(elapsed, first, i, last, 0)));
        progress.ResetPhase();
      }
      progress.StepPages();
    }
  } catch (const KxException& e) {
    if (IsQuietExportEnd(e.GetErrorCode())) return 0;
    throw;
  }
  progress.EndPages();
  host->Wait(1000);
  progress.Close();
  TellOutput(kExportDone, Owner());
  return 1;
}

}  // namespace PKTOOL
