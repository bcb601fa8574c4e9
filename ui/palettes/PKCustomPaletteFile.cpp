/*
 * Turns the item list of a custom tool palette into a "tps" file and back, and finds such files in
 * a folder tree. A file holds a version, a magic from the second version on, the palette's name,
 * an item count and one record per item, each led by its kind word. Write and Read must agree on
 * that layout field by field, because the records carry no length to skip by. Read also accepts
 * the older layouts and ends by calling Write when the file was old or named something not found.
 * ScanFolder needs only the names, so it stops after the header through ReadName.
 */
#include "PKCustomPaletteFile.h"

#include <cstring>

#include "PKCommandTable.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFindFile.h"
#include "PKMapResource.h"
#include "PKTool.h"
#include "PKToolKinds.h"
#include "PKToolManager.h"
#include "PKToolParam.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKToolPaletteToolItem.h"
#include "kxCommitTempFile.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCacheSize = 512000;
// These carry the values of the Win32 file-access, sharing and creation constants.
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr int kShareRead = 1;
constexpr int kCreateAlways = 2;
constexpr int kOpenExisting = 3;
// Four characters without a terminating zero, so it is written and compared by length, not as a
// string.
constexpr char kMagic[4] = {'Q', 'T', 'P', 'S'};

// The buffer starts zeroed, so a kind for which no name is filled in gives an empty string.
KxString KindName(int kind) {
  char name[64] = {};
  GetToolKindName(name, kind);
  return KxString(name);
}

// Deletes the items as well as emptying the list, so the list must own what it holds.
void ClearItems(std::vector<PKToolPaletteItem*>& items) {
  for (PKToolPaletteItem* item : items) delete item;
  items.clear();
}

// Reads the header up to and including the name; answers the version.
uint32_t ReadHeader(KxArchive& ar, KxString& name) {
  uint32_t version = 0;
  ar >> version;
  // A 0x10000 file goes straight from version to name; 0x10001 and 0x10002 have the four magic
  // bytes in between. A mismatch throws, and both callers turn that into a result of 0.
  if (version > PKCustomPaletteFile::kVersionFirst) {
    char magic[4];
    ar.Read(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0) throw KxException(KXERR_INVALID_PARAMETER, 0u);
  }
  ar >> name;
  return version;
}

}  // namespace

// Takes the lowest free number, so gaps are filled: with 001.tps and 003.tps present the answer is
// 002.tps. The file is not created here, so a second call before it is written gives the same
// name.
int PKCustomPaletteFile::MakeFilePath(KxFilePath& out, const KxFilePath& folder) {
  for (int n = 1; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.tps", n);
    KxFilePath candidate = folder;
    candidate += name;
    if (!candidate.IsExistence()) {
      out = candidate;
      return 1;
    }
  }
  return 0;
}

int PKCustomPaletteFile::MenuGroupOf(int menuId) { return pkcmd::GroupOfCategory(menuId); }

