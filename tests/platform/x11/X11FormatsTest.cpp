// What the X11 back end reads from other clients as text: dragged URI lists,
// the X resources' resolution, work areas, and clipboard text conversions.
#include <gtest/gtest.h>

#include "x11/PkUriList.h"
#include "x11/PkX11Clipboard.h"
#include "x11/PkX11Screens.h"

TEST(UriList, LocalFilesDecodedOthersLeftOut) {
  std::string list =
      "# a comment from the file manager\r\n"
      "file:///home/user/page%201.png\r\n"
      "file://localhost/tmp/a%2Bb\r\n"
      "file://studio/srv/story.cpt\r\n"          // this machine by name
      "file://elsewhere/srv/remote.png\r\n"      // another machine: not a local file
      "http://example.com/x.png\r\n"
      "sftp://host/x.png\r\n"
      "file:/short/form.txt\n"                   // bare LF line end, short form
      "file:///bad%zzescape\r\n"
      "file:///cut%4\r\n"
      "file:///nul%00inside\r\n"
      "file:relative/path\r\n"
      "FILE:///upper/%E4%B8%AD.png?query#frag\r\n"
      "\r\n"
      "file:///last/without/line/end";
  std::vector<std::string> expect = {"/home/user/page 1.png", "/tmp/a+b", "/srv/story.cpt", "/short/form.txt",
                                     "/upper/\xe4\xb8\xad.png", "/last/without/line/end"};
  EXPECT_EQ(PkUriList::FilePaths(list, "studio"), expect);
  EXPECT_TRUE(PkUriList::FilePaths("", "").empty());
  EXPECT_TRUE(PkUriList::FilePaths("\r\n\r\n%%%\nfile://\n", "").empty());
}

TEST(X11Screens, ResolutionFromTheResources) {
  struct Case {
    const char* resources;
    int dpi;
  } cases[] = {
      {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
      {"Xft.dpi: 144.6", 145},
      {"Xft.dpi:\t96\nXft.dpi:\t192\n", 192},  // the last one wins
      {"", 96},
      {"Xft.dpi:\tlarge\n", 96},
      {"Xft.dpi:\t0\n", 96},
      {"Xft.dpi:\t-120\n", 96},
      {"Xft.dpi:\tnan\n", 96},
      {"Xft.dpi:\t1e9\n", 96},
      {"Xft.dpix:\t200\n", 96},
      {"*dpi:\t200\n", 96},
  };
  for (const Case& c : cases) EXPECT_EQ(PkX11Screens::DpiFromResources(c.resources), c.dpi) << c.resources;
}

TEST(X11Screens, WorkAreasAreMonitorsCutToTheDesktopsArea) {
  std::vector<RECT> monitors{{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
  RECT panel{0, 30, 3200, 1080};  // a panel of 30 pixels along the top of both
  auto cut = PkX11Screens::WithWorkArea(monitors, &panel);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_TRUE(EqualRect(&cut[0].monitor, &monitors[0]));
  RECT work0{0, 30, 1920, 1080}, work1{1920, 30, 3200, 1024};
  EXPECT_TRUE(EqualRect(&cut[0].work, &work0));
  EXPECT_TRUE(EqualRect(&cut[1].work, &work1));
  // A work area that misses a monitor leaves it whole; none leaves all whole.
  RECT left{0, 0, 1920, 1040};
  cut = PkX11Screens::WithWorkArea(monitors, &left);
  EXPECT_TRUE(EqualRect(&cut[0].work, &left));
  EXPECT_TRUE(EqualRect(&cut[1].work, &monitors[1]));
  cut = PkX11Screens::WithWorkArea(monitors, nullptr);
  EXPECT_TRUE(EqualRect(&cut[1].work, &monitors[1]));
}

TEST(X11Clipboard, Latin1ForTheStringTarget) {
  EXPECT_EQ(PkX11Clipboard::Utf8ToLatin1("caf\xc3\xa9 \xe4\xb8\xad!"), "caf\xe9 ?!");
  EXPECT_EQ(PkX11Clipboard::Utf8ToLatin1("cut \xc3"), "cut ?");
  EXPECT_EQ(PkX11Clipboard::Latin1ToUtf8("caf\xe9\xff"), "caf\xc3\xa9\xc3\xbf");
  std::string all;
  for (int c = 1; c < 256; ++c) all += (char)c;
  EXPECT_EQ(PkX11Clipboard::Utf8ToLatin1(PkX11Clipboard::Latin1ToUtf8(all)), all);
}
