// One entry of the template browser's list: a template folder (a page folder
// whose page file carries the template's page info, with a JPEG thumbnail
// beside it) or a plain folder that groups templates. Template folders come
// from the user's data folders and older versions, so what is read from them
// is checked; a folder whose page file cannot be read, or whose page info
// makes no sense, is listed as a nameless plain folder.
#pragma once

#include <cstdint>
#include <memory>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKPageInfo.h"

namespace PKTOOL {

// True when the folder directly holds a visible "*.qpg" file whose name does
// not begin with a full stop.
bool IsPageTemplateFolder(const KxFilePath& folder);

class PKPageTemplateItem {
 public:
  PKPageTemplateItem();
  ~PKPageTemplateItem();
  PKPageTemplateItem(const PKPageTemplateItem&) = delete;
  PKPageTemplateItem& operator=(const PKPageTemplateItem&) = delete;

  // Reads a template folder; 0 (and a plain, nameless entry) on any failure.
  int Load(const KxFilePath& folder);
  // Loads a template folder, or only keeps the path of a plain folder.
  int Init(const KxFilePath& folder);
  // The template's name, or the plain folder's file name.
  void GetDisplayName(KxString& out) const;
  bool IsTemplate() const { return m_bTemplate != 0; }
  // A template takes the text as its name, rewritten into its page file; a
  // plain folder is renamed on disk (the text must be one path component).
  // 1 on success, 0 when nothing changed or it failed (a failure throws).
  int Rename(const char* text);
  const PKPageInfo* GetPageInfo() const { return m_pPageInfo.get(); }

  std::unique_ptr<PKPageInfo> m_pPageInfo;  // null for a plain folder
  KxFilePath m_folder;
  KxFilePath m_pageFile;
  KxFilePath m_thumbnail;  // empty when the folder has none
  int16_t m_nKind = 0;     // the kind of the root it was listed from
  uint32_t m_bTemplate = 0;
};

// 1 when a page info read from outside is one the program can work with:
// finite, positive sizes of at most 10 m, a resolution from 1 to 10000 dpi,
// names and memos of sensible length.
int IsSanePageInfo(const PKPageInfo& info);

}  // namespace PKTOOL
