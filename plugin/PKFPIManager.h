// The list of file-format plug-ins found in the program's PlugIn folder, filled once at
// start-up and owned by the application object. A capability mask selects modules: 0
// every module, else the modules whose capabilities hold every bit of the mask (import
// passes kPKFPICanImport, export kPKFPICanExport).
#pragma once

#include <memory>
#include <vector>

#include "IKxAbort.h"
#include "IKxAbortImplT.h"
#include "IKxProgressBar.h"
#include "IKxProgressBarImplT.h"
#include "PKFPIModule.h"

#include "KxFilePath.h"

class KxString;

class PKFPIManager {
 public:
  PKFPIManager();
  virtual ~PKFPIManager();
  PKFPIManager(const PKFPIManager&) = delete;
  PKFPIManager& operator=(const PKFPIManager&) = delete;

  // Finds the modules (".qsl", at any depth below the folder, hidden entries skipped);
  // true when one was found; the list is then sorted by format name.
  bool Scan(const KxFilePath& folder);
  bool ScanFolder(const KxFilePath& folder);
  // The plug-in files, or their folders, that the last scans refused because
  // another user could change them (pkScanPlugInFolder); cleared by
  // DeleteAllModules.
  const std::vector<KxFilePath>& GetRefused() const { return m_refused; }
  int CountModules(int mask) const;
  PKFPIModule* GetModule(int index, int mask) const;
  // The first selected module that lists the file's extension (without regard to case).
  PKFPIModule* FindModuleForFile(const KxFilePath& path, int mask) const;
  // The importing module that reads the file by its content (PKFPIModule::Reads):
  // `first` when it does, then those that list the file's extension, then the others
  // in the list's order; null when none reads it. The file's name does not decide.
  PKFPIModule* FindReaderForFile(const KxFilePath& path, PKFPIModule* first) const;
  // The first module whose format name equals the name exactly.
  int FindModuleByName(const char* name) const;
  void RemoveModule(int index, int mask);
  void DeleteAllModules();
  // Appends "Name (*.a;*.b)|*.a;*.b|" per selected module and, with addAll and more than
  // one module, the all-images entry (string 501 of the program). False when no module is
  // selected or the text stays empty.
  bool BuildFileFilter(KxString& text, int mask, int addAll, char separator) const;

 private:
  int IndexOf(int index, int mask) const;

  IKxProgressBarImplT<IKxProgressBar> m_progress;
  IKxAbortImplT<IKxAbort> m_abort;
  std::vector<std::unique_ptr<PKFPIModule>> m_modules;
  std::vector<KxFilePath> m_refused;
};
