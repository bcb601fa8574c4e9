/*
 * Tells template folders from plain ones, loads and checks a template's page info, and renames
 * either kind. Init asks IsPageTemplateFolder first and passes a template folder to Load, which
 * scans it for the page file and thumbnail and accepts the page info only after IsSanePageInfo.
 * m_bTemplate and m_pPageInfo are set and cleared together, and GetDisplayName and Rename choose
 * by them between the page info and the folder path.
 */
#include "PKPageTemplateItem.h"

#include <cmath>

#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "KxFindFile.h"
#include "PKPageDocument.h"

namespace PKTOOL {

namespace {

// NaN and infinity fail before the range test. The minimum decides about zero: page sizes pass
// 0.01 and so refuse it, while finish, frame and bleed sizes pass 0.0 and so take it.
bool SaneLength(const KxLength& l, double minimumMm) {
  const double mm = l.GetAs(KxLength::kUnitMillimeter);
  return std::isfinite(mm) && mm >= minimumMm && mm <= 10000.0;
}

}  // namespace

bool IsPageTemplateFolder(const KxFilePath& folder) {
  KxFilePath found;
  return FindPageFileInFolder(found, folder) != 0;
}

int IsSanePageInfo(const PKPageInfo& info) {
  const double r = info.GetBaseResolution();
  if (!std::isfinite(r) || r < 1.0 || r > 10000.0) return 0;
  if (!SaneLength(info.GetPageWidth(), 0.01) || !SaneLength(info.GetPageHeight(), 0.01)) return 0;
  if (info.GetFinishDimensions()) {
    for (const KxLength* l : {&info.GetFinishWidth(), &info.GetFinishHeight(), &info.GetFrameWidth(),
                              &info.GetFrameHeight(), &info.GetBleed()})
      if (!SaneLength(*l, 0.0)) return 0;
    // The offset may be negative, so its absolute value is tested: -50 mm passes, -10001 mm does
    // not.
    const double offset = info.GetFrameOffset().GetAs(KxLength::kUnitMillimeter);
    if (!std::isfinite(offset) || std::fabs(offset) > 10000.0) return 0;
  }
  if (info.GetTemplateName().GetLength() > 255 || info.GetTemplateMemo().GetLength() > 65535) return 0;
  return 1;
}

PKPageTemplateItem::PKPageTemplateItem() = default;

PKPageTemplateItem::~PKPageTemplateItem() = default;

int PKPageTemplateItem::Load(const KxFilePath& folder) {
  m_pPageInfo.reset();
  m_bTemplate = 0;
  m_folder = folder;
  m_pageFile.Empty();
  m_thumbnail.Empty();
  try {
    KxFindFile find;
    for (bool more = find.First(folder); more; more = find.Next()) {
      if (find.IsFolder() || find.IsHidden() || find.IsParentFolder()) continue;
      KxString name;
      find.GetName(name);
      if (name.GetStr()[0] == '.') continue;
      KxFilePath candidate(folder);
      candidate += name;
      // With several matches the last one found wins, for the page file and the thumbnail alike.
      if (candidate.IsExtensionFile("qpg")) m_pageFile = candidate;
      else if (candidate.IsExtensionFile("jpeg") || candidate.IsExtensionFile("jpg") || candidate.IsExtensionFile("jpe"))
        m_thumbnail = candidate;
    }
    // A failed check throws into the catch below, so it clears the entry the same way as a read
    // error.
    if (m_pageFile.IsEmpty() || !m_pageFile.IsExistence()) kxThrowError(KXERR_INVALID_PARAMETER);
    auto info = std::make_unique<PKPageInfo>();
    PKPageDocument::ReadPageInfoFromFile(*info, m_pageFile);
    if (!IsSanePageInfo(*info)) kxThrowError(KXERR_INVALID_PARAMETER);
    m_pPageInfo = std::move(info);
    m_bTemplate = 1;
    return 1;
  } catch (...) {
    m_folder.Empty();
    m_pageFile.Empty();
    m_thumbnail.Empty();
    m_pPageInfo.reset();
    m_bTemplate = 0;
    return 0;
  }
}

int PKPageTemplateItem::Init(const KxFilePath& folder) {
  if (IsPageTemplateFolder(folder)) return Load(folder);
  m_pPageInfo.reset();
  m_bTemplate = 0;
  m_folder = folder;
  return 1;
}

void PKPageTemplateItem::GetDisplayName(KxString& out) const {
  if (m_pPageInfo) out = m_pPageInfo->GetTemplateName();
  else m_folder.GetFileName(out);
}

int PKPageTemplateItem::Rename(const char* text) {
  if (!text || !*text) return 0;
  if (IsTemplate() && m_pPageInfo) {
    if (m_pPageInfo->GetTemplateName().Compare(text) == 0) return 0;
    // The new name goes into a copy first, so a throw while the file is written leaves the name in
    // memory as it was.
    PKPageInfo renamed = *m_pPageInfo;
    renamed.SetTemplateName(text);
    // The page file is replaced in one step; on failure it stays as it was.
    PKPageDocument::ReplacePageInfoInFile(renamed, m_pageFile);
    *m_pPageInfo = renamed;
    return 1;
  }
  KxString current;
  m_folder.GetFileName(current);
  if (current.Compare(text) == 0) return 0;
  if (!KxFilePath::IsSingleComponent(text)) return 0;  // stays inside its folder
  KxFilePath renamed;
  m_folder.GetFolderPath(renamed);
  renamed += text;
  // A sibling that already has this name is not overwritten.
  if (renamed.IsExistence()) return 0;
  m_folder.Rename(text);
  m_folder = renamed;
  return 1;
}

}  // namespace PKTOOL
