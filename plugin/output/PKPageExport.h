// Writing pages as image files: one page (PKPageExport.cpp) or a range of a story's
// pages (PKStoryExport.cpp, at the end).
//
// One page is written through a file-format plug-in: the whole page, one
// side or both sides of a spread, the panel frame opened in the page window, or the
// selection's bounding rectangle. Formats that cannot hold layers get one flattened
// image; a layered format gets one plug-in layer per output layer (and, for the
// layered Photoshop export with layer sets, folders as layer groups).
//
// The page export asks the application (PKExportHost) for the file to write and the
// plug-in to write it with; a file is written whole or not at all (the plug-ins write a
// temporary file that replaces the target only when complete).
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxRect.h"
#include "KxString.h"
#include "PKOutputSettings.h"
#include "PKOutputSize.h"
#include "PKOutputTarget.h"

class KxVOffscreen;
class PKFPIManager;
class PKFPIModule;

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;
class PKStoryDocument;
struct PKPageOutputContext;

// What an image export asks of the application: its file-format plug-ins, the save
// dialog that picks the file and the plug-in, the story a page window belongs to,
// whether recorded actions are being played back, and the owner of alerts and progress dialogs. The start-up wiring
// enters the application's host in the registry (exportHost); without one the base
// answers: no plug-ins, no dialog (cancelled), no story, no playback, no owner.
class PKExportHost {
 public:
  virtual ~PKExportHost();
  virtual PKFPIManager* GetFileFormats() { return nullptr; }
  // The image save dialog listing the plug-ins whose capabilities hold every bit of
  // mask, proposing baseName with the chosen format's extension. 1 with the chosen path
  // and module (never null then), anything else when cancelled.
  virtual int ChooseExportFile(int mask, const KxString& baseName, KxFilePath& path, PKFPIModule*& module);
  // The story whose window shows the page (a page window opened from a story window);
  // null when none.
  virtual PKStoryDocument* FindStoryOfPage(PKPageDocument* page);
  virtual int IsPlayingActions() { return 0; }
  virtual void* GetMainWindow() { return nullptr; }
  // Waits that many milliseconds on the user-interface thread.
  virtual void Wait(uint32_t milliseconds);
  // The save dialog of a print-order data file (".vpt"); 1 with the chosen path,
  // anything else when cancelled. The base cancels.
  virtual int ChoosePrintOrderFile(KxFilePath& path);
  // The frame editor program of the preferences (empty when none is set).
  virtual KxFilePath GetFrameEditorPath() { return KxFilePath(); }
  // The "done" dialog of a web submission export: start in/out (check box state),
  // editorPath the program it offers to start. The base answers without a dialog.
  virtual void RunFrameEditorDoneDialog(int& start, const KxFilePath& editorPath);
  // Starts the frame editor, not waiting for it; 1 when it started.
  virtual int StartFrameEditor(const KxFilePath& editorPath);
};

// The registry's export host, or a base one.
PKExportHost* pkGetExportHost();

// Result codes that end an export quietly (nothing is shown): 0 and a plug-in's cancel.
bool IsQuietExportEnd(int code);

// The alerts of an image export: the "done" message and the question asked when the
// image needs more memory than the machine has.
constexpr uint32_t kExportDoneAlert = 0x800007F8;
constexpr uint32_t kExportMemoryQuestion = 0xD000081C;

// The name proposed for the page's file, without extension: for a page shown in a story
// window "title-NN" (single page) or "title-NN-MM" (spread), NN the page sides before it
// plus one, the title being the story's, or its file name cut at ".qst" when empty; else
// the page file's name cut at ".qpg", or the new-document name of an untitled page.
KxString PageExportBaseName(PKPageDocument* page);
// A story's name for its files and print jobs: its title, or its file's name cut at
// ".qst" when the title is empty.
KxString StoryBaseName(PKStoryDocument* story);

