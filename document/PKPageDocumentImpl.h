// The page document's own state that no caller sees: what the page file left
// unread, the bookkeeping of a save in progress, the page's print layout and
// its work folder, with the steps of writing the page file that work on the
// kept entries and the new layer files. Included only by the page document's
// own sources (PKPageDocument*.cpp); a change here rebuilds those and nothing
// else.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKPageDocument.h"
#include "PKPageFileRecords.h"
#include "PKPagePrintSettings.h"
#include "kxCommitTempFile.h"

namespace PKTOOL {

struct PKPageDocument::Impl {
  // Entries of the page file that were not loaded, kept for writing back.
  std::vector<PKKeptLayerEntry> keptEntries;
  int unreadLayerCount = 0;
  KxFilePath keptEntryFolder;  // the layer folder the kept entries' files lie in
  // The page file as it was just before this open read it: its layer folder
  // is cleaned only when the file is still that one (no save replaced it
  // since), as the unnamed files are found from what was read.
  KxFileStamp readStamp;
  // The new layer files of the save in progress: a failed save removes them
  // and gives each layer its file back; once the page file naming them is in
  // place, the files they replace are removed.
  struct PendingLayerFile {
    PKLayer* layer;       // null for a stand-in written only for this save
    KxFilePath previous;  // the layer's file before the save (empty: none)
    KxFilePath created;   // the new numbered file
    int replaces;         // 1: previous is this page's and goes after the commit
  };
  std::vector<PendingLayerFile> pendingLayerFiles;
  // The page's own print layout, in force while hasOwnPrintSettings is 1.
  PKPagePrintSettings pagePrintSettings;
  int32_t hasOwnPrintSettings = 0;
  KxFilePath workFolder;

  // Steps of writing the page file (PKPageDocumentFile.cpp).
  // Copies the kept entries' files from the folder they were read from into
  // layerFolder when the page now lies elsewhere; a file already there stays.
  void CarryKeptEntryFiles(KxFilePath& layerFolder);
  // A missing layer file under the name of each missing kept entry whose file
  // is still not there, noted as a new file of this save.
  void WriteMissingLayerMarkers(KxFilePath& layerFolder);
  // The names in layerFolder that the page already uses: its kept entries'
  // and those of its layers' files lying there.
  std::vector<KxString> ClaimedLayerFileNames(const PKLayerArray& layers, const KxFilePath& layerFolder) const;
  // Writes one layer's entry, first giving it a new file in the page's layer
  // folder (noted as pending) when it has none there, changed or lost it.
  // standIn: a layer made only for this save (the older layout), not the page's.
  void WriteLayerEntry(PKPageDocument& doc, KxArchive& ar, PKLayer* toWrite, bool standIn, bool older,
                       const KxFilePath& pageFolder, const KxFilePath& layerFolder, std::vector<KxString>& claimed);
};

}  // namespace PKTOOL
