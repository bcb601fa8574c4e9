// What a story asks of the application, its dialogs and its document windows.
// The application's object is the registry's storyHost entry (PKServices); without one the
// defaults of PKStoryHost itself answer: every dialog is cancelled, alerts go
// through KxAlert, no page is open in a window and remembered values are kept
// in the object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "PKPageInfo.h"

namespace PKTOOL {

class PKLayer;
class PKStoryDocument;
struct PKNewStoryInfo;
struct PKOutputSettings;
struct PKOutputTarget;
struct PKPrintOrderSettings;
struct PKStoryDefaults;

// What the import-page dialog answers.
struct PKImportPageChoice {
  KxFilePath pageFile;   // out: the chosen page file
  int32_t spread = 0;    // out: 1 when the page is a spread
};

// The choices of the document save dialog in story mode.
struct PKStorySaveChoice {
  KxString name;        // in: proposed name; out: chosen name
  KxFilePath location;  // in: proposed folder; out: chosen folder
  int32_t saveAs = 0;   // in: 1 offers the copy and older-format choices
  double resolution = 600.0;  // in: the story's base resolution
  int32_t copy = 0;     // in/out: save as a copy
  int32_t olderFormat = 0;  // out: save the pages in the older format
};

class PKStoryHost {
 public:
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;
  static constexpr int kIdYes = 6;

  PKStoryHost();
  virtual ~PKStoryHost();

  // ---- Dialogs and alerts: kIdOk when confirmed ----
  virtual int RunNewStoryDialog(PKNewStoryInfo& info);
  virtual int RunSaveDialog(PKStorySaveChoice& choice);
  // The total page count of the printed book (in: proposal).
  virtual int RunPageCountDialog(int32_t& total);
  // The insert-pages dialog: count (1-99), before or after, page template.
  virtual int RunInsertPagesDialog(const PKStoryDocument* story, PKNewStoryInfo& info);
  // The import-page dialog for pages of the story's geometry; folder: the
  // remembered folder of page files.
  virtual int RunImportPageDialog(const PKPageInfo& storyInfo, const KxFilePath& folder, PKImportPageChoice& choice);
  // The delete or clear question with the page-backup choice (in/out);
  // answers the button pressed (kIdYes to go on).
  virtual int RunPageBackupQuestion(uint32_t alertId, int32_t& backup);
  // The story-information dialog in its story mode.
  virtual int RunStoryInfoDialog(PKNewStoryInfo& info);
  // The memo dialog.
  virtual int RunMemoDialog(KxString& memo);
  // The crop-mark dialog on a copy of the story's page information.
  virtual int RunCropMarksDialog(PKPageInfo& info);
  // The dialog for a text file ("*.txt"): open 1 chooses an existing file
  // (an empty path starts in the program's folder), 0 a file to save; path in
  // (proposed) and out.
  virtual int RunTextFileDialog(int open, KxFilePath& path);
  // The open dialog for one layer file or layer link file, starting in path's
  // folder; the chosen file in path. The base cancels.
  virtual int RunLayerFileDialog(KxFilePath& path);
  // The output folder of a web submission: the folder browser rooted at the desktop
  // (title string 10014), shown again until the folder passes the output-folder check
  // with its free-space question; folder in (proposal) and out. The base cancels.
  virtual int RunOutputFolderDialog(KxFilePath& folder);
  // The print-shop dialog over the output settings and the print-order settings (the
  // application's stored print-order settings first, the dialog's values stored back on
  // OK), for totalPages page images. The base cancels.
  virtual int RunPrintShopDialog(PKOutputSettings& settings, PKPrintOrderSettings& order, int totalPages);
  // The exporters behind the two submission commands of a story, answered by the
  // materials and exchange side of the application: the frame-editor exchange of a web
  // submission (1 when its files were written, 0 when cancelled) and the print-order data
  // (1 when written; pageImages gets the temporary page images it wrote, which the caller
  // deletes). The base writes nothing and answers 0.
  virtual int ExportForFrameEditor(PKStoryDocument& story, PKOutputSettings& settings, PKOutputTarget& target);
  virtual int ExportPrintOrderData(PKStoryDocument& story, PKOutputSettings& settings, PKPrintOrderSettings& order,
                                   std::vector<KxFilePath>& pageImages);
  // Shows the alert (its "%s" inserts in order) and answers the button pressed.
  virtual int Alert(uint32_t alertId, const char* text1 = "", const char* text2 = "");
  // While an action is played back a cancelled dialog ends the playback; the
  // application's action player (PKAppHost::IsPlayingActions) decides.
  virtual int IsPlayingAction();
  virtual int IsKeyDown(int virtualKey);