int PKCustomPaletteFile::Write(const KxFilePath& path, const KxString& name,
                               const std::vector<PKToolPaletteItem*>& items, const PKMapResource& commands) {
  if (path.IsEmpty()) return 0;
  try {
    kxSaveFile(path, "kxd", [&](const KxFilePath& temp) {
      KxArchiveFile ar(KxArchive::kLittleEndian | KxArchive::kSaving, kCacheSize);
      // The archive writes to the temporary, not to path.
      ar.FileCreate(temp, kCreator, 0, (int)kGenericWrite, 0, kCreateAlways, 0);
      ar << static_cast<uint32_t>(kVersion);
      ar.Write(kMagic, 4);
      ar << name;
      // Read trusts this count for its loop, so every item must write a record, even one with
      // nothing beyond its kind.
      ar << static_cast<uint32_t>(items.size());
      for (const PKToolPaletteItem* item : items) {
        ar << static_cast<int32_t>(item->kind);
        switch (item->kind) {
          case PKToolPaletteItem::kColor:
            ar << KindName(static_cast<const PKToolPaletteColorItem*>(item)->colorKind);
            break;
          case PKToolPaletteItem::kTool: {
            // Only the button's current tool is stored, so a button holding several tools comes
            // back with one.
            PKTool* tool = static_cast<const PKToolPaletteToolItem*>(item)->tools.GetCurrentTool();
            PKToolParam* record = tool ? tool->GetParam() : nullptr;
            // Both strings are written even without a tool or a setting, since the reader expects
            // two after a tool's kind word.
            ar << KindName(tool ? tool->kind : 0);
            ar << (record ? record->GetSettingName() : KxString(""));
            break;
          }
          case PKToolPaletteItem::kMenu: {
            const auto* menu = static_cast<const PKToolPaletteMenuItem*>(item);
            // Starts empty so that a command without a name still yields a string and the caption
            // stays in its place.
            KxString command("");
            commands.GetCommandName(menu->commandId, command);
            ar << command;
            ar << menu->text;
            break;
          }
          default:
            break;
        }
      }
      ar.DoFlush();
      ar.FileClose();
    });
  } catch (const KxException&) {
    return 0;
  }
  return 1;
}

int PKCustomPaletteFile::Read(const KxFilePath& path, KxString& name, std::vector<PKToolPaletteItem*>& items,
                              int32_t* option, PKToolManager& tools, const PKMapResource& commands,
                              const Alerter& alert) {
  // The caller's old items are deleted before anything can fail, so they are gone even when the
  // result is 0.
  ClearItems(items);
  if (path.IsEmpty()) return 0;
  bool rewrite = false;
  uint32_t version = 0;
  try {
    KxArchiveFile ar(KxArchive::kLittleEndian, kCacheSize);
    ar.FileOpen(path, (int)kGenericRead, kShareRead, kOpenExisting, 0);
    version = ReadHeader(ar, name);
    uint32_t count = 0;
    ar >> count;
    // Every record takes at least its kind word, so a count beyond the
    // stream ends at its end with the short-file failure.
    for (uint32_t i = 0; i < count; ++i) {
      int32_t kind = 0;
      ar >> kind;
      if (kind == PKToolPaletteItem::kSeparator) {
        items.push_back(new PKToolPaletteItem(PKToolPaletteItem::kSeparator));
      } else if (kind == PKToolPaletteItem::kColor) {
        // Before 0x10002 a colour record had no data and stood for three buttons. One such record
        // becomes main colour, sub colour and transparent here, and the rewrite at the end stores
        // them as three named records.
        if (version < kVersion) {
          for (int k : {PKToolPaletteColorItem::kMainColor, PKToolPaletteColorItem::kSubColor,
                        PKToolPaletteColorItem::kTransparent})
            items.push_back(new PKToolPaletteColorItem(k));
        } else {
          KxString kindName;
          ar >> kindName;
          // The name is already consumed, so an unknown colour kind adds no item and the next
          // record still starts at the right place.
          const int k = FindToolKindByName(kindName.GetStr());
          if (k >= PKToolPaletteColorItem::kMainColor && k <= PKToolPaletteColorItem::kTone)
            items.push_back(new PKToolPaletteColorItem(k));
        }
      } else if (kind == PKToolPaletteItem::kTool) {
        KxString kindName, settingName;
        ar >> kindName >> settingName;
        // A setting is a file of its own: a name that is no single file name
        // names no setting.
        PKTool* tool = settingName.IsEmpty() || KxFilePath::IsSingleComponent(settingName.GetStr())
                           ? tools.FindToolBySettingNames(kindName.GetStr(), settingName)
                           : nullptr;
        if (tool) {
          auto* button = new PKToolPaletteToolItem;
          button->tools.AddTool(tool);
          items.push_back(button);
        } else {
          // The alert names both parts: kind "pen" with setting "soft" reads "pen[soft]".
          KxString what;
          what.Format("%s[%s]", kindName.GetStr(), settingName.GetStr());
          if (alert) alert(kAlertNoTool, name, what);
          rewrite = true;
        }
      } else if (kind == PKToolPaletteItem::kMenu) {
        KxString caption;
        int32_t category = 0, id = 0;
        bool found = true;
        // Newer files store the command's name, and the lookup supplies both its number and its
        // menu category. The first version stored the number itself, so nothing is looked up and
        // the category stays 0.
        if (version > kVersionFirst) {
          KxString command;
          ar >> command >> caption;
          found = commands.FindCommandByName(command.GetStr(), category, id);
        } else {
          uint32_t stored = 0;
          ar >> stored >> caption;
          id = static_cast<int32_t>(stored);
        }
        if (found) {
          auto* button = new PKToolPaletteMenuItem;
          button->menuGroup = category;
          button->commandId = id;
          button->text = caption;
          items.push_back(button);
        } else {
          if (alert) alert(kAlertNoCommand, name, caption);
          rewrite = true;
        }
      }
    }
    // Must be closed before the rewrite below, which replaces this same path.
    ar.FileClose();
  } catch (const KxException&) {
    // A failure midway discards the items read so far, so the caller never gets half a palette.
    // The name may already have been filled from the header.
    ClearItems(items);
    if (alert) alert(kAlertBadFile, name, KxString(""));
    return 0;
  }
  // The option is not part of the file, so it is reset after a successful read and left alone on
  // failure.
  if (option) *option = 0;
  // Older files are brought up to date, and what was left out is dropped for
  // good; a file that cannot be replaced stays as it is.
  if (rewrite || version < kVersion) Write(path, name, items, commands);
  return 1;
}

