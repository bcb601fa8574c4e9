#include "PKTextStyle.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KxArchive.h"
#include "KxCheckedReader.h"
#include "KxException.h"
#include "KxFindFile.h"
#include "PKAppHost.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkText);

namespace PKTOOL {

namespace {

constexpr uint32_t kDefaultStyleName = 10101;
constexpr int kTextStyleFolderKind = 13;

const char* const kDefaultFaces[PKTextStyle::kSlotCount] = {
    "Quillpage-PGA", "Quillpage-GA", "Quillpage-EXP", "Quillpage-GA", "Quillpage-GA", "Quillpage-TN", "Quillpage-GA"};

HMODULE TextModule() {
  static HMODULE module = pkResourceModule(pk_resources_pkText());
  return module;
}

// The sizes and gaps are reals in the current form and whole points in the
// earlier one.
double ReadLength(KxCheckedReader& in, bool reals) {
  return reals ? in.Read<double>() : double(in.Read<int32_t>());
}

// ---- the style folder ----------------------------------------------------------------
//
// A save writes the new files into the hidden folder ".saving" beside the old
// ones. Once every file is written that folder becomes ".ready" (the point from
// which the new set wins); the old files are then removed, ".ready" becomes
// ".moving", and its files move into the style folder. Each step is one rename,
// so whatever stops the save, the next load or save finds either the old set
// whole (".saving" is dropped) or a ".ready" or ".moving" folder to finish.

constexpr const char* kSavingFolder = ".saving";
constexpr const char* kReadyFolder = ".ready";
constexpr const char* kMovingFolder = ".moving";

KxFilePath Sub(const KxFilePath& folder, const char* name) {
  KxFilePath path(folder);
  path += name;
  return path;
}

// The style files of a folder (not folders, not hidden entries).
std::vector<KxFilePath> StyleFiles(const KxFilePath& folder) {
  std::vector<KxFilePath> files;
  KxFindFile find;
  for (bool more = find.First(folder); more; more = find.Next()) {
    if (find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
    const KxFilePath& path = find.GetFilePath();
    if (path.IsExtensionFile(PKTextStyle::kExtension)) files.push_back(path);
  }
  std::sort(files.begin(), files.end(), [](const KxFilePath& a, const KxFilePath& b) {
    return std::strcmp(a.GetPathString().GetStr(), b.GetPathString().GetStr()) < 0;
  });
  return files;
}

void MoveStagedFiles(const KxFilePath& folder, const KxFilePath& moving) {
  for (const KxFilePath& staged : StyleFiles(moving)) {
    KxString name;
    staged.GetFileName(name);
    KxFilePath::MoveFileA(Sub(folder, name.GetStr()), staged, 0);
  }
  KxFilePath(moving).Delete();
}

// Finishes a replacement an earlier save left half done and drops the files of
// one that never completed.
void FinishPendingSave(const KxFilePath& folder) {
  KxFilePath saving = Sub(folder, kSavingFolder), ready = Sub(folder, kReadyFolder), moving = Sub(folder, kMovingFolder);
  if (ready.IsExistence()) {
    for (KxFilePath& old : StyleFiles(folder)) old.Delete();
    ready.Rename(kMovingFolder);
  }
  if (moving.IsExistence()) MoveStagedFiles(folder, moving);
  saving.Delete();
}

}  // namespace

// ---- PKTextStyle ---------------------------------------------------------------------

PKTextStyle::PKTextStyle() : KxDocument(kCreator, kKindCode, kVersion) {
  for (int i = 0; i < kSlotCount; ++i) {
    fontNames[i] = kDefaultFaces[i];
    fontSizes[i] = 9.0;
  }
  rubyFontName = "Quillpage-PGA";
}

PKTextStyle::PKTextStyle(const PKTextStyle& other) : KxDocument(other) { CopyFields(other); }

PKTextStyle& PKTextStyle::operator=(const PKTextStyle& other) {
  CopyFrom(other);
  return *this;
}

PKTextStyle::~PKTextStyle() = default;

void PKTextStyle::CopyFrom(const PKTextStyle& other) {
  if (this == &other) return;
  CopyMembers(other);
  CopyFields(other);
}

void PKTextStyle::CopyFields(const PKTextStyle& other) {
  name = other.name;
  order = other.order;
  for (int i = 0; i < kSlotCount; ++i) {
    fontNames[i] = other.fontNames[i];
    fontSizes[i] = other.fontSizes[i];
  }
  lineGap = other.lineGap;
  rubyLineGap = other.rubyLineGap;
  characterGap = other.characterGap;
  wordFlags = other.wordFlags;
  rubyFontName = other.rubyFontName;
  rubySize = other.rubySize;
  rubyFlags = other.rubyFlags;
  rubyShift = other.rubyShift;
  rubyDistance = other.rubyDistance;
  rubySpacing = other.rubySpacing;
  autoUpright = other.autoUpright;
  thirdWidthDigits = other.thirdWidthDigits;
  autoQuotes = other.autoQuotes;
  autoDoubleQuotes = other.autoDoubleQuotes;
  halfWidthMask = other.halfWidthMask;
}

void PKTextStyle::Serialize(KxArchive& ar) {
  if (ar.IsLoading())
    Read(ar);
  else
    Write(ar);
}

void PKTextStyle::Read(KxArchive& ar) {
  KxCheckedReader in(ar);
  // The current form starts with the kind code; the earlier one with its
  // section's length, which never equals it in a file of a few hundred bytes.
  in.Need(4);
  const uint32_t at = ar.GetPosition();
  uint32_t first = 0;
  ar >> first;
  ar.Seek(static_cast<int>(at), 0);
  const bool current = first == kKindCode;
  if (current) {
    in.Need(6);
    ReadVersionInfo(ar);
  }
  // Read aside, so that a damaged record leaves this style as it was.
  PKTextStyle read;
  in.Begin();
  in.ReadString(read.name);
  read.order = in.Read<int32_t>();
  for (KxString& face : read.fontNames) in.ReadString(face);
  for (double& size : read.fontSizes) size = ReadLength(in, current);
  read.lineGap = ReadLength(in, current);
  read.rubyLineGap = ReadLength(in, current);
  read.characterGap = ReadLength(in, current);
  read.wordFlags = in.Read<uint32_t>();
  in.ReadString(read.rubyFontName);
  read.rubySize = ReadLength(in, current);
  read.rubyFlags = in.Read<uint32_t>();
  read.rubyShift = ReadLength(in, current);
  read.rubyDistance = ReadLength(in, current);
  read.rubySpacing = ReadLength(in, current);
  read.autoUpright = in.Read<int32_t>();
  read.thirdWidthDigits = in.Read<int32_t>();
  read.autoQuotes = in.Read<int32_t>();
  read.autoDoubleQuotes = in.Read<int32_t>();
  read.halfWidthMask = in.Read<uint32_t>();
  in.End();
  CopyFields(read);
}

void PKTextStyle::Write(KxArchive& ar) {
  WriteVersionInfo(ar);
  ar.BeginSection();
  ar << name << int(order);
  for (const KxString& face : fontNames) ar << face;
  for (double size : fontSizes) ar << size;
  ar << lineGap << rubyLineGap << characterGap;
  ar << static_cast<unsigned int>(wordFlags);
  ar << rubyFontName << rubySize << static_cast<unsigned int>(rubyFlags);
  ar << rubyShift << rubyDistance << rubySpacing;
  ar << int(autoUpright) << int(thirdWidthDigits) << int(autoQuotes) << int(autoDoubleQuotes);
  ar << static_cast<unsigned int>(halfWidthMask);
  ar.EndSection();
}

// ---- the style list ------------------------------------------------------------------

void FreeTextStyles(PKTextStyleList& list) {
  for (PKTextStyle* style : list) delete style;
  list.RemoveAll();
}

void LoadTextStyles(PKTextStyleList& list) {
  KxFilePath folder;
  pkGetAppHost()->GetDataFolderPath(&folder, kTextStyleFolderKind);
  LoadTextStyles(list, folder);
}

void LoadTextStyles(PKTextStyleList& list, const KxFilePath& folder) {
  try {
    if (!folder.IsEmpty() && folder.IsExistence()) {
      FinishPendingSave(folder);
      for (KxFilePath& path : StyleFiles(folder)) {
        auto style = std::make_unique<PKTextStyle>();
        try {
          style->OnOpenDocument(path);
        } catch (const KxException&) {
          continue;  // an unreadable style is left out without a word
        }
        list.Add(style.release());
      }
    }
    if (list.GetCount() > 0) {
      std::stable_sort(list.begin(), list.end(),
                       [](const PKTextStyle* a, const PKTextStyle* b) { return a->order < b->order; });
    } else {
      auto style = std::make_unique<PKTextStyle>();
      style->name.LoadStringA(kDefaultStyleName, 0, TextModule());
      list.Add(style.release());
    }
  } catch (...) {
    FreeTextStyles(list);
    throw;
  }
}

void SaveTextStyles(PKTextStyleList& list) {
  KxFilePath folder;
  pkGetAppHost()->GetDataFolderPath(&folder, kTextStyleFolderKind);
  if (folder.IsEmpty()) kxThrowError(ERROR_PATH_NOT_FOUND);
  SaveTextStyles(list, folder);
}

void SaveTextStyles(PKTextStyleList& list, const KxFilePath& folder) {
  FinishPendingSave(folder);
  KxFilePath saving = Sub(folder, kSavingFolder);
  try {
    saving.CreateFolder();
    for (int i = 0; i < list.GetCount(); ++i) {
      PKTextStyle* style = list[i];
      style->order = i;
      KxFilePath path;
      path.GetSequencialFilePath(saving, 4, PKTextStyle::kExtension, nullptr);
      style->OnSaveDocument(&path);
    }
  } catch (...) {
    saving.Delete();
    throw;
  }
  saving.Rename(kReadyFolder);
  FinishPendingSave(folder);
  FreeTextStyles(list);
}

}  // namespace PKTOOL
