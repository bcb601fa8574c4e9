#include "PKAppHost.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "KxFilePath.h"
#include "KxLength.h"
#include "PKLayerKindTable.h"
#include "PKServices.h"
#include "win32/font.h"

namespace PKTOOL {

PKAppHost::~PKAppHost() = default;

void PKAppHost::Get3DViewSettings(int32_t out[k3DViewSettingCount]) const {
  for (int i = 0; i < k3DViewSettingCount; ++i) out[i] = m_3DViewSettings[i];
}

void PKAppHost::Set3DViewSettings(const int32_t in[k3DViewSettingCount]) {
  for (int i = 0; i < k3DViewSettingCount; ++i) m_3DViewSettings[i] = in[i];
}

HFONT PKAppHost::CreateTextFont(const char* face, double size, int bold, int italic, int underline, int strikeOut,
                                int vertical, double resolution) const {
  LOGFONTA font{};
  font.lfCharSet = DEFAULT_CHARSET;
  // "@" before the face of vertical text; the name cut to the field (layout asks for a font per word).
  const std::string name = std::string(vertical ? "@" : "") + (face ? face : "");
  std::memcpy(font.lfFaceName, name.data(), std::min(name.size(), sizeof font.lfFaceName - 1));
  // Sizes from files may be any number: the height stays negatable.
  font.lfHeight = -std::max(KxLength(size, KxLength::kUnitPoint).GetAsPixel(resolution), -INT_MAX);
  if (vertical) font.lfEscapement = 2700;
  if (bold) font.lfWeight = FW_BOLD;
  font.lfItalic = italic ? 1 : 0;
  font.lfUnderline = underline ? 1 : 0;
  font.lfStrikeOut = strikeOut ? 1 : 0;
  font.lfQuality = PROOF_QUALITY;
  return CreateFontIndirectA(&font);
}

int32_t PKAppHost::GetPageViewSetting(int index) const {
  static const int32_t factory[8] = {0, 1, 1, 1, 1, 1, 0, 0};
  return index >= 0 && index < 8 ? factory[index] : 0;
}

void PKAppHost::CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const {
  out = PKLayerProperties();
  out.resolution = 600;
  out.bitDepth = 2;
  out.opacity = 100;
  out.toneAreaOpacity = 100;
  out.mainColor = 0;
  out.subColor = 0xffffff;
  out.paletteColor = 0xffffff;
  out.toneAreaColor = 0x00ff0000;
  // The kind list's output rule: rulers and guides are never output, reverse
  // and mask layers act on the others, groups and folders leave it to their
  // members, drafts and imported templates are drafts.
  out.outputAttribute = GetLayerKindOutput(uiKind);
  switch (uiKind) {
    case kUiKindDraft: case kUiKindGreyTone: case kUiKindColor:
      out.bitDepth = 8;
      break;
    case kUiKindTone: case kUiKindReverse: case kUiKindMask: case kUiKindSelectArea:
      out.bitDepth = 1;
      break;
    case kUiKindTextGroup: case kUiKindTemplate:
      out.bitDepth = 32;
      break;
    case kUiKindRuler: case kUiKindRulerVanish: case kUiKindRulerRadial: case kUiKindRulerParallel:
    case kUiKind3DRuler: case kUiKindGuide:
      out.bitDepth = 1;
      out.resolution = 0;
      break;
    case kUiKindFrameLine:
      // The program's own frame-line colours: azure frames, a selected one in
      // red (a white one would be drawn over its own frame line).
      out.mainColor = 0xffff8000;
      out.subColor = 0xff0000ff;
      break;
    default:
      break;
  }
}

bool PKAppHost::IsInTemporaryFolder(const KxFilePath&) const { return false; }

void PKAppHost::GetDataFolderPath(KxFilePath* out, int) const {
  if (out) out->Empty();
}

void PKAppHost::GetRememberedFolder(KxFilePath& out, int) { out.SetDefaultPath(); }

PKLPIModule* PKAppHost::FindPlugInModule(int32_t) const { return nullptr; }

PKDocWindow* PKAppHost::FindTopDocWindow(uint32_t) const { return nullptr; }

PKDocWindow* PKAppHost::FindNextDocWindow(const PKDocWindow*, uint32_t) const { return nullptr; }

PKDocWindow* PKAppHost::FindDocWindowByPath(const KxFilePath&, uint32_t) const { return nullptr; }

int PKAppHost::CountDocWindows(uint32_t kind) const {
  int count = 0;
  for (PKDocWindow* w = FindTopDocWindow(kind); w; w = FindNextDocWindow(w, kind)) ++count;
  return count;
}

void PKAppHost::AddRecentFile(const KxFilePath&) {}

void PKAppHost::RebuildMenus(int) {}

HWND PKAppHost::GetPaletteWindow(int) const { return nullptr; }

uint32_t PKAppHost::GetPaletteKinds(int) const { return 0; }

int PKAppHost::IsPaletteShown(int) const { return 0; }

void PKAppHost::RefreshPaletteForDocument(int) {}

void PKAppHost::RecordFileClose(int) {}

namespace {
PKAppHost g_defaultApp;
}  // namespace

PKAppHost* pkGetAppHost() { return pkServices().app ? pkServices().app : &g_defaultApp; }

}  // namespace PKTOOL