  // ---- Remembered application state ----
  // Kinds: 0 page files, 1 story save location, 3 new-story location.
  virtual void GetFolderPath(KxFilePath& path, int kind);
  virtual void SetFolderPath(const KxFilePath& path, int kind);
  virtual void AddRecentFile(const KxFilePath& path);
  virtual void GetDefaultPageInfo(PKPageInfo& info);
  virtual void SetDefaultPageInfo(const PKPageInfo& info);
  virtual int GetSaveAsCopyChoice();
  virtual void SetSaveAsCopyChoice(int copy);
  virtual void GetStoryDefaults(PKNewStoryInfo& info);
  virtual void SetStoryDefaults(const PKNewStoryInfo& info);
  // The story settings the program keeps (the base: its own record).
  virtual PKStoryDefaults& GetStoryDefaultsRecord();

  // ---- Document windows and materials ----
  // Whether a document window shows the file (the base: the page windows).
  virtual int IsDocumentOpen(const KxFilePath& path);
  // Opens a page or story in a window; non-zero on success.
  virtual int OpenDocument(const KxFilePath& path, int readOnly);
  // Closes every window that shows the document.
  virtual void CloseDocuments(const KxFilePath& path);
  // Keeps a copy of a page (its page file and folder) as a material in the
  // page backup folder; non-zero when the copy was made.
  virtual int KeepPageAsMaterial(const KxFilePath& pageFile);
  // The material palette: shown or not, registering a page file in its
  // current folder (2: the folder takes no materials) and refreshing it.
  virtual int IsMaterialPaletteShown();
  virtual int RegisterPageMaterial(const KxFilePath& pageFile);
  virtual void RefreshMaterialPalette();
  // 0 when the screen point lies over the list of the shown material palette
  // (pages and layers dropped there are registered), else 1-3.
  virtual int MaterialDropHitTest(int screenX, int screenY);
  // Registers layers (one selected layer with its folder members) of a page
  // into the material palette's selected folder: kMaterialRegistered, or
  // kMaterialSomeRefused when some are of kinds that cannot be material, or
  // kMaterialFolderRefuses when the folder takes none. The base has no palette.
  enum { kMaterialRegistered = 0, kMaterialSomeRefused = 1, kMaterialFolderRefuses = 2 };
  virtual int RegisterLayersAsMaterial(const std::vector<PKLayer*>& layers, const PKPageInfo& info);
  // Registers a balloon as a material in the balloon material folder (the
  // user's material folder and "对话框素材", made when missing) and refreshes
  // the palette's view: kMaterialRegistered, else nothing was registered.
  // The base has no palette.
  virtual int RegisterBalloonMaterial(PKLayer* balloon);
  // The balloon materials of the material folders (layer and layer link
  // materials holding a balloon), listed by name. The base knows none.
  struct BalloonMaterial {
    KxString name;
    KxFilePath folder;
  };
  virtual void CollectBalloonMaterials(std::vector<BalloonMaterial>& out);
  // The balloon a balloon material holds, read for the page (the caller's);
  // null when the material holds not exactly one balloon or cannot be read.
  virtual PKLayer* OpenBalloonMaterial(const KxFilePath& folder, PKPageInfo* page);

 private:
  KxFilePath m_folders[4];
  PKPageInfo m_defaultPage;
  int m_copyChoice = 0;
  std::unique_ptr<PKStoryDefaults> m_defaults;
};

// The registry's host; never null (a default object until one is wired).
PKStoryHost* pkGetStoryHost();

}  // namespace PKTOOL
