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

PKTextExportFile::PKTextExportFile(const KxFilePath& target) : m_target(kxResolveSaveTarget(target)) {
  kxRemoveStaleTempFiles(m_target);
  kxMakeTempFile(m_temp, m_target, "kxd");
  try {
    m_file.Create(static_cast<const char*>(m_temp), 0, 0, KxFile::kWrite, 0, kCreateAlways, 0);
  } catch (...) {
    kxRemoveTempFile(m_temp);
    throw;
  }
}

PKTextExportFile::~PKTextExportFile() {
  if (m_committed) return;
  if (m_file.IsValid()) {
    try {
      m_file.Close();
    } catch (...) {
    }
  }
  kxRemoveTempFile(m_temp);
}

void PKTextExportFile::Write(const char* text) {
  if (const size_t n = std::strlen(text)) m_file.Write(text, uint32_t(n));
}

void PKTextExportFile::Commit() {
  m_file.Flush();
  m_file.Close();
  kxCommitTempFile(m_temp, m_target);
  m_committed = true;
}

}  // namespace PKTOOL
