// What the version dialog shows and exports about the program's components:
// the libraries the program has loaded (the system's own left out) and its
// plug-in modules, ordered the program's libraries first, each as a row of
// file name, file version, last-write time and size, and the text file
// written for support requests.
#pragma once

#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"

namespace PKTOOL {

class PKVersionReport {
public:
  struct Row {
    KxString name, version, date, size;
  };
  // What the export writes above the component lists.
  struct Header {
    KxString programName, productVersion, system, systemVersion;
    KxString memoryFolder, allocation, physicalMemory, allocatedMemory;
  };

  // 0 the program's libraries ("pkw"), 1 the utility library ("qzw"), 2 the
  // compression and JPEG libraries, 3 file-format plug-ins ("qsl"), 4 filter
  // plug-ins ("qfl"), 5 everything else.
  static int GetComponentGroup(const char* fileName);
  // By group, then by file name.
  static bool CompareComponents(const KxFilePath& a, const KxFilePath& b);
  static void SortComponents(std::vector<KxFilePath>& files);
  // The shared objects of this process outside the system's library folders.
  static void ListLoadedLibraries(std::vector<KxFilePath>& out);
  // "N/A" for version, date and size when the file is not there.
  static Row MakeRow(const KxFilePath& file);
  // The export file's text, lines ending in CR LF.
  static std::string ExportText(const Header& header, const std::vector<Row>& libraries,
                                const std::vector<Row>& plugIns);
};

}  // namespace PKTOOL
