// The exchange service's view of the network preferences: what a session
// reads from the record, and what a login asked for writes back (the password
// only while saving it is on).
#include <gtest/gtest.h>

#include "PKAppPreferences.h"
#include "PKAppRelaydeskAccount.h"

namespace {

using PKTOOL::PKAppPreferences;
using PKTOOL::PKAppRelaydeskAccount;
using PKTOOL::PKRelaydeskAccount;

TEST(AppRelaydeskAccount, ReadsTheAccountAndFlagsOfTheRecord) {
  PKAppPreferences p;
  p.NetworkAccount = "artist";
  p.NetworkPassword = "pa55word";
  p.NetworkSavePassword = 1;
  p.NetworkRegisteredFetchway = 1;
  p.NetworkUseFtpPasv = 0;
  p.NetworkRegisteredExtranet = 1;
  p.NetworkCheck = 1;
  p.NetworkCheckTime = 15;
  p.NetworkBeepSound = 1;
  p.NetworkAutoDownload = 1;
  p.NetworkAlwaysInputRecvComment = 1;
  p.NetworkRecvComment = "got it";
  PKAppRelaydeskAccount account(p);
  PKRelaydeskAccount read;
  account.ReadAccount(read);
  EXPECT_STREQ(read.account.GetStr(), "artist");
  EXPECT_STREQ(read.password.GetStr(), "pa55word");
  EXPECT_EQ(read.savePassword, 1);
  EXPECT_EQ(read.registered, 1);
  EXPECT_EQ(read.passive, 0);
  EXPECT_EQ(read.registeredExtranet, 1);
  EXPECT_EQ(read.periodicCheck, 1);
  EXPECT_EQ(read.checkMinutes, 15);
  EXPECT_EQ(read.beepSound, 1);
  EXPECT_EQ(read.autoDownload, 1);
  EXPECT_EQ(read.askReceiveComment, 1);
  EXPECT_STREQ(read.receiveComment.GetStr(), "got it");
}

TEST(AppRelaydeskAccount, ALoginKeepsThePasswordOnlyWhenSavingIsOn) {
  struct Case {
    int32_t save;
    const char* kept;
  } cases[] = {{1, "typed"}, {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.save);
    PKAppPreferences p;
    p.NetworkPassword = "old";
    p.NetworkSavePassword = 1 - c.save;
    PKAppRelaydeskAccount account(p);
    account.StoreLogin(KxString("me"), c.save, KxString("typed"));
    EXPECT_STREQ(p.NetworkAccount.GetStr(), "me");
    EXPECT_EQ(p.NetworkSavePassword, c.save);
    EXPECT_STREQ(p.NetworkPassword.GetStr(), c.kept);
  }
}

// What a service page carried is what the exchange reads next: one record
// behind both, the password kept only while saving is on.
TEST(AppRelaydeskAccount, APageLoginIsWhatTheExchangeReadsNext) {
  for (int32_t save : {1, 0}) {
    SCOPED_TRACE(save);
    PKAppPreferences p;
    p.NetworkSavePassword = save;
    PKAppRelaydeskAccount account(p);
    account.StoreFromPage(KxString("artist7"), KxString("pa55"));
    PKRelaydeskAccount read;
    account.ReadAccount(read);
    EXPECT_STREQ(PKTOOL::CopyLeadingString(read).GetStr(), "artist7");
    EXPECT_STREQ(read.password.GetStr(), save ? "pa55" : "");
    EXPECT_EQ(read.registeredExtranet, 1);
  }
}

}  // namespace
