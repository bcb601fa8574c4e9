// Splitting URI texts and building them back.
#include <gtest/gtest.h>

#include "PKiURIString.h"

namespace {

PKiRef<PKiURIString> uri(const char16_t* text) { return PKiRef<PKiURIString>::Adopt(new PKiURIString(text)); }

TEST(NetURIStringTest, FtpUrlWithEverything) {
  auto u = uri(u"ftp://user:pa:ss@files.example:2121/up/box?x=1");
  EXPECT_TRUE(u->Scheme().EqualsText(u"ftp"));
  EXPECT_TRUE(u->User().EqualsText(u"user"));
  EXPECT_TRUE(u->Password().EqualsText(u"pa:ss"));
  EXPECT_TRUE(u->Host().EqualsText(u"files.example"));
  EXPECT_EQ(u->Port(), 2121u);
  ASSERT_NE(u->Path(), nullptr);
  EXPECT_TRUE(u->Path()->ToString().EqualsText(u"/up/box"));
  EXPECT_TRUE(u->Query().EqualsText(u"x=1"));
  EXPECT_TRUE(u->ToString().EqualsText(u"ftp://user:pa:ss@files.example:2121/up/box?x=1"));
  EXPECT_TRUE(u->ToStringWithoutUserInfo().EqualsText(u"ftp://files.example:2121/up/box?x=1"));
}

TEST(NetURIStringTest, AtSignInTheUserName) {
  PKiRef<PKiURIString> u = PKiRef<PKiURIString>::Adopt(new PKiURIString);
  u->SetScheme(u"ftp");
  u->SetUserPassword(u"me@mail", u"pw");
  u->SetHost(u"h");
  EXPECT_TRUE(u->ToString().EqualsText(u"ftp://me%40mail:pw@h"));
  auto again = uri(u->ToString().Chars());
  EXPECT_TRUE(again->User().EqualsText(u"me%40mail"));  // not unescaped
  // An unescaped '@' in the password: the last '@' of the authority ends the user information.
  auto raw = uri(u"ftp://me:p@ss@h/f");
  EXPECT_TRUE(raw->Password().EqualsText(u"p@ss"));
  EXPECT_TRUE(raw->Host().EqualsText(u"h"));
}

TEST(NetURIStringTest, HostAloneAndPathColons) {
  auto u = uri(u"http://example.test");
  EXPECT_EQ(u->Path(), nullptr);
  EXPECT_EQ(u->Port(), 0u);
  EXPECT_TRUE(u->ToString().EqualsText(u"http://example.test"));
  EXPECT_TRUE(u->PathText().EqualsText(u"/"));
  // A ':' or '@' in the path belongs to the path.
  auto p = uri(u"http://h/a:b/c@d");
  EXPECT_TRUE(p->Host().EqualsText(u"h"));
  EXPECT_EQ(p->Port(), 0u);
  EXPECT_TRUE(p->User().IsEmpty());
  EXPECT_TRUE(p->PathText().EqualsText(u"/a:b/c@d"));
  auto v6 = uri(u"http://[::1]:8080/x");
  EXPECT_TRUE(v6->Host().EqualsText(u"::1"));
  EXPECT_EQ(v6->Port(), 8080u);
  EXPECT_TRUE(v6->ToString().EqualsText(u"http://[::1]:8080/x"));
}

TEST(NetURIStringTest, BadTexts) {
  PKiRef<PKiURIString> u = PKiRef<PKiURIString>::Adopt(new PKiURIString);
  EXPECT_EQ(u->Parse(u"mailto:someone"), -1);
  EXPECT_TRUE(u->Scheme().EqualsText(u"mailto"));
  EXPECT_TRUE(u->Host().IsEmpty());
  PKiRef<PKiURIString> v = PKiRef<PKiURIString>::Adopt(new PKiURIString);
  EXPECT_EQ(v->Parse(u"no scheme here"), -1);
  EXPECT_TRUE(v->Scheme().IsEmpty());
}

TEST(NetURIStringTest, Setters) {
  PKiRef<PKiURIString> u = PKiRef<PKiURIString>::Adopt(new PKiURIString(u"http://h/p?old", u"new=1"));
  EXPECT_TRUE(u->Query().EqualsText(u"new=1"));
  u->SetUserPassword(u"a", u"b");
  EXPECT_EQ(u->SetUserPassword(PKiString(), u"pw"), -1);
  EXPECT_TRUE(u->User().EqualsText(u"a"));
  EXPECT_EQ(u->SetUserPassword(PKiString(), PKiString()), 0);
  EXPECT_TRUE(u->User().IsEmpty());
  EXPECT_TRUE(u->Password().IsEmpty());
  u->SetHostPort(u"proxy.test:80abc");
  EXPECT_TRUE(u->Host().EqualsText(u"proxy.test"));
  EXPECT_EQ(u->Port(), 80u);
  EXPECT_TRUE(u->HostPort().EqualsText(u"proxy.test:80"));
  u->SetPort(0);
  EXPECT_TRUE(u->HostPort().EqualsText(u"proxy.test"));
  u->SetHostPort(u"plain");
  EXPECT_TRUE(u->Host().EqualsText(u"plain"));
  u->SetPath(u"rel/x.cgi");
  EXPECT_TRUE(u->ToString().EqualsText(u"http://plain/rel/x.cgi?new=1"));
}

}  // namespace
