/*
 * Builds and throws the exception for both overloads; the file and line recorded are this file's,
 * not the caller's.
 */
#include "kxThrowError.h"

void kxThrowError(int errorCode, uint32_t alertId, const char* text1, const char* text2,
                  const char* text3, const char* text4, const char* text5) {
  throw KxException(__FILE__, __LINE__, errorCode, alertId, text1, text2, text3, text4, text5);
}

void kxThrowError(int errorCode, const KxAlert& alert) {
  throw KxException(__FILE__, __LINE__, errorCode, alert);
}
