// The framework's single-line edit field with a value mode: plain text, a file
// path, a file name, or a real or integer number (with or without negative
// values) kept inside a range, with a fallback for an empty field and an
// optional unit shown after the number, separated by one blank. It filters
// typed characters by mode and corrects its text when it loses the focus or
// Enter is pressed (out-of-range values to the nearest bound, an empty field to
// the fallback) with a warning beep.
#pragma once

#include "KxString.h"
#include "KxWControl.h"
#include "win32/base.h"

class KxFilePath;

class KxWEdit : public KxWControl {
 public:
  enum Mode { kText = 0, kPath = 1, kFileName = 2, kReal = 3, kRealPositive = 4, kInt = 5, kIntPositive = 6 };

  explicit KxWEdit(HWND hwnd = nullptr);
  ~KxWEdit() override;
  void GetWndClassName(KxString* out) override;
  void OnAttach() override;
  int Validate() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Modes 0 to 2.
  void SetMode(int mode, int notifyOnEnter);
  // kind 0: integer, else real; negatives are allowed when minimum < 0. The
  // fallback is kept inside [minimum, maximum]; a null format keeps the old one.
  void SetRealFormat(double kind, double maximum, double minimum, double fallback, int notifyOnEnter,
                     const char* format);
  // Number modes only; ignored in modes 0 to 2.
  void SetUnitText(const char* text);
  void SetUnitTextFromResource(unsigned stringId, HMODULE module);
  int GetMode() const { return m_nMode; }

  int GetTextWithoutUnit(KxString& out);
  int SetTextWithUnit(const char* text);
  int GetTextToBuffer(char* buffer, int size);
  void SetInt(int value);
  void SetReal(double value, const char* format);
  // 1 when the text held a value inside the range; with `correct` an empty or
  // out-of-range text is replaced (fallback or nearest bound) with a beep.
  int GetInt(int* out, int correct);
  int GetInt(long* out, int correct);
  int GetReal(double* out, int correct);
  int ClampInt(int& value, int correct);
  int ClampReal(double& value, int correct);
  int GetPath(KxFilePath& out, int mustExist);
  void SetPath(const KxFilePath& path);

  void ApplyTextLimit();
  int CanTypePoint();
  int CanTypeMinus();
  void OnKillFocus(HWND focusWindow);
  void OnChar(unsigned ch, LPARAM repeatAndFlags);

  int32_t m_nMode = 0;
  int32_t m_bNotifyOnEnter = 0;
  int32_t m_bMinIsNegative = 1;
  double m_dMinimum = 0.0;
  double m_dMaximum = 0.0;
  double m_dFallback = 0.0;
  KxString m_strFormat;
  KxString m_strUnit;
  int32_t m_bValidateEnabled = 1;

 private:
  bool IsNumberMode() const { return m_nMode >= kReal && m_nMode <= kIntPositive; }
  bool IsRealMode() const { return m_nMode == kReal || m_nMode == kRealPositive; }
  bool AcceptsChar(unsigned ch);
};
