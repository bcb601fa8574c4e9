/*
 * Keeps an undo item's file path current after a rename and merges drawn areas into one bounding
 * rectangle.
 */
#include "PKDoItemDraw.h"

namespace PKTOOL {

void PKDoItemDraw::RenameFile(const KxFilePath& oldPath, const KxFilePath& newPath) {
  if (!m_file.IsEmpty() && m_file == oldPath) m_file = newPath;
}

void PKDoItemDraw::AddChangedRect(const KxRect& rect) {
  if (m_changed.IsRectEmpty())
    m_changed = rect;
  else
    m_changed.UnionRect(m_changed, rect);
}

}  // namespace PKTOOL
