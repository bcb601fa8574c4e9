// Web submission data for the frame editor, a separate program in which panel
// frames are marked on small grey page images for viewing on screen. Every page,
// or every pair of facing pages, becomes one image set of three BMP files (932, 466
// and 50 pixels per page) in the chosen folder, renamed to ".tmp"; "Setting.ini"
// beside them describes the story and the sets, and "PKFEditorInput.ini" in the
// "PKFEditor" folder of the program's own folder points the editor at it. Nothing
// comes back from the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PKOutputSettings.h"
#include "PKOutputTarget.h"

namespace PKTOOL {

class PKStoryDocument;

// One written image set: widths and heights of the large, medium and small images
// and the pages it shows (1 or 2).
struct PKFrameEditorImageSet {
  int32_t largeWidth = 0, largeHeight = 0;
  int32_t mediumWidth = 0, mediumHeight = 0;
  int32_t smallWidth = 0, smallHeight = 0;
  int32_t pages = 1;
};

// What "Setting.ini" tells the frame editor.
struct PKFrameEditorStory {
  int32_t pageCount = 0;
  int32_t twoPageSets = 0;     // at least one set shows two pages
  int32_t binding = 0;         // the story's binding flag
  int32_t firstPageSide = 0;   // the story's first-page side
  std::string title, author;   // the program's code page
  int32_t imageSets = 0;
};

// The file name (no extension) of image set n (1-based) in size 0 large, 1 medium,
// 2 small: "P%03d_%05dS" for one page, "...D" for two.
std::string FrameEditorImageName(int n, int size, int twoPages);
// The texts of the two files, CR LF line ends ("Setting.ini" has none after its
// last line). Line breaks inside title and author become blanks.
std::string FrameEditorSettingText(const PKFrameEditorStory& story);
std::string FrameEditorInputText(const KxFilePath& settingFile);
// The folder the input file goes into: "PKFEditor" under the program's folder.
KxFilePath FrameEditorInputFolder();

// Writes the image sets and both files, then runs the done dialog and starts the
// frame editor when asked (alert 0x800005F4 when it cannot be started). 1 when the
// files were written, 0 when the user cancelled during rendering (the user-abort
// code is thrown instead during action playback). Throws KxException on failure.
int ExportForFrameEditor(PKStoryDocument* story, PKOutputSettings& settings, const PKOutputTarget& target);

// Starts a program by its path with no arguments and no shell, not waiting for it:
// 1 when it started, 0 when the path is not an executable regular file or the start
// failed.
int StartProgramDetached(const KxFilePath& program);

}  // namespace PKTOOL
