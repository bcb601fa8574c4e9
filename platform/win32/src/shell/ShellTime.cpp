/*
 * Converts between Unix seconds, FILETIME values and SYSTEMTIME fields. A FILETIME is joined into
 * one 64-bit tick count for arithmetic and split again for the caller. The calendar conversions go
 * through the C library's UTC functions, and the local-time ones shift the tick count by the zone
 * offset that localOffset reports. No state is kept here, though failed calendar conversions set
 * the last error.
 */
#include <ctime>

#include "win32/shell.h"

namespace {
constexpr int64_t kEpochDiff = 11644473600LL;  // seconds from 1601-01-01 to 1970-01-01
constexpr int64_t kTicks = 10000000LL;          // FILETIME units per second

uint64_t toU64(const FILETIME* ft) {
  return (static_cast<uint64_t>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
}
FILETIME fromU64(uint64_t v) {
  return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}
// Offset of local time from UTC at the given moment, in seconds.
int64_t localOffset(int64_t unixSeconds) {
  // When the C library cannot break the moment down, the offset counts as 0, so local time then
  // equals UTC.
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm local;
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}
}  // namespace

FILETIME pkUnixTimeToFileTime(int64_t seconds, int64_t nanoseconds) {
  // Unix second 0 becomes 116444736000000000 ticks. Nanoseconds below a full tick are dropped: 150
  // gives 1.
  int64_t v = (seconds + kEpochDiff) * kTicks + nanoseconds / 100;
  // Moments before 1601 would be negative and are clamped to 0.
  return fromU64(v < 0 ? 0 : static_cast<uint64_t>(v));
}

int64_t pkFileTimeToUnixTime(const FILETIME* fileTime) {
  return static_cast<int64_t>(toU64(fileTime) / kTicks) - kEpochDiff;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* st) {
  if (!fileTime || !st) return FALSE;
  uint64_t v = toU64(fileTime);
  // With the top bit set the count would be negative as a signed 64-bit value, so it is refused.
  if (v >= 0x8000000000000000ull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  time_t t = static_cast<time_t>(static_cast<int64_t>(v / kTicks) - kEpochDiff);
  struct tm b;
  if (!gmtime_r(&t, &b)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  st->wYear = static_cast<WORD>(b.tm_year + 1900);
  st->wMonth = static_cast<WORD>(b.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(b.tm_wday);
  st->wDay = static_cast<WORD>(b.tm_mday);
  st->wHour = static_cast<WORD>(b.tm_hour);
  st->wMinute = static_cast<WORD>(b.tm_min);
  st->wSecond = static_cast<WORD>(b.tm_sec);
  // The part below a second, in milliseconds: 1234567 ticks give 123.
  st->wMilliseconds = static_cast<WORD>((v % kTicks) / 10000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* fileTime) {
  if (!st || !fileTime || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 ||
      st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999 ||
      st->wYear < 1601) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Zeroed first, so tm_isdst is 0. The caller's wDayOfWeek is not read.
  struct tm b = {};
  b.tm_year = st->wYear - 1900;
  b.tm_mon = st->wMonth - 1;
  b.tm_mday = st->wDay;
  b.tm_hour = st->wHour;
  b.tm_min = st->wMinute;
  b.tm_sec = st->wSecond;
  int64_t seconds = static_cast<int64_t>(timegm(&b));
  *fileTime = pkUnixTimeToFileTime(seconds, static_cast<int64_t>(st->wMilliseconds) * 1000000);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local) return FALSE;
  // West of UTC the offset is negative; its unsigned cast wraps, and the wrapping addition then
  // subtracts as needed.
  int64_t offset = localOffset(pkFileTimeToUnixTime(utc));
  *local = fromU64(toU64(utc) + static_cast<uint64_t>(offset * kTicks));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  if (!local || !utc) return FALSE;
  int64_t offset = localOffset(pkFileTimeToUnixTime(local));
  *utc = fromU64(toU64(local) - static_cast<uint64_t>(offset * kTicks));
  return TRUE;
}
