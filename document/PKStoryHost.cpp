/*
 * Stands in for the application whenever a story asks for a dialog, an export, a remembered
 * setting or a window. pkGetStoryHost chooses between the registered host and one shared object of
 * this base class. Dialogs here answer kIdCancel, so a story command stops before it changes
 * anything. Folders, page information and story settings are held in the object's own members, so
 * they last no longer than it does.
 */
#include "PKStoryHost.h"

#include "KxAlert.h"
#include "PKAppHost.h"
#include "PKDocumentStrings.h"
#include "PKNewStoryInfo.h"
#include "PKPageDocument.h"
#include "PKPageWindowBase.h"
#include "PKServices.h"
#include "PKStoryDefaults.h"
#include "win32/user_wnd.h"

namespace PKTOOL {
namespace {

// Built during static initialization: constructors of static objects in other source files must
// not rely on it, as their order is unspecified.
PKStoryHost g_defaultHost;

}  // namespace

PKStoryHost::PKStoryHost() : m_defaults(std::make_unique<PKStoryDefaults>()) { m_defaults->Reset(); }

// Defined here because the header only declares PKStoryDefaults, and the unique_ptr needs the
// complete type to delete it.
PKStoryHost::~PKStoryHost() = default;

// kIdCancel is 2, not 0, so callers must compare with kIdOk; a plain truth test would take a
// cancel as confirmed.
int PKStoryHost::RunNewStoryDialog(PKNewStoryInfo&) { return kIdCancel; }
int PKStoryHost::RunSaveDialog(PKStorySaveChoice&) { return kIdCancel; }
int PKStoryHost::RunPageCountDialog(int32_t&) { return kIdCancel; }
int PKStoryHost::RunInsertPagesDialog(const PKStoryDocument*, PKNewStoryInfo&) { return kIdCancel; }
int PKStoryHost::RunImportPageDialog(const PKPageInfo&, const KxFilePath&, PKImportPageChoice&) { return kIdCancel; }
int PKStoryHost::RunPageBackupQuestion(uint32_t, int32_t&) { return kIdCancel; }
int PKStoryHost::RunStoryInfoDialog(PKNewStoryInfo&) { return kIdCancel; }
int PKStoryHost::RunMemoDialog(KxString&) { return kIdCancel; }
int PKStoryHost::RunCropMarksDialog(PKPageInfo&) { return kIdCancel; }
int PKStoryHost::RunTextFileDialog(int, KxFilePath&) { return kIdCancel; }
int PKStoryHost::RunOutputFolderDialog(KxFilePath&) { return kIdCancel; }
int PKStoryHost::RunPrintShopDialog(PKOutputSettings&, PKPrintOrderSettings&, int) { return kIdCancel; }
int PKStoryHost::ExportForFrameEditor(PKStoryDocument&, PKOutputSettings&, PKOutputTarget&) { return 0; }
// With 0 and the paths left empty, ExportForPrintShop skips its completion alert and its cleanup
// finds no image to remove.
int PKStoryHost::ExportPrintOrderData(PKStoryDocument&, PKOutputSettings&, PKPrintOrderSettings&,
                                      std::vector<KxFilePath>&) {
  return 0;
}

int PKStoryHost::Alert(uint32_t alertId, const char* text1, const char* text2) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0, text1 ? text1 : "", text2 ? text2 : "");
  return alert.doAlert(nullptr);
}

// The action player is the application's: a dialog cancelled while it plays ends the playback.
int PKStoryHost::RunLayerFileDialog(KxFilePath&) { return kIdCancel; }

int PKStoryHost::IsPlayingAction() { return pkGetAppHost()->IsPlayingActions(); }

// The high bit means held down; the low bit is the toggle state, so a result of 0x0001 (toggled
// on, key up) gives 0.
int PKStoryHost::IsKeyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) ? 1 : 0; }

// An unknown kind or an empty stored path gets the default path, so storing an empty path resets
// that kind.
void PKStoryHost::GetFolderPath(KxFilePath& path, int kind) {
  if (kind >= 0 && kind < 4 && !m_folders[kind].IsEmpty()) {
    path = m_folders[kind];
  } else {
    path.SetDefaultPath();
  }
}

void PKStoryHost::SetFolderPath(const KxFilePath& path, int kind) {
  if (kind >= 0 && kind < 4) m_folders[kind] = path;
}

void PKStoryHost::AddRecentFile(const KxFilePath&) {}
void PKStoryHost::GetDefaultPageInfo(PKPageInfo& info) { info = m_defaultPage; }
void PKStoryHost::SetDefaultPageInfo(const PKPageInfo& info) { m_defaultPage = info; }
int PKStoryHost::GetSaveAsCopyChoice() { return m_copyChoice; }
void PKStoryHost::SetSaveAsCopyChoice(int copy) { m_copyChoice = copy; }

// Overwrites whatever the caller had in info. The record comes through the virtual getter, so
// overriding that alone redirects SetStoryDefaults too.
void PKStoryHost::GetStoryDefaults(PKNewStoryInfo& info) {
  info = PKNewStoryInfo();
  GetStoryDefaultsRecord().FillNewStoryInfo(info);
}

void PKStoryHost::SetStoryDefaults(const PKNewStoryInfo& info) { GetStoryDefaultsRecord().TakeNewStoryInfo(info); }

PKStoryDefaults& PKStoryHost::GetStoryDefaultsRecord() { return *m_defaults; }
int PKStoryHost::IsDocumentOpen(const KxFilePath& path) {
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w)) {
    KxFilePath shown;
    if (w->document && w->document->GetDocumentFilePath(shown) && shown == path) return 1;
  }
  return 0;
}
int PKStoryHost::OpenDocument(const KxFilePath&, int) { return 0; }
void PKStoryHost::CloseDocuments(const KxFilePath&) {}
int PKStoryHost::KeepPageAsMaterial(const KxFilePath&) { return 0; }
int PKStoryHost::IsMaterialPaletteShown() { return 0; }

// Non-zero, because 0 would report a hit on the palette list.
int PKStoryHost::MaterialDropHitTest(int, int) { return 3; }
int PKStoryHost::RegisterPageMaterial(const KxFilePath&) { return 2; }
int PKStoryHost::RegisterLayersAsMaterial(const std::vector<PKLayer*>&, const PKPageInfo&) {
  return kMaterialFolderRefuses;
}
void PKStoryHost::RefreshMaterialPalette() {}
int PKStoryHost::RegisterBalloonMaterial(PKLayer*) { return kMaterialFolderRefuses; }
void PKStoryHost::CollectBalloonMaterials(std::vector<BalloonMaterial>&) {}
PKLayer* PKStoryHost::OpenBalloonMaterial(const KxFilePath&, PKPageInfo*) { return nullptr; }

// Looked up on each call: a host registered later takes over from the next call, but values stored
// in the default object are not carried across.
PKStoryHost* pkGetStoryHost() { return pkServices().storyHost ? pkServices().storyHost : &g_defaultHost; }

}  // namespace PKTOOL
