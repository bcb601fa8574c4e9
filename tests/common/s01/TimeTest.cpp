// KxTime: breakdowns, system time records, formatting and failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "KxTime.h"
#include "kxThrowError.h"
#include "win32/shell.h"

namespace {

// Local breakdowns depend on the process-wide TZ variable, and one test changes it. Setting UTC
// before each test keeps the expected hours independent of the machine and of test order; tzset
// makes the C library take up the new value.
class KxTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

TEST_F(KxTimeTest, UnsetTimeHasZeroBreakdowns) {
  KxTime t;
  EXPECT_FALSE(t.IsValid());
  EXPECT_TRUE(t == -1);
  // The conversion gives an all-zero record, recognisable because a real date never has day 0.
  struct tm local = t;
  EXPECT_EQ(local.tm_year, 0);
  EXPECT_EQ(local.tm_mday, 0);
}

TEST_F(KxTimeTest, ValueAssignmentRecomputesBothBreakdowns) {
  KxTime t;
  t = 1122465600;  // 2005-07-27 12:00:00 UTC
  struct tm local = t, utc;
  t.GetUTCTime(utc);
  // tm_year counts from 1900 and tm_mon from 0, so 105 and 6 are July 2005.
  EXPECT_EQ(local.tm_year, 105);
  EXPECT_EQ(local.tm_mon, 6);
  EXPECT_EQ(local.tm_mday, 27);
  EXPECT_EQ(utc.tm_hour, 12);
  char buf[32];
  // The last argument picks the layout, and the result is the length without the terminator. An
  // unknown layout, or a buffer below the 11 bytes this date needs, returns 0 and leaves the
  // buffer as it was.
  EXPECT_EQ(t.FormatTime(buf, sizeof buf, 2), 10);
  EXPECT_STREQ(buf, "2005/07/27");
  EXPECT_EQ(t.FormatTime(buf, sizeof buf, 4), 19);
  EXPECT_STREQ(buf, "2005/07/27 12:00:00");
  EXPECT_EQ(t.FormatTime(buf, sizeof buf, 1), 8);
  EXPECT_STREQ(buf, "05/07/27");
  std::strcpy(buf, "keep");
  EXPECT_EQ(t.FormatTime(buf, sizeof buf, 5), 0);
  EXPECT_STREQ(buf, "keep");
  EXPECT_EQ(t.FormatTime(buf, 5, 2), 0);  // too small: untouched
  EXPECT_STREQ(buf, "keep");
  KxTime copy;
  copy = t;
  EXPECT_TRUE(copy == t);
  t = -1;
  EXPECT_FALSE(t.IsValid());
  local = t;
  EXPECT_EQ(local.tm_year, 0);
}

TEST_F(KxTimeTest, SystemTimeRecords) {
  // The fields run year, month, weekday, day. tm_yday counts from 0: 31 + 29 = 60 for 1 March
  // 2004, but 59 in 1900, which was not a leap year.
  SYSTEMTIME leap = {2004, 3, 1, 1, 0, 0, 0, 0};
  EXPECT_EQ(KxTime::LocalFields(leap).tm_yday, 60);
  SYSTEMTIME old = {1900, 3, 4, 1, 0, 0, 0, 0};
  EXPECT_EQ(KxTime::LocalFields(old).tm_yday, 59);
  SYSTEMTIME y2000 = {2000, 12, 0, 31, 0, 0, 0, 0};
  EXPECT_EQ(KxTime::LocalFields(y2000).tm_yday, 365);

  KxTime t;
  SYSTEMTIME st = {2005, 7, 3, 27, 12, 30, 15, 999};
  t = st;
  // 12:30:15 is 1815 seconds after the noon value 1122465600. The 999 milliseconds are dropped and
  // read back as 0.
  EXPECT_EQ(t.GetTimeValue(), 1122467415);
  SYSTEMTIME back = t;
  EXPECT_EQ(back.wYear, 2005);
  EXPECT_EQ(back.wMonth, 7);
  EXPECT_EQ(back.wDay, 27);
  EXPECT_EQ(back.wHour, 12);
  EXPECT_EQ(back.wMinute, 30);
  EXPECT_EQ(back.wSecond, 15);
  EXPECT_EQ(back.wDayOfWeek, 3);
  EXPECT_EQ(back.wMilliseconds, 0);
}

TEST_F(KxTimeTest, SummerDatesAreNotShiftedByTheDaylightFlag) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  KxTime t;
  SYSTEMTIME st = {2005, 7, 3, 27, 12, 0, 0, 0};
  t = st;
  struct tm local = t;
  // Berlin is two hours ahead of UTC in July. Taking the record as standard time would store 11:00
  // UTC and read back 13.
  EXPECT_EQ(local.tm_hour, 12);
  EXPECT_EQ(t.GetTimeValue(), 1122458400);  // 10:00 UTC
}

TEST_F(KxTimeTest, TimesBeyondThe32BitRangeFailAndClear) {
  KxTime t;
  // A valid time is set first so that the failure below can be seen to clear it. 1 January 2100
  // lies past the end of signed 32-bit seconds in 2038.
  t = 1000;
  struct tm far = {};
  far.tm_year = 2100 - 1900;
  far.tm_mday = 1;
  try {
    t.MakeTime(far);
    FAIL();
  } catch (const KxException& e) {
    EXPECT_EQ(e.GetErrorCode(), KXERR_TIME);
  }
  EXPECT_FALSE(t.IsValid());
  // Readers of stored values never throw.
  t.SetTimeValue(-1);
  EXPECT_FALSE(t.IsValid());
  t.SetTimeValue(86400);
  struct tm local = t;
  // One day after the epoch is 2 January 1970.
  EXPECT_EQ(local.tm_mday, 2);
}

TEST_F(KxTimeTest, CurrentTime) {
  KxTime t;
  t.GetTime();
  EXPECT_TRUE(t.IsValid());
  EXPECT_NEAR(static_cast<double>(t.GetTimeValue()), static_cast<double>(time(nullptr)), 5.0);
}

}  // namespace
