/*
 * Keeps the drawing, background, transparent and tone choices, with one of them current, and works
 * out which are available. UpdateFromCurrentLayer rebuilds the availability flags from the host's
 * selected tool and current layer, and OnToneChanged renews the tone picture and name. The
 * selection methods and the tone drawing test then read those flags, so they are only as fresh as
 * the last update. The host may be null, and changes of choice reach the screen through
 * RefreshColorUI.
 */
#include "PKAppColorSet.h"

#include "PKColorSetHost.h"
#include "PKLayer.h"
#include "win32/gdi.h"

namespace PKTOOL {

namespace {
constexpr int kGradationTool = 26;
constexpr int kColorPickTool = 36;
constexpr int kToolWithoutBackground = 42;
constexpr uint32_t kGreyDepth = 0x10000, kColorDepth = 0x20000;
}  // namespace

bool IsColorChoiceKind(int toolKind) { return toolKind >= 47 && toolKind <= 50; }

PKAppColorSet::PKAppColorSet(PKColorSetHost* host) : m_host(host) {}

PKAppColorSet::~PKAppColorSet() {
  if (m_toneBitmap) DeleteObject(m_toneBitmap);
}

uint32_t PKAppColorSet::GetColorAt(int index) const { return index >= 0 && index < kColorCount ? m_colors[index] : 0; }

void PKAppColorSet::SelectColor(int index) {
  m_current = index;
  RefreshColorUI();
}

int PKAppColorSet::GetCurrentColorKind() const {
  return m_current >= 0 && m_current < kColorCount ? kFirstColorKind + m_current : 0;
}

bool PKAppColorSet::IsColorKindAvailable(int toolKind) const {
  switch (toolKind) {
    case 48: return m_available[kBackground] != 0;
    case 49: return m_available[kTransparent] != 0;
    case 50:
      // A tone palette without a current tone has nothing to draw with.
      if (m_host && m_host->TonePaletteExists() && !m_host->HasCurrentTone()) return false;
      return m_available[kTone] != 0;
    // Any kind outside 48 to 50 gets the drawing colour's answer, so SelectColorForKind checks
    // IsColorChoiceKind first.
    default: return m_available[kDrawing] != 0;
  }
}

bool PKAppColorSet::SelectColorForKind(int toolKind) {
  if (!IsColorChoiceKind(toolKind) || !IsColorKindAvailable(toolKind)) return false;
  const int index = toolKind - kFirstColorKind;
  // False also covers a colour that is already current; true means the choice really changed.
  if (index == m_current) return false;
  m_current = index;
  RefreshColorUI();
  return true;
}

bool PKAppColorSet::IsToneCapableTool(int toolKind) {
  return (toolKind >= 9 && toolKind <= 17) || toolKind == 19 || toolKind == 20 || toolKind == 25;
}

bool PKAppColorSet::CanDrawWithTone(int toolKind) const {
  // Tool kind 0 skips the tool test, but every other condition still applies.
  return m_host && m_available[kTone] && m_current == kTone && m_host->HasActiveLayerArray() &&
         m_host->GetCurrentLayer() && m_host->HasCurrentTone() && (toolKind == 0 || IsToneCapableTool(toolKind));
}

bool PKAppColorSet::BeginToneDrawing(int toolKind) {
  if (!CanDrawWithTone(toolKind) || !CreateToneLayer()) return false;
  // The choice drops back to the drawing colour once the layer exists, so CanDrawWithTone fails
  // until the tone is chosen again and a second call makes no further layer.
  m_current = kDrawing;
  m_host->UpdateActivePageViews();
  return true;
}

PKLayer* PKAppColorSet::CreateToneLayer() {
  if (!m_host || !m_host->HasCurrentTone()) return nullptr;
  return m_host->CreateToneLayer();
}

int PKAppColorSet::GetCurrentAlpha() const {
  if (!m_host || !m_host->HasActiveLayerArray()) return 255;
  const PKLayer* layer = m_host->GetCurrentLayer();
  // Only layers with one of the two depth flags take their alpha from the grey level; others are
  // opaque.
  if (!layer || !(m_host->GetLayerDrawingFlags(layer) & (kGreyDepth | kColorDepth))) return 255;
  const double grey = m_host->GetDrawingColorGreyLevel();
  int alpha = grey >= 1.0 ? 255 : grey > 0.0 ? int(grey * 255.0) : 0;
  // Alpha never falls below 1 here: grey 0.5 gives int(127.5) = 127, while 0.001 truncates to 0
  // and is raised to 1.
  return alpha == 0 ? 1 : alpha;
}

double PKAppColorSet::GetDrawingGreyLevel() const { return m_host ? m_host->GetDrawingColorGreyLevel() : 1.0; }

// Builds the value from the choice and alpha alone, without reading m_colors. At alpha 127 the
// background gives 0x7fffffff, and the drawing colour or tone gives 0x7f000000.
uint32_t PKAppColorSet::GetCurrentArgb() const {
  const uint32_t alpha = uint32_t(GetCurrentAlpha()) << 24;
  switch (m_current) {
    case kBackground: return alpha | 0x00ffffffu;
    case kTransparent: return 0;
    default: return alpha;
  }
}

void PKAppColorSet::OnToneChanged() {
  if (m_toneBitmap) DeleteObject(m_toneBitmap);
  // Cleared before the early return below, or the destructor would delete the same bitmap again.
  m_toneBitmap = nullptr;
  m_toneName.Empty();
  if (!m_host) return;
  if (m_host->HasCurrentTone()) m_toneBitmap = m_host->MakeCurrentTonePreview(m_toneName);
  const int tool = m_host->GetSelectedToolKind();
  // The flag is only ever raised here; UpdateFromCurrentLayer is what clears it.
  if ((IsToneCapableTool(tool) || tool == kColorPickTool) && m_toneBitmap) m_available[kTone] = 1;
  m_host->RefreshToneButtons();
}

void PKAppColorSet::UpdateFromCurrentLayer() {
  const int tool = m_host ? m_host->GetSelectedToolKind() : 0;
  // With no tool or no active layers there is nothing to restrict the choice, so the three plain
  // colours open up, and the stored colours and current choice stay as they were.
  if (!m_host || tool == 0 || !m_host->HasActiveLayerArray()) {
    m_available[kDrawing] = m_available[kBackground] = m_available[kTransparent] = 1;
    m_available[kTone] = m_toneBitmap ? 1 : 0;
    RefreshColorUI();
    return;
  }
  const PKLayer* layer = m_host->GetCurrentLayer();
  // Without a current layer the previous state is kept whole and nothing is redrawn.
  if (!layer) return;
  // Opaque black and white stand unless the layer has a colour mode and supplies its own pair.
  uint32_t drawing = 0xff000000u, background = 0xffffffffu;
  if (layer->GetColorMode()) {
    drawing = layer->GetMainColor();
    background = layer->GetSubColor();
  }
  const uint32_t flags = m_host->GetLayerDrawingFlags(layer);
  // The low three flag bits map to drawing, background and transparent in that order: flags 5
  // gives {1, 0, 1, 0}. The tone is settled further down.
  int32_t available[kColorCount] = {(flags & 1) ? 1 : 0, (flags & 2) ? 1 : 0, (flags & 4) ? 1 : 0, 0};
  // A gradation that ignores the colour setting overrides both the layer's flags and its colours.
  if (tool == kGradationTool && !m_host->GradationUsesColorSetting()) {
    available[kDrawing] = available[kBackground] = 1;
    available[kTransparent] = 0;
    drawing = 0xff000000u;
    background = 0xffffffffu;
  } else if (tool == kToolWithoutBackground) {
    available[kBackground] = 0;
  }
  available[kTone] = (IsToneCapableTool(tool) || tool == kColorPickTool) && m_toneBitmap ? 1 : 0;
  m_colors[kDrawing] = drawing;
  m_colors[kBackground] = background;
  // Stored before the fallback below, whose loop reads the new flags.
  for (int i = 0; i < kColorCount; ++i) m_available[i] = available[i];
  // The tone colour is never chosen in place of an unavailable one.
  if (!IsAvailable(m_current)) {
    // The first available colour wins: if only bit 2 is set while the drawing colour is current,
    // the background takes over. If none is available, the current choice stays.
    for (int i = kDrawing; i <= kTransparent; ++i) {
      if (m_available[i]) {
        m_current = i;
        break;
      }
    }
  }
  RefreshColorUI();
}

void PKAppColorSet::RefreshColorUI() {
  if (!m_host) return;
  m_host->RefreshColorButtons();
  // The gradation tool has its options redrawn along with the colour buttons.
  if (m_host->GetSelectedToolKind() == kGradationTool) m_host->RefreshToolOptions();
}

}  // namespace PKTOOL
