/*
 * Keeps one word for each block of an owned tiled image in step with that image. Destroy empties
 * the words but keeps the image object for another Create, while a failed Create deletes it, so
 * further Create calls throw until SetThisOffscreen supplies a new one.
 */
#include "KxVBlockWordImage.h"

#include "KxVOffscreen.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

KxVBlockWordImage::KxVBlockWordImage(KxVOffscreen* image) : m_image(image) {}

KxVBlockWordImage::~KxVBlockWordImage() { KxVOffscreen::DeleteOffscreen(m_image); }

void KxVBlockWordImage::Create(KxVirtualMemory* pool, int width, int height, double resolution) {
  if (!m_image) kxThrowError(KXERR_INVALID_PARAMETER);
  m_words.SetSize(0);
  try {
    m_image->Destroy();  // a second Create starts from an empty image
    m_image->Create(pool, width, height, resolution);
    ResetWords();
  } catch (...) {
    m_words.SetSize(0);
    KxVOffscreen::DeleteOffscreen(m_image);
    m_image = nullptr;
    throw;
  }
}

void KxVBlockWordImage::Destroy() {
  m_words.SetSize(0);
  if (m_image) m_image->Destroy();
}

void KxVBlockWordImage::SetThisOffscreen(KxVOffscreen* image) {
  // Passing the image already held must not delete it; its words are still zeroed.
  if (image != m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = image;
  ResetWords();
}

void KxVBlockWordImage::ResetWords() {
  const int count = m_image ? m_image->GetBlockCount(nullptr, nullptr) : 0;
  m_words.SetSize(count);
  for (int i = 0; i < count; ++i) m_words[i] = 0;
}