// Reads no items and never rewrites the file, so listing a folder leaves old versions as they are.
int PKCustomPaletteFile::ReadName(const KxFilePath& path, KxString& name) {
  try {
    KxArchiveFile ar(KxArchive::kLittleEndian, kCacheSize);
    ar.FileOpen(path, (int)kGenericRead, kShareRead, kOpenExisting, 0);
    ReadHeader(ar, name);
    ar.FileClose();
  } catch (const KxException&) {
    return 0;
  }
  return 1;
}

int PKCustomPaletteFile::ScanFolder(const KxFilePath& folder, std::vector<CustomPaletteSetting>& out) {
  // No data folder (none set up yet) holds no palettes: an empty path must not
  // become a walk of the whole file system from its root.
  if (folder.IsEmpty()) return 0;
  return ScanFolderTo(folder, out, 0);
}

// The starting folder is depth 0, so folders down to depth 16 are searched. Going deeper counts as
// success with nothing added.
int PKCustomPaletteFile::ScanFolderTo(const KxFilePath& folder, std::vector<CustomPaletteSetting>& out, int depth) {
  // A folder link that leads back up would otherwise be walked forever.
  if (depth > kMaxFolderDepth) return 1;
  KxFindFile find;
  if (!find.First(folder)) return 0;
  // Sub-folders are collected first and walked after the loop, so a folder's own files come before
  // those beneath it.
  std::vector<KxFilePath> subfolders;
  do {
    if (find.IsParentFolder()) continue;
    const KxFilePath entry = find.GetFilePath();
    if (find.IsFolder()) {
      subfolders.push_back(entry);
    } else if (entry.IsExtensionFile("tps")) {
      CustomPaletteSetting setting;
      setting.path = entry;
      // The result is ignored on purpose of the list: an unreadable file is still an entry with
      // its path.
      ReadName(entry, setting.name);
      out.push_back(setting);
    }
  } while (find.Next());
  // A sub-folder that cannot be walked does not fail the scan; only the starting folder decides
  // the result.
  for (const KxFilePath& sub : subfolders) ScanFolderTo(sub, out, depth + 1);
  return 1;
}

}  // namespace PKTOOL
