#include "KxException.h"

#include <cstring>

#include "KxString.h"

KxException::KxException() : m_szFile{}, m_nLine(0), m_nErrorCode(0) {}

KxException::KxException(const char* file, int line, int errorCode, uint32_t alertId,
                         const char* text1, const char* text2, const char* text3, const char* text4,
                         const char* text5)
    : m_szFile{}, m_nLine(line), m_nErrorCode(errorCode) {
  SetFile(file);
  m_alert.SetAlertID(alertId, errorCode, text1, text2, text3, text4, text5);
}

KxException::KxException(const char* file, int line, int errorCode, const KxAlert& alert)
    : m_szFile{}, m_nLine(line), m_nErrorCode(errorCode), m_alert(alert) {
  SetFile(file);
}

KxException::KxException(int errorCode, uint32_t alertId, const char* text1, const char* text2,
                         const char* text3, const char* text4, const char* text5)
    : KxException(nullptr, 0, errorCode, alertId, text1, text2, text3, text4, text5) {}

KxException::KxException(int errorCode, const KxAlert& alert)
    : KxException(nullptr, 0, errorCode, alert) {}

// The members are given valid default values first, because CopyMembers assigns to them.
KxException::KxException(const KxException& other) : KxException() { CopyMembers(other); }

KxException& KxException::operator=(const KxException& other) {
  if (this != &other) CopyMembers(other);
  return *this;
}

KxException::~KxException() = default;

void KxException::CopyMembers(const KxException& other) {
  std::memcpy(m_szFile, other.m_szFile, sizeof m_szFile);
  m_nLine = other.m_nLine;
  m_nErrorCode = other.m_nErrorCode;
  m_alert = other.m_alert;
}

void KxException::SetFile(const char* file) {
  if (!file) file = "";
  // One byte is kept for the terminator: of a 300-byte path the first 259 bytes remain. The name
  // is copied into the object, so the caller's string need not outlive the throw.
  size_t n = strnlen(file, sizeof m_szFile - 1);
  std::memcpy(m_szFile, file, n);
  m_szFile[n] = 0;
}

void KxException::GetAlertMessage(KxString& message) const { m_alert.GetAlertMessage(message); }

int KxException::doAlert(HWND owner) { return m_alert.doAlert(owner); }
