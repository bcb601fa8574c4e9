/*
 * Answers what the tools ask of the program, such as preferences, colours, folders, shortcuts and
 * the recording scan. While m_app is set the answers come from the application object; without it
 * they are the PKToolAppHost defaults, null or 0, and setters do nothing. The application's values
 * are fetched at each call and not cached here, so a changed preference shows at the next
 * question. The object's own lasting state is the assist-line dialog, made on first use and then
 * reused.
 */
#include "PKAppToolHost.h"

#include <algorithm>

#include "KxFilePath.h"
#include "PKAccelerator.h"
#include "PKAppColorSet.h"
#include "PKAppGeneralSettings.h"
#include "PKAppPreferences.h"
#include "PKAppScanning.h"
#include "PKColorSetOwner.h"
#include "PKPaletteHost.h"
#include "PKPaletteSet.h"
#include "PKAutoScan.h"
#include "PKRulerLayer.h"
#include "PKWApp.h"
#include "PKWAssistLineDlg.h"

namespace PKTOOL {

PKAppToolHost::PKAppToolHost() = default;
PKAppToolHost::~PKAppToolHost() = default;

// Returns 0 without opening anything when the layer is not a ruler layer, the ruler is null or the
// dialog is already up. Otherwise the target is set before the loop runs, and the loop's answer is
// returned.
int PKAppToolHost::OpenAssistLineDialog(PKLayer* layer, PKRulerVanishV3* ruler, int point) {
  auto* rulers = dynamic_cast<PKRulerLayer*>(layer);
  if (!rulers || !ruler) return 0;
  if (!m_assistLines) m_assistLines = std::make_unique<PKWAssistLineDlg>();
  // The dialog runs one at a time: a second request while it is shown is refused.
  if (m_assistLines->GetHandle()) return 0;
  m_assistLines->SetTarget(rulers, ruler, point);
  const int answer = m_assistLines->RunLoop(nullptr, 0);
  // The dialog lives on; the ruler belongs to a page that may close.
  m_assistLines->ClearTarget();
  return answer;
}

PKTextSettings& PKAppToolHost::GetTextSettings() {
  return m_app ? m_app->GetTextSettings() : PKToolAppHost::GetTextSettings();
}

// The list stays the application's; callers must be ready for null.
PKWFontList* PKAppToolHost::GetFontList() { return m_app ? &m_app->GetFontList() : nullptr; }

int PKAppToolHost::GetTextUnit() const {
  return m_app ? m_app->GetPreferences().OtherTextUnit : PKToolAppHost::GetTextUnit();
}

int PKAppToolHost::GetCursorType(int32_t toolKind) const {
  return m_app ? m_app->GetPreferences().GetCursorType(toolKind) : PKToolAppHost::GetCursorType(toolKind);
}

int PKAppToolHost::IsPageAutoScroll() const {
  return m_app ? m_app->GetPreferences().PageAutoScroll : PKToolAppHost::IsPageAutoScroll();
}

int PKAppToolHost::GetLayerPaletteThumbnailMode() const {
  return m_app ? m_app->GetPreferences().LayerPaletteThumbnailMode : PKToolAppHost::GetLayerPaletteThumbnailMode();
}

int PKAppToolHost::GetLayerPropertySimple() const {
  return m_app ? m_app->GetSettings().LayerPropertySimple : PKToolAppHost::GetLayerPropertySimple();
}

void PKAppToolHost::SetLayerPropertySimple(int mode) {
  // The mode is stored as given, unlike SetPropertyViewImage, which reduces its state to 0 or 1.
  if (m_app) m_app->GetSettings().LayerPropertySimple = mode;
}

int PKAppToolHost::GetStoredWindowPoint(int index, POINT* out) const {
  // The base answers here too when there is no application, so out is handled by one of the two on
  // either path.
  if (!m_app) return PKToolAppHost::GetStoredWindowPoint(index, out);
  return m_app->GetStoredWindowPoint(index, out);
}

void PKAppToolHost::SetStoredWindowPoint(int index, int x, int y) {
  if (m_app) m_app->SetStoredWindowPoint(index, x, y);
}

int PKAppToolHost::GetPropertyViewImage() const {
  return m_app ? m_app->GetSettings().PropertyViewImage : PKToolAppHost::GetPropertyViewImage();
}

void PKAppToolHost::SetPropertyViewImage(int state) {
  // Stored as a plain flag: a state of 5 is kept as 1.
  if (m_app) m_app->GetSettings().PropertyViewImage = state ? 1 : 0;
}

uint32_t PKAppToolHost::GetSelectedLayerColor() const {
  return m_app ? m_app->GetPreferences().OtherSelectedLayerColor : PKToolAppHost::GetSelectedLayerColor();
}

int PKAppToolHost::IsHandToolWholeSizeView() const {
  return m_app ? m_app->GetPreferences().PageHandToolWholeSize : PKToolAppHost::IsHandToolWholeSizeView();
}

double PKAppToolHost::GetUndoTime() const {
  return m_app ? m_app->GetPreferences().UndoTime : PKToolAppHost::GetUndoTime();
}

double PKAppToolHost::GetRulerCutGap(int vertical) const {
  if (!m_app) return PKToolAppHost::GetRulerCutGap(vertical);
  const PKAppPreferences& prefs = m_app->GetPreferences();
  // A non-zero vertical picks RulerVertGap, zero RulerHorzGap. SetRulerCutGap must choose the same
  // way, or a stored gap would be read back for the other direction.
  return vertical ? prefs.RulerVertGap : prefs.RulerHorzGap;
}

void PKAppToolHost::SetRulerCutGap(int vertical, double millimetres) {
  if (!m_app) return;
  // Must be a reference: the conditional below then names the field itself, and the assignment
  // changes the application's preferences rather than a copy.
  PKAppPreferences& prefs = m_app->GetPreferences();
  (vertical ? prefs.RulerVertGap : prefs.RulerHorzGap) = millimetres;
}

double PKAppToolHost::GetRulerFrameLineWidth() const {
  return m_app ? m_app->GetPreferences().RulerFrameLineWidth : PKToolAppHost::GetRulerFrameLineWidth();
}

uint32_t PKAppToolHost::GetPageTransparencyColor() const {
  return m_app ? m_app->GetPreferences().PageTransparenceColor : PKToolAppHost::GetPageTransparencyColor();
}

int PKAppToolHost::IsToolResetStart() const {
  // The three reset questions read the same ResetFlags array at different indexes. Without an
  // application they answer 0 directly and do not ask the base class.
  return m_app && m_app->GetSettings().ResetFlags[PKAppGeneralSettings::kResetTools] ? 1 : 0;
}

int PKAppToolHost::IsColorSetResetStart() const {
  return m_app && m_app->GetSettings().ResetFlags[PKAppGeneralSettings::kResetColorSets] ? 1 : 0;
}

int PKAppToolHost::IsGraySetResetStart() const {
  return m_app && m_app->GetSettings().ResetFlags[PKAppGeneralSettings::kResetGraySets] ? 1 : 0;
}

void PKAppToolHost::GetDataFolderPath(KxFilePath& out, int kind) const {
  // Without an application out keeps what it held, so a caller that needs to notice this should
  // pass an empty path; GetUserDataFolder behaves alike.
  if (m_app) m_app->GetDataFolderPath(&out, kind);
}

void PKAppToolHost::GetUserDataFolder(KxFilePath& out) const {
  if (m_app) m_app->GetUserDataFolder(&out);
}

void PKAppToolHost::GetColorChoice(int colorKind, uint32_t& color, int& selected, int& available) const {
  // The base goes first so that it can supply the answers that stand without an application; with
  // one, all three are overwritten below.
  PKToolAppHost::GetColorChoice(colorKind, color, selected, available);
  if (!m_app) return;
  PKAppColorSet& colors = m_app->GetColorSet();
  // The colour set is indexed from 0 while kinds start at kFirstColorKind: that kind reads index
  // 0, the kind two above it index 2. A kind below it would give a negative index. The two
  // questions after this take the kind itself, not the index.
  color = colors.GetColorAt(colorKind - PKAppColorSet::kFirstColorKind);
  selected = colors.GetCurrentColorKind() == colorKind ? 1 : 0;
  available = colors.IsColorKindAvailable(colorKind) ? 1 : 0;
}

// Reads the same preference as GetSelectedLayerColor, so with an application changing it alters
// both colours; the base class is asked separately for each.
uint32_t PKAppToolHost::GetSelectedItemColor() const {
  return m_app ? m_app->GetPreferences().OtherSelectedLayerColor : PKToolAppHost::GetSelectedItemColor();
}

void PKAppToolHost::SelectColorChoice(int colorKind) {
  if (m_app) m_app->GetColorSet().SelectColorForKind(colorKind);
}

void PKAppToolHost::TakePickedGrey(int density, int final) {
  // A missing application, an empty slot and a palette that is no PKColorSetOwner all end the same
  // way: the cast gives null and the pick is dropped. The density is limited to 0 to 255, so 300
  // is passed as 255 and -5 as 0.
  PKPaletteWindow* slot = m_app ? m_app->GetPaletteSet().GetSlot(PKPaletteHost::kColor) : nullptr;
  // A final pick (the button released) also keeps the level in the grey set.
  if (auto* palette = dynamic_cast<PKColorSetOwner*>(slot)) palette->SetGrayLevel(std::clamp(density, 0, 255), final);
}

PKAccelerator* PKAppToolHost::GetShortcutTable() { return m_app ? m_app->GetAccelerator() : nullptr; }

void PKAppToolHost::ApplyShortcutTable(const PKAccelerator& table) {
  if (!m_app || !m_app->GetAccelerator()) return;
  // The application's own table is changed in place, so the caller keeps its table. This must come
  // before the save and the rebuild, which would otherwise work from the old shortcuts.
  m_app->GetAccelerator()->CopyFrom(table);
  // A failed save is not reported; the shortcuts apply for this run anyway.
  m_app->SaveShortcuts();
  m_app->RebuildAccelerators();
}

const PKMapResource& PKAppToolHost::GetCommandMap() const {
  return m_app ? m_app->GetMapResource() : PKToolAppHost::GetCommandMap();
}

void PKAppToolHost::UpdateCommandStates(PKCmdUI& ui, int group) {
  // Without an application the items keep the states they already have.
  if (m_app) m_app->UpdateCommandUI(&ui, group);
}

// Needs no m_app: the menus come from the program's module, which can be asked for at any time.
HMODULE PKAppToolHost::GetMenuModule() const { return pkAppModule(); }

PKPlacementRecorder* PKAppToolHost::GetRecordingScan() {
  PKAppScanning* scanning = m_app ? m_app->GetScanning() : nullptr;
  // The automatic scan is handed out only while it records; a run that is not recording gives
  // null, as does a missing scanning object. Callers should ask again for each use, since a kept
  // pointer says nothing about whether recording still goes on.
  return scanning && scanning->GetAutoScan().IsRecording() ? &scanning->GetAutoScan() : nullptr;
}

}  // namespace PKTOOL
