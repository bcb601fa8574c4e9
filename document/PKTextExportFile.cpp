/*
 * Writes exported text to a temporary file and puts it in place of the target only on Commit.
 * m_save holds both paths and m_file the open temporary file; errors from m_file are rethrown
 * naming the target, the file the user knows. Calls run in the order constructor, Write as often
 * as needed, Commit.
 */
#include "PKTextExportFile.h"

#include <cstring>

#include "KxDocument.h"
#include "KxString.h"
#include "PKStoryHost.h"
#include "kxCommitTempFile.h"

namespace PKTOOL {
namespace {

constexpr int kCreateAlways = 2;

}  // namespace

bool PKTextExportFile::AskForTarget(const KxDocument& document, KxFilePath& path) {
  path.SetDefaultPath();
  KxFilePath own;
  KxString name;
  if (document.GetDocumentFilePath(own)) {
    own.ChangeExtension("txt");
    own.GetFileName(name);
  } else {
    document.GetNewDocumentName(name);
    name += ".txt";
  }
  path += name;
  return pkGetStoryHost()->RunTextFileDialog(0, path) == PKStoryHost::kIdOk;
}

PKTextExportFile::PKTextExportFile(const KxFilePath& target) : m_save(target, "kxd") {
  try {
    m_file.Create(static_cast<const char*>(m_save.GetTemp()), 0, 0, KxFile::kWrite, 0, kCreateAlways, 0);
  } catch (const KxException& e) {
    kxRethrowNamingFile(e, m_save.GetTarget());
  }
}

PKTextExportFile::~PKTextExportFile() {
  // Still open means Commit did not finish; a close error is swallowed because a destructor must
  // not throw.
  if (m_file.IsValid()) {
    try {
      m_file.Close();
    } catch (...) {
    }
  }
}

void PKTextExportFile::Write(const char* text) {
  try {
    if (const size_t n = std::strlen(text)) m_file.Write(text, uint32_t(n));
  } catch (const KxException& e) {
    kxRethrowNamingFile(e, m_save.GetTarget());
  }
}

void PKTextExportFile::Commit() {
  try {
    // Flushing and closing come first, so that a failed write stops the commit.
    m_file.Flush();
    m_file.Close();
  } catch (const KxException& e) {
    kxRethrowNamingFile(e, m_save.GetTarget());
  }
  m_save.Commit();
}

}  // namespace PKTOOL
