// The common library's single throw point.
#pragma once

#include <cstdint>

#include "KxException.h"

// Throws a KxException carrying the code and an alert built by
// KxAlert::SetAlertID (alert id 0xFFFFFFFF: show the code's text).
[[noreturn]] void kxThrowError(int errorCode, uint32_t alertId = KXALERT_FROM_CODE,
                               const char* text1 = "", const char* text2 = "", const char* text3 = "",
                               const char* text4 = "", const char* text5 = "");
[[noreturn]] void kxThrowError(int errorCode, const KxAlert& alert);
