// Pages turned into pixels for the outside world. Two renderers share one
// block-wise pass over the page: RenderPageImage renders a page at an export's
// output resolution and copies the chosen page sides into the caller's target
// image; RenderPrintSheets renders it at the print resolution and copies the
// regions of a print job's caller rectangles onto the job's sheet images.
//
// Both put the page's layers in their output state first and restore them at
// the end (also on cancel and on failure), work through the page image in its
// 256 x 256 blocks with every layer per block, report progress, ask before an
// abort and free page blocks as soon as they are copied.
//
// Sheets and targets follow the tiled store's conventions: 1-bit and 8-bit
// images hold ink (0 = blank paper), 24-bit images colour words.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxTArray.h"
#include "PKOutputSettings.h"
#include "PKPrintSettings.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;
class PKStoryDocument;
class PKWPageProgressDlg;
class PKWStoryProgressDlg;

// What an image export renders: every rectangle in output pixels.
struct PKPageOutputContext {
  PKOutputSettings* settings = nullptr;  // scale (Zoom) and output details
  KxVOffscreen** target = nullptr;       // the caller's image to fill
  PKLayerArray* layers = nullptr;        // the page's layers
  PKLayer* openedFrame = nullptr;        // the panel frame opened in the page window, or null
  PKPageDocument* page = nullptr;
  PKWPageProgressDlg* pageProgress = nullptr;
  PKWStoryProgressDlg* storyProgress = nullptr;
  int32_t outputPage = 2;  // 0 left side, 1 right side, 2 both
  int32_t leftUsed = 0;
  KxRect leftSource, leftDestination;
  int32_t rightUsed = 0;
  KxRect rightSource, rightDestination;
  int32_t width = 0, height = 0;          // the target's size
  int32_t pageWidth = 0, pageHeight = 0;  // the full page at the output resolution
  int32_t layered = 0;                    // a layered export runs
  void* plugInBlock = nullptr;            // the layered export's parameter block
  void* module = nullptr;                 // and its plug-in module (the plug-in host's)
};

// One sheet of a print job: the page regions it carries and where they land.
struct _PRINT_CALLERRECT {
  int32_t leftUsed = 0;
  KxRect leftSource, leftDestination;
  int32_t rightUsed = 0;
  KxRect rightSource, rightDestination;
};

// What a print render works with (made by the page printer).
struct PKPrintRenderContext {
  PKPrintSettings* settings = nullptr;
  KxTArray<KxVOffscreen*>* sheets = nullptr;  // the job's sheet images, the caller's
  double resolution = 0.0;                   // the print resolution
  PKLayerArray* layers = nullptr;
  PKLayer* openedFrame = nullptr;
  PKPageDocument* page = nullptr;
  PKWPageProgressDlg* pageProgress = nullptr;
  PKWStoryProgressDlg* storyProgress = nullptr;
  int32_t side = 0;  // 0 left, 1 right, 2 both
  KxTArray<_PRINT_CALLERRECT> callerRects;
  int32_t sheetWidth = 0, sheetHeight = 0;
  int32_t pageWidth = 0, pageHeight = 0;  // the page at the print resolution
  PKStoryDocument* story = nullptr;       // the story holding the page, when known
};

// Renders the page into the context's target. 0 done, 1 cancelled (by the
// abort question or because *cancel became 1). Throws on failure, the layers
// restored.
int RenderPageImage(PKPageOutputContext& context, int* cancel = nullptr);
// Renders the page onto the context's sheets; 0 done, 1 cancelled.
int RenderPrintSheets(PKPrintRenderContext& context);
// Appends one caller rectangle per sheet of the page's print layout; scale is
// the print resolution over the page's base resolution, in percent.
void BuildPrintCallerRects(const PKPrintSettings& settings, PKPageDocument* page, int sheetWidth, int sheetHeight,
                           double scale, PKPrintRenderContext& context);
// Copies one caller rectangle's regions onto the sheet; 1 when cancelled.
int CopyCallerRectToSheet(KxVOffscreen*& pageImage, KxVOffscreen* sheet, PKPageDocument* page,
                          const _PRINT_CALLERRECT& rect, PKWPageProgressDlg* pageProgress,
                          PKWStoryProgressDlg* storyProgress);
// Copies one region of the page image to (dx, dy) of the sheet; 1 when
// cancelled, the page image then already deleted (and set to null).
int CopyRegionToSheet(KxVOffscreen*& pageImage, KxVOffscreen* sheet, PKPageDocument* page, int left, int top,
                      int width, int height, int dx, int dy, PKWPageProgressDlg* pageProgress,
                      PKWStoryProgressDlg* storyProgress);

// The user abort question of an output: 1 when the user asked to stop and
// confirmed it (alert 0xD00007DE printing, 0xD00007DF exports).
int AskOutputAbort(int printing);

// Pixels of a 32-bit page image (bytes blue, green, red, coverage) laid over white paper as
// 24-bit sheet pixels (blue, green, red): each channel (c x a + 255 x (255 - a) + 127) / 255.
void PKPageRowOverWhite(const uint8_t* page, uint8_t* sheet, int count);

}  // namespace PKTOOL
