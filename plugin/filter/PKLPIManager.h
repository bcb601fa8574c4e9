// The filter plug-in host: the list of filter modules (".qfl" libraries in the program's
// PlugIn folder and its sub-folders) and the modules themselves.
//
// A module loads its library only for the length of one host call (the information
// query, a run, a settings edit, a settings exchange with a layer file) and unloads it
// again; every call builds its own PKFilterPlugInBlock. The library is opened with
// dlopen by absolute path only, with its own symbols.
//
// The layer model sees a module through PKTOOL::PKLPIModule (its kind word, flags,
// settings exchange, re-run and icon); this is the host's module behind that view.
//
// Failures: a module that cannot be loaded, lacks "EntryPoint" or refuses the start-up
// selectors is left out at the scan. In a run, a non-zero answer becomes a KxException
// with that code; 0x6001138E and 0x6001138D show the module's pending error and make the
// run answer false; a dialog not confirmed is the user abort 0x20010004. An exception the
// module lets escape is the plug-in failure 0x6001138E, shown to the user.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxHandle.h"
#include "KxPict.h"
#include "KxString.h"
#include "KxTArray.h"
#include "PKLPIModule.h"
#include "PKLPIParam.h"
#include "win32/base.h"

class KxArchive;
class PKFilterPlugInBlock;

namespace PKTOOL {
class PKBitmapLayer;
class PKPageDocument;
}  // namespace PKTOOL

class PKLPIModule final : public PKTOOL::PKLPIModule {
 public:
  static constexpr int32_t kFirstCommandId = 27000;

  explicit PKLPIModule(const KxFilePath& path);
  // Frees the strings, the settings block and the icon (and the library, should it
  // still be loaded).
  ~PKLPIModule() override;
  PKLPIModule(const PKLPIModule&) = delete;
  PKLPIModule& operator=(const PKLPIModule&) = delete;

  // Loads the library and sends selector 0; true when it stays loaded.
  bool Load();
  // Sends selector 1 and frees the library.
  void Unload();
  bool IsLoaded() const { return m_entry != nullptr; }
  // Reads kind, flags, category, name and icon (selector 2) and, with settings, the
  // default settings (selector 3); true when the module is usable.
  bool QueryInfo();

  // A page window is open and its view's current layer is a drawable raster layer.
  bool CanRunOnCurrentLayer() const;
  // Dialog, then run, on the layer; true when the layer changed. fromModule 1 starts from
  // a copy of the module's settings and records the filter in the layer; 0 starts from
  // the layer's stored settings and stores them back.
  bool RunOnLayer(PKTOOL::PKPageDocument* page, PKTOOL::PKBitmapLayer* layer, int fromModule);
  // Runs with the caller's settings block itself (not a copy), the dialog only when
  // withDialog; records nothing in the layer.
  bool RunWithSettings(PKTOOL::PKPageDocument* page, PKTOOL::PKBitmapLayer* layer, KxHandle* settings,
                       int withDialog);
  // The dialog alone (selector 4) on the caller's settings block.
  bool EditSettings(PKTOOL::PKPageDocument* page, PKTOOL::PKBitmapLayer* layer, KxHandle* settings);
  // Writes the settings to the archive or reads them from it (selector 6).
  bool SerializeSettings(KxArchive& ar, KxHandle* settings);
  // The menu run on the current layer of the frontmost page window, as one undo step.
  bool RunOnCurrentLayer();
  // As RunOnCurrentLayer with the given settings, with the dialog; and without it.
  bool ReplayOnCurrentLayer(KxHandle* settings);
  bool ReplayOnCurrentLayerSilently(KxHandle* settings);

  KxString GetCategoryCopy() const { return m_category; }
  KxString GetNameCopy() const override { return m_name; }
  const KxFilePath& GetPath() const { return m_path; }
  uint32_t GetKind() const { return m_kind; }
  int32_t GetCommandId() const { return m_commandId; }
  void SetCommandId(int32_t id) { m_commandId = id; }
  const KxHandle& GetSettings() const { return m_settings; }

  // The layer model's view.
  int32_t GetKindWord() const override { return static_cast<int32_t>(m_kind); }
  uint32_t GetFlags() const override { return m_flags; }
  int ReadSettings(KxArchive& ar, KxHandle& data) override { return SerializeSettings(ar, &data) ? 1 : 0; }
  // Re-runs the layer's stored filter on the page that holds the layer.
  int RunOnLayer(PKTOOL::PKBitmapLayer* layer, int flags) override;
  HBITMAP CreateIconBitmap() const override;

 private:
  enum class RunKind { kFromModule, kFromLayer, kWithSettings };
  bool Run(PKTOOL::PKPageDocument* page, PKTOOL::PKBitmapLayer* layer, KxHandle* settings, bool withDialog,
           RunKind kind);
  bool RunOnCurrent(KxHandle* settings, int mode);
  int32_t Send(PKFilterPlugInBlock& block, int32_t selector);

  KxFilePath m_path;
  void* m_library = nullptr;
  PKLPIEntryPoint m_entry = nullptr;
  uint32_t m_kind = 0;
  uint32_t m_flags = 0;
  KxString m_category;
  KxString m_name;
  KxHandle m_settings;
  KxPict m_icon;
  int32_t m_commandId = 0;
};

class PKLPIManager {
 public:
  PKLPIManager();
  ~PKLPIManager();
  PKLPIManager(const PKLPIManager&) = delete;
  PKLPIManager& operator=(const PKLPIManager&) = delete;

  // False when the folder does not exist or holds no usable module; otherwise the list is
  // sorted by category, then by name.
  bool Scan(const KxFilePath& folder);
  // Adds a module for every usable ".qfl" file of the folder and its sub-folders; true
  // when one was added here or below.
  bool ScanFolder(const KxFilePath& folder);
  // The plug-in files, or their folders, that the last scans refused because
  // another user could change them (pkScanPlugInFolder); cleared by
  // DeleteAllModules.
  const std::vector<KxFilePath>& GetRefused() const { return m_refused; }
  void DeleteAllModules();
  // mode 0: by list index; 1: by menu command id; 2: the first module of that kind word.
  PKLPIModule* FindModule(int32_t value, int mode) const;
  int GetModuleCount() const { return m_modules.GetSize(); }

  // Rebuilds the plug-in part of the Filter menu after its own items (at most the first
  // five; ownItems when the menu has fewer of its own): a separator, then one submenu per
  // category with an item per module. Greyed submenus while modal is non-zero. Gives
  // every module its command id.
  void BuildFilterMenu(HMENU menu, int modal = 0, int ownItems = 5);

 private:
  KxTArray<PKLPIModule*> m_modules;
  std::vector<KxFilePath> m_refused;
};
