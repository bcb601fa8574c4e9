// What the material library's files share: the fixed file names, the
// library's own resources and small path helpers.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKMaterialModule.h"
#include "win32/base.h"

class KxVOffscreen;
struct PkDialogTemplate;

namespace PKTOOL {

inline constexpr const char* kMaterialInfoName = "info.mfd";
inline constexpr const char* kMaterialIconName = "icon.jpg";

// String and picture numbers of the library's resources.
constexpr uint32_t kStringStoryKind = 10010;
constexpr uint32_t kStringPageKind = 10011;
constexpr uint32_t kStringActionSetKind = 18011;
constexpr uint32_t kStringNewFolder = 3;
constexpr uint32_t kPictureDefaultFolder = 626;
// The type texts of files by extension ("%s" the extension in capitals) and
// of files without one.
constexpr uint32_t kStringExtensionType = 9020;
constexpr uint32_t kStringPlainFileType = 9021;

// A new bitmap (the caller's), or null.
HBITMAP LoadMaterialBitmap(uint32_t id);

// The image's pixels (up to 58 x 58) in a 58 x 58 24-bit DIB, without edge.
HBITMAP MakePlainIconBitmap(KxVOffscreen* image);

bool IsExistingFolder(const KxFilePath& path);
bool IsNamedNoCase(const KxString& name, const char* wanted);
KxFilePath JoinPath(const KxFilePath& folder, const char* name);
// Whether a file-format plug-in with the import capability reads the file.
bool CanImportImageFile(const KxFilePath& file);
// A new folder folder/<prefix>NNNN (the next sequential number), created.
KxFilePath MakeSequentialFolder(const KxFilePath& folder, const char* prefix);
// folder/name, or the first free folder/"name (n)" for n = 1, 2, ...
KxFilePath FreeNameIn(const KxFilePath& folder, const KxString& name);
// Copies every entry of source (folders as folders) into target; entries
// whose names are skipped (any case) stay behind.
void CopyEntries(const KxFilePath& target, const KxFilePath& source, const char* skip1 = nullptr,
                 const char* skip2 = nullptr, bool skipHidden = false);

}  // namespace PKTOOL
