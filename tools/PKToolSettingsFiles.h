// Where the settings files of the tools lie and how they are named, the
// version text each carries, and the value forms several parameter records
// share inside them: point lists, the polygon head and the ratio settings.
//
// Below a "Tool" root (the factory one under the install folder or the
// user's) a kind's files lie in its category folder ("View", "Select",
// "Shape", "Brush", "Vector", "Etc"; none for option kind 0) and, for the
// kinds with a folder of their own, in a folder named after the kind.
#pragma once

#include <cstdint>

#include "PKParamFields.h"
#include "win32/base.h"

class KxFilePath;
class KxPreferenceFile;
class KxString;

namespace PKTOOL {

// 1 for the kinds with a folder of their own (the folder column of the tool-kind list).
int HasToolKindFolder(int kind);
// out := the kind's name for those kinds; else 0 with out untouched.
int GetToolKindFolderName(KxString& out, int kind);
// "Tool" + kind name + ".tpf"; "ToolViewAll.tpf" and "ToolSelectAll.tpf" for
// option kinds 1 and 2; 0 for option kind 0 or a kind without a row.
int GetToolSettingsFileName(KxString& out, int kind);
// "Palette" + kind name + ".pff"; 0 for a kind without a row.
int GetPaletteStateFileName(KxString& out, int kind);
// The "Version" text of an option kind's settings files into out (at least
// 8 bytes): "1.0.0" ... "1.1.0", or the empty text for other option kinds.
void GetToolSettingsVersion(char* out, int optionKind);

// The folder of a kind below `root`, "Tool" of the factory data: 1 only when
// the root, the category folder and the kind's own folder all exist.
int FindFactoryToolFolder(KxFilePath& out, const KxFilePath& root, int kind);
// The folder of a kind below the user's "Tool" root; with create, the root and
// each level are made (throws the platform's error when one cannot be).
void GetUserToolFolder(KxFilePath& out, const KxFilePath& root, int kind, int create);
// The user folder plus the kind's settings or palette-state file name; 0 when
// the kind has no such file.
int GetToolSettingsPath(KxFilePath& out, const KxFilePath& root, int kind, int create);
int GetPaletteStatePath(KxFilePath& out, const KxFilePath& root, int kind, int create);
// The user folder plus the first free three-digit name with the extension
// "tpf"; 0 when the numbers are used up (999) or the folder is missing.
int GetNewSettingPath(KxFilePath& out, const KxFilePath& root, int kind, int create);

// Point lists: "(%d,%d)" per point, x first, no separator and no count.
// WritePointList answers 0 (out empty) without points.
int WritePointList(KxString& out, const POINT* points, int count);
// Reads the groups in order into at most `capacity` points and answers how
// many were stored. Reading stops at the first group that is not "(x,y)" with
// two decimal 32-bit integers, so the caller's count check refuses the list.
int ReadPointList(POINT* points, int capacity, const char* text);

// The proportion keys of the figure tools (shape, selection, panel cut), a group
// of their records' fields (PKGroupOf): "HVRateLock", "HorzRate", "VertRate" and
// "StartCenter" in this order, the ratios with one decimal. The group's read ends
// at its first missing key, keeping what was read before it.
template <class Owner>
inline constexpr PKParamField<Owner> kRatioFields[] = {
    {"HVRateLock", &Owner::proportionLock},
    {"HorzRate", &Owner::horizontalRate, 1.0},
    {"VertRate", &Owner::verticalRate, 1.0},
    {"StartCenter", &Owner::startAtCentre},
};

}  // namespace PKTOOL
