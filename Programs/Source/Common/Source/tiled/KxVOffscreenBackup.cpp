#include "KxVOffscreenBackup.h"

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "kxErrorCodes.h"
#include "kxNewImageHolder.h"
#include "kxReleaseBlock.h"
#include "kxThrowError.h"

KxVOffscreenBackup* KxVOffscreen::CreateOffscreenBackup(int depth) {
  return kxNewImageHolder<KxVOffscreenBackup>(depth, 0);
}

void KxVOffscreen::DeleteOffscreenBackup(KxVOffscreenBackup* backup) { delete backup; }

KxVOffscreenBackup::BACKUP_STATE KxVOffscreenBackup::GetState(int x, int y) const {
  if (!m_image) return 0;
  const int index = m_image->GetBlockIndex(x, y);
  if (index < 0 || index >= m_words.GetSize()) return 0;
  return m_words[index];
}

void KxVOffscreenBackup::SetStateAt(int index, BACKUP_STATE state) {
  if (!m_image || index < 0 || index >= m_words.GetSize()) return;
  m_words[index] = state;
  if (state == 0) kxReleaseBlock(*m_image, index);
}

void KxVOffscreenBackup::SetState(const KxTArray<RECT, 0>& rects, BACKUP_STATE state) {
  if (!m_image) return;
  for (int i = 0; i < rects.GetSize(); ++i)
    SetStateAt(m_image->GetBlockIndex(rects[i].left, rects[i].top), state);
}

void KxVOffscreenBackup::SetState(const KxRect* rect, BACKUP_STATE state) {
  if (!m_image) return;
  if (!rect) {
    for (int i = 0; i < m_words.GetSize(); ++i) SetStateAt(i, state);
    return;
  }
  KxTArray<RECT, 0> pieces;
  m_image->GetBlockArea(*rect, pieces, 1);
  SetState(pieces, state);
}
