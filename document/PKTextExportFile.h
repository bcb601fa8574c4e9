// A text file that an export writes: the text goes to a temporary file beside
// the target, which replaces the target in one step when the export commits;
// an export that fails or is abandoned leaves the target as it was.
#pragma once

#include "KxFile.h"
#include "KxFilePath.h"
#include "kxCommitTempFile.h"

class KxDocument;

namespace PKTOOL {

class PKTextExportFile {
public:
  // Makes the temporary file; throws when it cannot be made.
  explicit PKTextExportFile(const KxFilePath& target);
  // Removes the temporary file unless Commit ran.
  ~PKTextExportFile();
  PKTextExportFile(const PKTextExportFile&) = delete;
  PKTextExportFile& operator=(const PKTextExportFile&) = delete;

  // Proposes the document's name with the extension "txt" (its new-document
  // name for a document never saved) in the user's documents folder and asks
  // for the file through the story host; false when cancelled.
  static bool AskForTarget(const KxDocument& document, KxFilePath& path);

  KxFile& GetFile() { return m_file; }
  void Write(const char* text);
  // Replaces the target with what was written; throws on failure.
  void Commit();

private:
  KxSaveFile m_save;
  KxFile m_file;
};

}  // namespace PKTOOL
