/*
 * Holds a moment as a 32-bit count of seconds, together with its local and UTC calendar fields.
 * The clock, calendar fields and plain numbers pass through AssignOrThrow to Assign, which checks
 * the range and derives both sets of fields. The value -1 marks a cleared time. Formatting and
 * conversion to _SYSTEMTIME read the stored local fields.
 */
#include "KxTime.h"

#include <cstring>

#include "kxThrowError.h"
#include "win32/shell.h"

KxTime::KxTime() : m_time(-1), m_local{}, m_utc{} {}

KxTime::KxTime(const KxTime& other) : m_time(other.m_time), m_local(other.m_local), m_utc(other.m_utc) {}

KxTime::~KxTime() {}

void KxTime::Clear() {
  m_time = -1;
  m_local = {};
  m_utc = {};
}

bool KxTime::Assign(int64_t value) {
  if (value < INT32_MIN || value > INT32_MAX) return false;
  time_t t = static_cast<time_t>(value);
  // Both conversions go to temporaries, so a failure leaves the object unchanged.
  struct tm local, utc;
  if (!localtime_r(&t, &local) || !gmtime_r(&t, &utc)) return false;
  m_time = static_cast<int32_t>(value);
  m_local = local;
  m_utc = utc;
  return true;
}

void KxTime::AssignOrThrow(int64_t value) {
  if (value == -1) {
    Clear();
    return;
  }
  if (!Assign(value)) {
    // Unlike a failed Assign, a failure here drops the previous time before throwing.
    Clear();
    kxThrowError(KXERR_TIME);
  }
}

void KxTime::SetTimeValue(int32_t value) {
  if (value == -1) {
    Clear();
    return;
  }
  if (!Assign(value)) m_time = value;
}

void KxTime::GetTime() {
  time_t now = time(nullptr);
  if (now == static_cast<time_t>(-1)) {
    Clear();
    kxThrowError(KXERR_TIME);
  }
  AssignOrThrow(static_cast<int64_t>(now));
}

void KxTime::MakeTime(const struct tm& local) {
  struct tm fields = local;
  fields.tm_isdst = -1;  // the date decides, so a summer date is not shifted by an hour
  // mktime normalises the copy, so 32 January becomes 1 February, and it ignores the weekday and
  // day of the year.
  time_t t = mktime(&fields);
  if (t == static_cast<time_t>(-1)) {
    Clear();
    kxThrowError(KXERR_TIME);
  }
  AssignOrThrow(static_cast<int64_t>(t));
}

KxTime& KxTime::operator=(const KxTime& other) {
  // The fields are derived again from the count, so this can throw, while the copy constructor
  // takes them as they are.
  if (this != &other) AssignOrThrow(other.m_time);
  return *this;
}

int32_t KxTime::operator=(int32_t value) {
  AssignOrThrow(value);
  return value;
}

struct tm KxTime::operator=(const struct tm& local) {
  MakeTime(local);
  // Returns the normalised fields, which may differ from the argument.
  return m_local;
}

struct tm KxTime::LocalFields(const _SYSTEMTIME& st) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  struct tm f = {};
  f.tm_sec = st.wSecond;
  f.tm_min = st.wMinute;
  f.tm_hour = st.wHour;
  f.tm_mday = st.wDay;
  f.tm_mon = st.wMonth - 1;
  f.tm_year = st.wYear - 1900;
  f.tm_wday = st.wDayOfWeek;
  int year = st.wYear;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int yday = st.wDay - 1;
  // For 1 March in a leap year this gives 0 + 31 + 29 = 60, counted from 0. The m < 12 test keeps
  // a bad month inside kDays.
  for (int m = 0; m < st.wMonth - 1 && m < 12; ++m) yday += kDays[m] + (m == 1 && leap ? 1 : 0);
  f.tm_yday = yday;
  f.tm_isdst = 0;
  return f;
}

const _SYSTEMTIME& KxTime::operator=(const _SYSTEMTIME& st) {
  MakeTime(LocalFields(st));
  return st;
}

KxTime::operator _SYSTEMTIME() const {
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(m_local.tm_year + 1900);
  st.wMonth = static_cast<WORD>(m_local.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(m_local.tm_wday);
  st.wDay = static_cast<WORD>(m_local.tm_mday);
  st.wHour = static_cast<WORD>(m_local.tm_hour);
  st.wMinute = static_cast<WORD>(m_local.tm_min);
  st.wSecond = static_cast<WORD>(m_local.tm_sec);
  st.wMilliseconds = 0;
  return st;
}

int KxTime::FormatTime(char* buffer, int size, int kind) const { return FormatTime(buffer, size, m_local, kind); }

int KxTime::FormatTime(char* buffer, int size, const struct tm& time, int kind) {
  static const char* const kFormats[] = {"%X", "%y/%m/%d", "%Y/%m/%d", "%y/%m/%d %X", "%Y/%m/%d %X"};
  if (!buffer || size <= 0 || kind < 0 || kind > 4) return 0;
  char scratch[256];
  size_t n = strftime(scratch, sizeof scratch, kFormats[kind], &time);
  // The terminator must fit too: a 10-character date needs size 11. Otherwise the buffer stays
  // untouched.
  if (n == 0 || n + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(buffer, scratch, n + 1);
  return static_cast<int>(n);
}