// The sizes of one page export (pixels at the output resolution).
struct PKPageExportGeometry {
  double resolution = 0.0;               // page base resolution x scale / 100
  int32_t pageWidth = 0, pageHeight = 0;  // the whole page at that resolution
  int32_t width = 0, height = 0;          // the image written, cut to the page
};
// Works the sizes out from the settings (scale, output area, side) for the page, the
// opened frame's canvas size at the output resolution (frameWidth, frameHeight; 0 when no
// frame is open) and the selection's bounding rectangle in page pixels (area 3).
PKPageExportGeometry ComputePageExportGeometry(PKPageDocument* page, const PKOutputSettings& settings,
                                               int frameWidth, int frameHeight, const KxRect& selection);
// Bytes the export is expected to need: layered formats hold 32-bit layers (twice that in
// colour), flat ones the target's depth (colour 32 bit, grey 8 bit, monochrome 1 bit).
uint32_t ExportMemoryEstimate(int width, int height, int layered, int color);

// The places of the used page sides in a target of that size: both sides side by side,
// one side over the whole target. With the context's page size set, the used sources are
// first cut to the page, as the target's size is.
void PlaceExportSides(PKPageOutputContext& context, int width, int height);
// Renders the context's page (its settings, target, sides and sizes filled) and writes
// it to the path through the module: one flat image, or one plug-in layer per output layer
// for a layered format (a Photoshop file with PSLayerMerge is flat), whose merged image
// is then the flat render, the target. 1 when written, 0
// when the user cancelled; throws on failure, and a plug-in's error as its code.
int WritePageImageFile(PKPageOutputContext& context, PKFPIModule* module, const KxFilePath& path);

// The whole page export behind the page export command: save dialog, sizes, the memory
// question, render and write, the "done" alert. 1 when a file was written, 0 when
// cancelled or nothing was written (a plug-in's cancel ends quietly with 0). Throws
// KxException on failure (the command shows it); a cancelled save dialog during action
// playback throws the user abort.
int ExportPageImage(PKPageDocument* page, PKOutputSettings& settings, PKLayer* openedFrame);

// Writes the background and every output layer through the context's plug-in (loaded,
// ExportBegin and ExportPrepare done): 1 when cancelled, else 0. The caller calls
// ExportEnd when it answers 0.
int ExportPageLayers(PKPageOutputContext& context);
// Renders one layer alone into a layer image of the page and writes it as one plug-in
// layer, marked hidden when `hidden`. Throws the user abort (0x20010004) when the user
// confirms an abort, and a plug-in's non-zero answer as its code.
void ExportOneLayer(PKLayer* layer, int reverseMode, int entryData, PKPageOutputContext& context, int hidden = 0);
// The number of layers the export will write, the background not counted. groupMode:
// the layered Photoshop export with layer sets (folders stay as groups). The layers the
// page hides count: a layered file holds them as hidden layers.
int CountExportLayers(PKPageDocument* page, PKOutputSettings& settings, PKLayer* openedFrame, int groupMode);
// Every member of a group layer of the array (recursively) gets the group's folder
// depth plus 1.
void SetGroupMemberDepths(PKLayerArray& layers);

// ---- A story's pages ----
// Writing a range of a story's pages as numbered image files, one file per page number
// (a spread exported with both sides: one file for its two numbers), through the
// file-format plug-in that handles the target's extension. Pages not open in a window
// are loaded for their number and let go afterwards; a modeless progress dialog shows the
// page under way and the time left, and one "done" message ends the export
// (PKStoryExport.cpp).

// The file of page number n: folder / prefix + "%04d" of n + "." + extension.
KxFilePath StoryExportFilePath(const PKOutputTarget& target, int number);
// The scale as the story export uses it: rounded to one decimal (33.34 gives 33.3).
double StoryExportScale(double percent);

// 1 when every page of the range was handled (the "done" alert shown), 0 when the user
// stopped or declined, or a plug-in cancelled. Pages that cannot be had are skipped.
// Throws KxException on failure (the command shows it); no file is left half written.
int ExportStoryImages(PKStoryDocument* story, PKOutputSettings& settings, const PKOutputTarget& target);

}  // namespace PKTOOL
