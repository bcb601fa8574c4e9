// A point in time: the 32-bit seconds count since 1970-01-01 00:00 UTC (-1:
// unset) with its local and UTC calendar breakdowns.
//
// Conversions that cannot produce a time or a breakdown clear the time and
// throw 0x20010009; times outside the 32-bit range (before 1901-12-13 or after
// 2038-01-19) cannot be held and fail the same way.
#pragma once

#include <cstdint>
#include <ctime>

struct _SYSTEMTIME;

class KxTime {
 public:
  KxTime();
  KxTime(const KxTime& other);
  virtual ~KxTime();

  // The current time.
  void GetTime();
  // From local calendar fields (the daylight flag is worked out from the date).
  void MakeTime(const struct tm& local);

  KxTime& operator=(const KxTime& other);  // recomputes the breakdowns from the value
  int32_t operator=(int32_t value);        // -1 unsets
  struct tm operator=(const struct tm& local);
  const _SYSTEMTIME& operator=(const _SYSTEMTIME& local);

  operator struct tm() const { return m_local; }
  void GetUTCTime(struct tm& utc) const { utc = m_utc; }
  operator _SYSTEMTIME() const;  // from the local breakdown, milliseconds 0

  bool operator==(int32_t value) const { return m_time == value; }
  bool operator!=(int32_t value) const { return m_time != value; }
  bool operator==(const KxTime& other) const { return m_time == other.m_time; }
  bool operator!=(const KxTime& other) const { return m_time != other.m_time; }

  bool IsValid() const { return m_time != -1; }
  void Clear();
  int32_t GetTimeValue() const { return m_time; }
  // For readers of stored times: never throws; -1 unsets, and a value whose
  // breakdown cannot be made keeps the previous breakdowns.
  void SetTimeValue(int32_t value);

  // Kinds: 0 "%X"; 1 "%y/%m/%d"; 2 "%Y/%m/%d"; 3 "%y/%m/%d %X"; 4 "%Y/%m/%d %X".
  // Returns the characters written; 0 (buffer untouched) for another kind or a
  // buffer too small.
  int FormatTime(char* buffer, int size, int kind) const;
  static int FormatTime(char* buffer, int size, const struct tm& time, int kind);
  // Local calendar fields of a system time record: the day of the year from
  // the month lengths (February 29 days in leap years), daylight flag 0,
  // milliseconds dropped.
  static struct tm LocalFields(const _SYSTEMTIME& local);

 private:
  // Sets the value and both breakdowns; false (nothing changed) when either
  // breakdown cannot be made.
  bool Assign(int64_t value);
  void AssignOrThrow(int64_t value);

  int32_t m_time;
  struct tm m_local;
  struct tm m_utc;
};
