#include "PKToolKinds.h"

#include <strings.h>

#include <cstdio>

#include "KxString.h"
#include "PKToolResources.h"

namespace PKTOOL {

namespace {

struct ToolKindRow {
  int32_t kind;
  char name[32];
  int32_t optionKind;
  uint32_t commandId;  // its string is the display name; 0 none
  uint32_t iconId;     // picture resource of the palette button; 0 none
};

// In the order the look-ups scan it; kinds are unique. Kinds 46 and 56 have
// tool classes but no row.
constexpr ToolKindRow kToolKinds[] = {
    {0, "none", 0, 0, 0},
    {1, "hand", 1, 5010, 163},
    {2, "zoom", 1, 5011, 167},
    {3, "rotate", 1, 5012, 166},
    {9, "shapeLine", 3, 5030, 164},
    {12, "shapeRect", 3, 5031, 180},
    {13, "shapeEllipse", 3, 5032, 181},
    {14, "shapePolygon", 3, 5033, 184},
    {10, "shapePolyline", 3, 5034, 182},
    {11, "shapeCurve", 3, 5035, 183},
    {4, "selectRect", 2, 5020, 174},
    {5, "selectEllipse", 2, 5021, 175},
    {6, "selectPolyline", 2, 5022, 177},
    {7, "selectLasso", 2, 5023, 176},
    {8, "selectMagicwand", 2, 5024, 178},
    {15, "pen", 4, 5001, 165},
    {16, "pencil", 4, 5002, 169},
    {17, "magic", 4, 5003, 170},
    {18, "eraser", 4, 5004, 171},
    {19, "airbrush", 4, 5005, 172},
    {20, "custombrush", 5, 5007, 881},
    {21, "lineVolume", 8, 5066, 907},
    {22, "linePush", 7, 5050, 655},
    {23, "lineSmooth", 6, 5052, 688},
    {24, "layermove", 13, 5041, 264},
    {25, "fill", 26, 5042, 350},
    {26, "gradation", 14, 5046, 653},
    {27, "framecut", 9, 5043, 351},
    {29, "text", 28, 5040, 179},
    {30, "jointline", 11, 5044, 398},
    {31, "selectObject", 12, 5025, 399},
    {28, "rulercut", 10, 5045, 486},
    {32, "crop", 15, 0, 0},
    {33, "imageswap", 16, 0, 0},
    {34, "tonedivide", 17, 0, 0},
    {35, "graydivide", 18, 0, 0},
    {36, "colorpick", 27, 5057, 801},
    {37, "selectLayer", 0, 5065, 897},
    {38, "textgroupdivide", 19, 0, 0},
    {39, "distribution", 20, 0, 0},
    {40, "imagesmooth", 21, 5060, 844},
    {41, "croseareafill", 22, 0, 0},
    {42, "referencedraw", 23, 0, 0},
    {43, "buriedfill", 24, 0, 0},
    {44, "dust", 25, 5064, 842},
    {45, "speed", 29, 5067, 1058},
    {47, "colorMain", 0, 5330, 0},
    {48, "colorSub", 0, 5331, 0},
    {49, "colorTrans", 0, 5332, 0},
    {50, "colorTone", 0, 5333, 0},
};
static_assert(sizeof(kToolKinds) / sizeof(kToolKinds[0]) == 50);

struct OptionPanelRow {
  int32_t id;
  char name[32];
};

constexpr OptionPanelRow kOptionPanels[] = {
#define PK_OPTION_PANEL(id, name, text) {id, text},
#include "PKOptionPanelList.def"
#undef PK_OPTION_PANEL
};
static_assert(sizeof(kOptionPanels) / sizeof(kOptionPanels[0]) == 48);

const ToolKindRow* FindRow(int kind) {
  for (const ToolKindRow& row : kToolKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace

int GetToolKindName(char* out, int kind) {
  const ToolKindRow* row = FindRow(kind);
  snprintf(out, 32, "%s", row ? row->name : "none");
  return row ? 1 : 0;
}

int FindToolKindByName(const char* name) {
  if (!name) return 0;
  for (const ToolKindRow& row : kToolKinds)
    if (strcasecmp(row.name, name) == 0) return row.kind;
  return 0;
}

int GetToolOptionKind(int kind) {
  const ToolKindRow* row = FindRow(kind);
  return row ? row->optionKind : 0;
}

int GetToolKindIconId(int kind, int flags) {
  const ToolKindRow* row = FindRow(kind);
  return row && (flags & kToolKindWantIcon) ? int(row->iconId) : 0;
}

int GetToolKindCommandId(int kind) {
  const ToolKindRow* row = FindRow(kind);
  return row ? int(row->commandId) : 0;
}

int GetToolKindDisplayName(KxString& out, int kind, int flags) {
  const ToolKindRow* row = FindRow(kind);
  if (!row || !(flags & kToolKindWantName) || row->commandId == 0) return 0;
  KxString text;
  if (!LoadToolString(text, row->commandId)) return 0;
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
    default: out = "Etc"; break;
  }
  return 1;
}

namespace {
constexpr const char* kCustombrushStyles[] = {"pen", "stamp", "airbrush"};
}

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
  return LoadToolString(out, uint32_t(5300 + shape));
}

}  // namespace PKTOOL
