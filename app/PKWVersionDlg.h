// The version dialog of Help > Version: the program's name and version, the
// operating system, and two lists of the program's components (its loaded
// libraries and its plug-ins) with their versions, dates and sizes. "Export"
// writes the same, with the memory settings, to a text file for support
// requests.
#pragma once

#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxWDialogImplT.h"
#include "KxWListViewCtrl.h"
#include "KxWindow.h"
#include "PKVersionReport.h"

namespace PKTOOL {

class PKWVersionDlg : public KxWDialogImplT<KxWindow> {
public:
  enum : int {
    kTemplateId = 101, kLibrariesId = 1000, kIconId = 1001, kNameId = 1002, kPlugInsId = 1003, kSystemId = 1004,
    kServicePackId = 1005, kVersionId = 1007, kExportId = 1008,
  };
  // What the system answers about its version.
  struct SystemVersion {
    uint32_t platform = 0, major = 0, minor = 0, build = 0;
    int extended = 0;  // the extended record was answered
    int productType = 0;
    uint32_t suiteMask = 0;
    int tabletPc = 0;
  };

  PKWVersionDlg();
  ~PKWVersionDlg() override;

  UINT GetTemplateId() override { return kTemplateId; }
  const PkDialogTemplate* GetTemplate() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // The operating system's name, or empty when it is none the dialog knows.
  static std::string SystemName(const SystemVersion& version);
  // Fills both lists from the components found now.
  void FillComponentLists();
  // Asks for a file and writes the export to it; 0 when cancelled.
  int Export();
  // Writes the export to the file in one step (the old file stays on failure,
  // which throws).
  void ExportTo(const KxFilePath& path);
  // The rows as the lists show them.
  const std::vector<PKVersionReport::Row>& GetLibraryRows() const { return m_libraryRows; }
  const std::vector<PKVersionReport::Row>& GetPlugInRows() const { return m_plugInRows; }

private:
  void AddComponentRow(int listId, const std::vector<PKVersionReport::Row>& rows);
  std::string ControlText(int id) const;
  PKVersionReport::Header MakeHeader() const;

  KxWListViewCtrl m_libraries;
  KxWListViewCtrl m_plugIns;
  std::vector<KxFilePath> m_libraryFiles;
  std::vector<KxFilePath> m_plugInFiles;
  std::vector<PKVersionReport::Row> m_libraryRows;
  std::vector<PKVersionReport::Row> m_plugInRows;
};

}  // namespace PKTOOL
