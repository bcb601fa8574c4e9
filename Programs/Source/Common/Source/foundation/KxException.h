// The library's one failure model: an error code and the alert that reports it.
//
// Thrown and caught by value/reference; user-interface entry points catch it and
// call doAlert. A user abort (0x20010004) carries a cleared alert and shows nothing.
#pragma once

#include <cstdint>

#include "KxAlert.h"
#include "kxErrorCodes.h"

class KxException {
 public:
  KxException();
  KxException(const char* file, int line, int errorCode, uint32_t alertId, const char* text1 = "",
              const char* text2 = "", const char* text3 = "", const char* text4 = "",
              const char* text5 = "");
  KxException(const char* file, int line, int errorCode, const KxAlert& alert);
  KxException(int errorCode, uint32_t alertId, const char* text1 = "", const char* text2 = "",
              const char* text3 = "", const char* text4 = "", const char* text5 = "");
  KxException(int errorCode, const KxAlert& alert);
  KxException(const KxException& other);
  KxException& operator=(const KxException& other);
  virtual ~KxException();

  int GetErrorCode() const { return m_nErrorCode; }
  operator int() const { return m_nErrorCode; }
  int GetLine() const { return m_nLine; }
  const char* GetFile() const { return m_szFile; }
  const KxAlert& GetAlert() const { return m_alert; }

  void GetAlertMessage(KxString& message) const;
  int doAlert(HWND owner);

 protected:
  void CopyMembers(const KxException& other);

 private:
  void SetFile(const char* file);

  char m_szFile[260];
  int m_nLine;
  int m_nErrorCode;
  KxAlert m_alert;
};
