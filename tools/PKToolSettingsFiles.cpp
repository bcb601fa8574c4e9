/*
 * Builds the names and paths of the tools' settings files from a kind's name, option kind and
 * category, and converts point lists to and from text. The path functions work out the file name
 * first and then let ToolFolder add the category and kind levels below the root, making them on
 * request. FindFactoryToolFolder goes the other way: it creates nothing and insists that each
 * level is there. Failures are answered with 0, not reported.
 */
#include "PKToolSettingsFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKToolKinds.h"

namespace PKTOOL {

int HasToolKindFolder(int kind) {
  const pktool::Row* row = pktool::Find(kind);
  return row && row->fields.folder ? 1 : 0;
}

int GetToolKindFolderName(KxString& out, int kind) {
  char name[32];
  if (!HasToolKindFolder(kind) || !GetToolKindName(name, kind)) return 0;
  out = name;
  return 1;
}

// Kinds of the view or the select option kind share one file each, so writing one such kind's
// settings touches the file of the others.
int GetToolSettingsFileName(KxString& out, int kind) {
  char name[32];
  if (!GetToolKindName(name, kind)) return 0;
  switch (GetToolOptionKind(kind)) {
    case kOptionKindNone: return 0;
    case kOptionKindView: out = "ToolViewAll.tpf"; break;
    case kOptionKindSelect: out = "ToolSelectAll.tpf"; break;
    default: out.Format("Tool%s.tpf", name); break;
  }
  return 1;
}

int GetPaletteStateFileName(KxString& out, int kind) {
  char name[32];
  if (!GetToolKindName(name, kind)) return 0;
  out.Format("Palette%s.pff", name);
  return 1;
}

void GetToolSettingsVersion(char* out, int optionKind) {
  const char* version = "";
  switch (optionKind) {
    case 1: case 6: case 7: case 10: case 11: case 12: case 13: case 14: case 15:
    case 17: case 18: case 20: case 25: case 27: case 28: case 29:
      version = "1.0.0";
      break;
    case 5: case 9: case 16: case 19: case 21: case 23: case 24: case 26:
      version = "1.0.1";
      break;
    case 2: case 3: case 22: version = "1.0.2"; break;
    case 4: version = "1.0.3"; break;
    case 8: version = "1.1.0"; break;
    default: break;
  }
  // The limit of 8 is the buffer size callers must provide; the texts here take 5 characters and
  // the terminator.
  snprintf(out, 8, "%s", version);
}

namespace {

// The category and kind levels below a root, each made when create is set.
void ToolFolder(KxFilePath& out, const KxFilePath& root, int kind, bool create) {
  // A level that does not apply is skipped, so a kind without a folder of its own ends in its
  // category folder, and one without a category directly below the root.
  KxFilePath folder = root;
  if (create) folder.CreateFolder2();
  KxString category;
  if (GetToolCategoryName(category, GetToolOptionKind(kind))) {
    folder += category;
    if (create) folder.CreateFolder();
  }
  KxString name;
  if (GetToolKindFolderName(name, kind)) {
    folder += name;
    if (create) folder.CreateFolder();
  }
  out = folder;
}

bool IsExistingFolder(const KxFilePath& path) { return path.IsExistence() && path.IsFolder(); }

}  // namespace

// Each level is checked before the next is added, and out is written after the last check, so it
// stays untouched on 0.
int FindFactoryToolFolder(KxFilePath& out, const KxFilePath& root, int kind) {
  KxString category, name;
  if (!GetToolCategoryName(category, GetToolOptionKind(kind)) || !GetToolKindFolderName(name, kind))
    return 0;
  KxFilePath folder = root;
  if (!IsExistingFolder(folder)) return 0;
  folder += category;
  if (!IsExistingFolder(folder)) return 0;
  folder += name;
  if (!IsExistingFolder(folder)) return 0;
  out = folder;
  return 1;
}

void GetUserToolFolder(KxFilePath& out, const KxFilePath& root, int kind, int create) {
  ToolFolder(out, root, kind, create != 0);
}

int GetToolSettingsPath(KxFilePath& out, const KxFilePath& root, int kind, int create) {
  KxString file;
  // The name is settled before ToolFolder runs, so a kind without a settings file leaves no new
  // folders behind.
  if (!GetToolSettingsFileName(file, kind)) return 0;
  ToolFolder(out, root, kind, create != 0);
  out += file;
  return 1;
}

int GetPaletteStatePath(KxFilePath& out, const KxFilePath& root, int kind, int create) {
  KxString file;
  if (!GetPaletteStateFileName(file, kind)) return 0;
  ToolFolder(out, root, kind, create != 0);
  out += file;
  return 1;
}

int GetNewSettingPath(KxFilePath& out, const KxFilePath& root, int kind, int create) {
  KxFilePath folder;
  ToolFolder(folder, root, kind, create != 0);
  // Without create the folder may be missing, and then there is nowhere to look for a free number.
  if (!IsExistingFolder(folder)) return 0;
  KxFilePath path;
  path.GetSequencialFilePath(folder, 3, "tpf", "");
  // A number past 999 would need a fourth digit; the name must also be free.
  KxString name, extension;
  path.GetNameAndExtension(name, extension);
  if (name.GetLength() != 3 || path.IsExistence()) return 0;
  out = path;
  return 1;
}

int WritePointList(KxString& out, const POINT* points, int count) {
  out.Empty();
  if (!points) return 0;
  for (int i = 0; i < count; ++i) {
    // The longest group, "(-2147483648,-2147483648)", has 25 characters and fits with its
    // terminator.
    char group[32];
    snprintf(group, sizeof group, "(%d,%d)", int(points[i].x), int(points[i].y));
    out += group;
  }
  return 1;
}

namespace {

// One decimal 32-bit integer at *p (optional sign, at least one digit); the
// pointer moves past it.
bool ReadInt(const char*& p, int32_t& value) {
  // strtoll would skip leading blanks; testing the first character refuses them, so "( 1,2)" is
  // not a point.
  if (!(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9'))) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would be
  // taken for a failure.
  errno = 0;
  const long long v = strtoll(p, &end, 10);
  // A lone sign passes the first test but converts nothing, which end == p catches.
  if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  p = end;
  value = int32_t(v);
  return true;
}

}  // namespace

int ReadPointList(POINT* points, int capacity, const char* text) {
  if (!points || !text) return 0;
  int stored = 0;
  const char* p = text;
  while (stored < capacity) {
    const char* close = strchr(p, ')');
    if (!close) break;
    int32_t x = 0, y = 0;
    const char* q = p;
    // The second number must end exactly at the first closing bracket: "(3,4)(5,6)" gives two
    // points, while "(3,4)(5,6,7)" stops after the first. A point is stored once its whole group
    // has passed, so no half-read point is counted.
    if (*q++ != '(' || !ReadInt(q, x) || *q++ != ',' || !ReadInt(q, y) || q != close) break;
    points[stored].x = x;
    points[stored].y = y;
    ++stored;
    p = close + 1;
  }
  return stored;
}

}  // namespace PKTOOL
