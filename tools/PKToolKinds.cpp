/*
 * Answers look-ups on the tool-kind and option-panel tables, which come from list files. Look-ups
 * by kind go through FindRow, and look-ups by name scan the rows in order without regard to case.
 * An unknown kind or word gives a fixed fallback value, not an error.
 */
#include "PKToolKinds.h"

#include <strings.h>

#include <cstdio>

#include "KxString.h"
#include "PKToolResources.h"

namespace PKTOOL {

namespace {

// Kinds 46 and 56 have tool classes but no row.
static_assert(pktool::CountNamed() == 50);

// The array holds 31 characters and the terminator; a longer text in the panel list does not
// compile.
struct OptionPanelRow {
  int32_t id;
  char name[32];
};

constexpr OptionPanelRow kOptionPanels[] = {
#define PK_OPTION_PANEL(id, name, text) {id, text},
#include "PKOptionPanelList.def"
#undef PK_OPTION_PANEL
};
// A panel added to or taken from the list needs this count changed too.
static_assert(sizeof(kOptionPanels) / sizeof(kOptionPanels[0]) == 48);

const pktool::Fields* FindRow(int kind) {
  const pktool::Row* row = pktool::Find(kind);
  return row ? &row->fields : nullptr;
}

}  // namespace

int GetToolKindName(char* out, int kind) {
  const pktool::Fields* row = FindRow(kind);
  snprintf(out, 32, "%s", row ? row->name : "none");
  return row ? 1 : 0;
}

// Rows without a name are passed over, since strcasecmp must not get a null pointer.
int FindToolKindByName(const char* name) {
  if (!name) return 0;
  for (const pktool::Row& row : pktool::kRows)
    if (row.fields.name && strcasecmp(row.fields.name, name) == 0) return row.kind;
  return 0;
}

int GetToolOptionKind(int kind) {
  const pktool::Fields* row = FindRow(kind);
  return row ? row->options : 0;
}

int GetToolKindIconId(int kind, int flags) {
  const pktool::Fields* row = FindRow(kind);
  return row && (flags & kToolKindWantIcon) ? int(row->icon) : 0;
}

int GetToolKindCommandId(int kind) {
  const pktool::Fields* row = FindRow(kind);
  return row ? int(row->command) : 0;
}

// The string is loaded into a local text first, so a failed load leaves out as it was.
int GetToolKindDisplayName(KxString& out, int kind, int flags) {
  const pktool::Fields* row = FindRow(kind);
  if (!row || !(flags & kToolKindWantName) || row->command == 0) return 0;
  KxString text;
  if (!LoadToolString(text, row->command)) return 0;
  out = text;
  return 1;
}

int GetOptionPanelName(char* out, int id) {
  for (const OptionPanelRow& row : kOptionPanels)
    if (row.id == id) {
      if (out) snprintf(out, 32, "%s", row.name);
      return 1;
    }
  if (out) out[0] = 0;
  return 0;
}

int FindOptionPanelByName(const char* name) {
  if (!name) return -1;
  for (const OptionPanelRow& row : kOptionPanels)
    if (strcasecmp(row.name, name) == 0) return row.id;
  return -1;
}

int GetToolCategoryName(KxString& out, int optionKind) {
  switch (optionKind) {
    case kOptionKindNone: return 0;
    case kOptionKindView: out = "View"; break;
    case kOptionKindSelect: out = "Select"; break;
    case kOptionKindShape: out = "Shape"; break;
    case kOptionKindBrush:
    case kOptionKindCustombrush: out = "Brush"; break;
    case kOptionKindVectorSmooth:
    case kOptionKindVectorPush:
    case kOptionKindLineVolume: out = "Vector"; break;
    // Option kinds without a case of their own land here too.
    default: out = "Etc"; break;
  }
  return 1;
}

namespace {
constexpr const char* kCustombrushStyles[] = {"pen", "stamp", "airbrush"};
}

// Styles count from 1 and the array from 0: style 2 reads entry 1, "stamp".
void GetCustombrushStyleName(char* out, int style) {
  snprintf(out, 16, "%s", style >= 1 && style <= 3 ? kCustombrushStyles[style - 1] : "none");
}

int FindCustombrushStyle(const char* name) {
  if (!name) return 0;
  for (int i = 0; i < 3; ++i)
    if (strcasecmp(kCustombrushStyles[i], name) == 0) return i + 1;
  return 0;
}

int GetBrushHeadShapeName(KxString& out, int shape) {
  if (shape < 0 || shape > 3) return 0;
  // The names are consecutive strings, so shape 2 loads string 5302.
  return LoadToolString(out, uint32_t(5300 + shape));
}

}  // namespace PKTOOL
