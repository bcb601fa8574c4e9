// A message box described by a 32-bit alert id and up to five insert texts.
//
// Alert id layout: bits 0-15 string number; 16-19 string-table variant;
// bit 23 set: the string is in the common library's resources, clear: in the
// executable's; 25-26 number of inserts (0-3) substituted for "%s" in order;
// 27-29 buttons (0 OK, 1 OK/Cancel, 2 Yes/No, 3-4 Yes/No/Cancel, 5-7 OK);
// 30-31 icon (0 error, 1 warning, 2 information, 3 question).
// In from-code mode the id is an error code and the message is that code's text.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;

// Shows a finished alert: same parameters and result as MessageBoxA (IDOK 1,
// IDCANCEL 2, IDYES 6, IDNO 7). The window layer installs one that makes the
// rest of the user interface inert (kxwModalDlgInitialize with no window and
// 0), replaces a null owner by kxwGetMainWnd, shows MessageBoxA and ends with
// kxwModalDlgDestroy; tests install one that records what it was given.
// style holds only the button and icon flags (MB_OK... | MB_ICONHAND...).
typedef int (*KxAlertSink)(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

class KxAlert {
 public:
  static constexpr int kTextCount = 5;
  static constexpr int kTextSize = 256;      // 255 bytes and the terminator
  static constexpr int kMessageSize = 768;   // the finished message, terminator included

  KxAlert();
  KxAlert(const KxAlert& other);
  KxAlert& operator=(const KxAlert& other);
  virtual ~KxAlert();

  // Code 0x20010004 (user abort) clears the alert whatever else is given;
  // alert id 0xFFFFFFFF selects from-code mode with the code as id. Null texts
  // count as empty; longer texts are cut to 255 bytes (never inside a
  // double-byte character).
  void SetAlertID(uint32_t alertId, int errorCode, const char* text1 = "", const char* text2 = "",
                  const char* text3 = "", const char* text4 = "", const char* text5 = "");
  void InitializeAlertID();
  operator unsigned int() const { return m_id; }
  bool IsFromCode() const { return m_bFromCode != 0; }
  const char* GetText(int index) const;  // index 0-4

  void GetAlertMessage(KxString& message) const;
  // Shows the alert through the sink and clears it; -1 without showing
  // anything when the id is 0.
  int doAlert(HWND owner);

  static void SetTitleText(const char* title);
  static void GetTitleText(KxString& title);
  // Installs the sink (null restores the default, which writes the alert to
  // stderr and answers OK, No or Cancel — never the affirmative of a
  // question); returns the previous one.
  static KxAlertSink SetAlertSink(KxAlertSink sink);

  static KxString s_strTitle;

 private:
  void CopyMembers(const KxAlert& other);
  bool CreateMsgStringFromID(uint32_t id, char* buffer, int size) const;
  static bool QZErrorToString(char* buffer, uint32_t size, uint32_t code);

  uint32_t m_id;
  char m_szText[kTextCount][kTextSize];
  int m_bFromCode;
};
