// 3-D edges, focus rectangles, icons, DrawState and a PNG of everything for people.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "PkGdiCanvas.h"
#include "win32/codepage.h"
#include "win32/font.h"

namespace {

TEST(GdiUser, SysColoursAndMetricsAreFixed) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DFACE));
  EXPECT_NE(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  // An index outside the table gives 0, which is also the value of black, so it cannot serve as an
  // error code.
  EXPECT_EQ(GetSysColor(99), 0u);
  HBRUSH b = GetSysColorBrush(COLOR_HIGHLIGHT);
  // Asking twice gives the same handle, so callers share one brush for each system colour.
  EXPECT_EQ(b, GetSysColorBrush(COLOR_HIGHLIGHT));
  EXPECT_TRUE(DeleteObject(b));  // stock: kept
  EXPECT_EQ(GetObjectType(b), (DWORD)OBJ_BRUSH);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), PK_SCREEN_WIDTH);
  EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
}

TEST(GdiUser, DrawEdgeColoursAndAdjust) {
  GdiCanvas c(10, 10);
  RECT r{0, 0, 10, 10};
  // EDGE_SUNKEN draws two rings of one pixel each. BF_ADJUST then shrinks r by those two pixels on
  // every side, so 0 becomes 2 and 10 becomes 8.
  EXPECT_TRUE(DrawEdge(c.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 8);
  EXPECT_EQ(c.at(0, 5), GetSysColor(COLOR_BTNSHADOW));       // outer top-left
  EXPECT_EQ(c.at(9, 5), GetSysColor(COLOR_BTNHIGHLIGHT));    // outer bottom-right
  EXPECT_EQ(c.at(1, 5), GetSysColor(COLOR_3DDKSHADOW));      // inner top-left
  EXPECT_EQ(c.at(8, 5), GetSysColor(COLOR_3DLIGHT));         // inner bottom-right
  EXPECT_EQ(c.at(9, 0), GetSysColor(COLOR_BTNHIGHLIGHT));    // the top-right corner belongs to the right edge
  EXPECT_EQ(c.at(5, 5), RGB(255, 255, 255));
  RECT half{0, 0, 10, 10};
  c.clear(RGB(255, 255, 255));
  // A single outer ring on the top and left sides only, so the right column keeps the white of the
  // canvas.
  DrawEdge(c.dc, &half, BDR_RAISEDOUTER, BF_TOPLEFT);
  EXPECT_EQ(c.at(5, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(c.at(9, 5), RGB(255, 255, 255));
}

TEST(GdiUser, FrameControlButtonsRaiseAndSink) {
  GdiCanvas c(40, 20);
  RECT up{0, 0, 20, 20}, down{20, 0, 40, 20};
  EXPECT_TRUE(DrawFrameControl(c.dc, &up, DFC_BUTTON, DFCS_BUTTONPUSH));
  EXPECT_TRUE(DrawFrameControl(c.dc, &down, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
  // The two buttons lie side by side, x 0 to 19 raised and x 20 to 39 pushed. A raised button is
  // light on the left and dark on the right; a pushed one is the reverse.
  EXPECT_EQ(c.at(0, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(c.at(19, 5), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(c.at(20, 5), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(c.at(39, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(c.at(10, 10), GetSysColor(COLOR_BTNFACE));
  // A caption glyph is drawn in the button text colour; an inactive one is grey.
  RECT cap{0, 0, 20, 20};
  DrawFrameControl(c.dc, &cap, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  EXPECT_GT(c.count(GetSysColor(COLOR_BTNTEXT)), 10);
  DrawFrameControl(c.dc, &cap, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_INACTIVE);
  EXPECT_GT(c.count(GetSysColor(COLOR_GRAYTEXT)), 10);
  // An unknown control type is refused.
  EXPECT_FALSE(DrawFrameControl(c.dc, &cap, 99, 0));
}

TEST(GdiUser, FocusRectDrawnTwiceDisappears) {
  GdiCanvas c(12, 12);
  RECT r{1, 1, 11, 9};
  DrawFocusRect(c.dc, &r);
  EXPECT_EQ(c.at(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(c.at(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(c.at(5, 5), RGB(255, 255, 255));
  // The dotted frame is drawn by XOR, so the same call with the same rectangle removes it. All 12
  // x 12 = 144 pixels must be white again.
  DrawFocusRect(c.dc, &r);
  EXPECT_EQ(c.count(RGB(255, 255, 255)), 144);
}

HICON makeIcon() {
  // 4 x 4: the mask keeps the left half (1 = transparent), the image paints
  // the right half red.
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mask);
  RECT left{0, 0, 2, 4}, right{2, 0, 4, 4};
  // In a monochrome bitmap white is stored as 1 and black as 0, so this marks the left half as
  // transparent and the next fill marks the right half as opaque.
  FillRect(mdc, &left, (HBRUSH)GetStockObject(WHITE_BRUSH));
  FillRect(mdc, &right, (HBRUSH)GetStockObject(BLACK_BRUSH));
  SelectObject(mdc, old);
  HDC screen = pkCreateScreenDC();
  // The image has to be compatible with the screen to be 32-bit. The memory DC would give another
  // monochrome bitmap.
  HBITMAP image = CreateCompatibleBitmap(screen, 4, 4);
  SelectObject(mdc, image);
  // The image is black wherever the mask is transparent, so that combining it with the destination
  // by XOR leaves those pixels as they were.
  FillRect(mdc, &left, (HBRUSH)GetStockObject(BLACK_BRUSH));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(mdc, &right, red);
  // Both bitmaps must be out of the DC before the icon is made from them and before they are
  // deleted.
  SelectObject(mdc, old);
  ICONINFO ii{TRUE, 0, 0, mask, image};
  // CreateIconIndirect copies both bitmaps, so the originals are deleted here. The caller owns the
  // icon and ends it with DestroyIcon.
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(red);
  DeleteObject(mask);
  DeleteObject(image);
  DeleteDC(mdc);
  DeleteDC(screen);
  return icon;
}

TEST(GdiUser, IconsDrawThroughTheirMask) {
  HICON icon = makeIcon();
  ASSERT_NE(icon, nullptr);
  GdiCanvas c(6, 6, RGB(0, 0, 255));
  EXPECT_TRUE(DrawIcon(c.dc, 1, 1, icon));
  EXPECT_EQ(c.at(1, 1), RGB(0, 0, 255));  // transparent half
  EXPECT_EQ(c.at(3, 1), RGB(255, 0, 0));
  // The opaque half is 2 x 4 = 8 pixels. Drawn at 6 x 6 further down, it becomes 3 x 6 = 18.
  EXPECT_EQ(c.count(RGB(255, 0, 0)), 8);
  ICONINFO ii;
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  BITMAP bm;
  GetObjectA(ii.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 4);
  // GetIconInfo hands out new bitmaps that belong to the caller, separate from the icon.
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  // Stretched to twice the size.
  c.clear(RGB(0, 0, 255));
  DrawIconEx(c.dc, 0, 0, icon, 6, 6, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(c.count(RGB(255, 0, 0)), 18);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIcon(c.dc, 0, 0, icon));
}

TEST(GdiUser, DrawStateDisabledEmbossesTheInk) {
  // A bitmap with one black pixel on white.
  HDC screen = pkCreateScreenDC();
  HBITMAP bm = CreateCompatibleBitmap(screen, 3, 3);
  HDC mdc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mdc, bm);
  RECT all{0, 0, 3, 3};
  FillRect(mdc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SetPixel(mdc, 1, 1, RGB(0, 0, 0));
  // The bitmap can be selected into only one DC at a time, so it is released before DrawState has
  // to read it.
  SelectObject(mdc, old);
  GdiCanvas c(5, 5, GetSysColor(COLOR_BTNFACE));
  // Only the black pixel counts as ink. It appears in the shadow colour at its own place (1, 1)
  // and in the highlight colour one pixel down and right at (2, 2). White draws nothing, so 25 - 2
  // = 23 pixels keep the face colour.
  EXPECT_TRUE(DrawStateA(c.dc, nullptr, nullptr, (LPARAM)bm, 0, 0, 0, 0, 0, DST_BITMAP | DSS_DISABLED));
  EXPECT_EQ(c.at(1, 1), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(c.at(2, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(c.at(0, 0), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(c.count(GetSysColor(COLOR_BTNFACE)), 23);
  // Without DSS_DISABLED the bitmap is copied whole: its white corner covers the highlight at (2,
  // 2) and its black pixel lands at 2 + 1 = 3.
  EXPECT_TRUE(DrawStateA(c.dc, nullptr, nullptr, (LPARAM)bm, 0, 2, 2, 0, 0, DST_BITMAP));
  EXPECT_EQ(c.at(3, 3), RGB(0, 0, 0));
  EXPECT_EQ(c.at(2, 2), RGB(255, 255, 255));
  DeleteDC(mdc);
  DeleteObject(bm);
  DeleteDC(screen);
}

TEST(GdiUser, DrawStateTextDisabledShowsHighlightAndShadow) {
  GdiCanvas c(60, 24, GetSysColor(COLOR_BTNFACE));
  const char text[] = "Abc";
  // A length of 0 means that the text ends at its terminating null.
  EXPECT_TRUE(DrawStateA(c.dc, nullptr, nullptr, (LPARAM)text, 0, 2, 2, 0, 0, DST_TEXT | DSS_DISABLED));
  EXPECT_GT(c.count(GetSysColor(COLOR_BTNSHADOW)), 0);
  EXPECT_GT(c.count(GetSysColor(COLOR_BTNHIGHLIGHT)), 0);
  // Drawing the text must leave the DC's own background mode as it was.
  EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
}

// Draws a sampler of every primitive, with horizontal and vertical Chinese
// text, into a 32-bit DIB and writes it as a PNG under the build folder for a
// person to look at.
TEST(GdiPng, SamplerImageIsWritten) {
  GdiCanvas c(360, 240, GetSysColor(COLOR_BTNFACE));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 160));
  HBRUSH red = CreateSolidBrush(RGB(220, 40, 40));
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 120, 0));
  HPEN dash = CreatePen(PS_DASHDOT, 1, RGB(0, 0, 0));
  SelectObject(c.dc, red);
  Ellipse(c.dc, 10, 10, 90, 70);
  RoundRect(c.dc, 100, 10, 190, 70, 20, 20);
  SelectObject(c.dc, hatch);
  Rectangle(c.dc, 200, 10, 310, 70);
  Pie(c.dc, 10, 80, 90, 160, 90, 120, 50, 80);
  POINT star[] = {{140, 80}, {165, 160}, {100, 110}, {180, 110}, {115, 160}};
  // With WINDING the centre of the star is filled as well.
  SetPolyFillMode(c.dc, WINDING);
  Polygon(c.dc, star, 5);
  SelectObject(c.dc, wide);
  MoveToEx(c.dc, 200, 90, nullptr);
  LineTo(c.dc, 300, 150);
  SelectObject(c.dc, dash);
  MoveToEx(c.dc, 200, 170, nullptr);
  LineTo(c.dc, 310, 170);
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
  RECT btn{10, 170, 60, 195}, cap{70, 172, 90, 192}, chk{100, 172, 116, 188}, rad{125, 172, 141, 188};
  DrawFrameControl(c.dc, &btn, DFC_BUTTON, DFCS_BUTTONPUSH);
  DrawFrameControl(c.dc, &cap, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  DrawFrameControl(c.dc, &chk, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  DrawFrameControl(c.dc, &rad, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
  RECT sc{150, 172, 166, 188};
  DrawFrameControl(c.dc, &sc, DFC_SCROLL, DFCS_SCROLLDOWN);

  // Text arrives in the ANSI code page; "@" faces run downward at escapement 2700.
  const std::string face = pkUtf8ToAnsi("宋体");
  // A negative height asks for a character height of 22 units, without the internal leading of the
  // cell.
  HFONT across = CreateFontA(-22, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face.c_str());
  // Escapement is in tenths of a degree, counter-clockwise: 2700 is 270 degrees, so the text runs
  // down the page.
  HFONT down = CreateFontA(-22, 0, 2700, 2700, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, ("@" + face).c_str());
  ASSERT_NE(across, nullptr);
  ASSERT_NE(down, nullptr);
  SetBkMode(c.dc, TRANSPARENT);
  SetTextColor(c.dc, RGB(0, 0, 0));
  HGDIOBJ oldFont = SelectObject(c.dc, across);
  const std::string line = pkUtf8ToAnsi("漫画原稿「横排」");
  // The length is in bytes of the ANSI string, not in characters; a Chinese character takes two
  // bytes in a GB2312 code page.
  TextOutA(c.dc, 10, 206, line.c_str(), (int)line.size());
  SelectObject(c.dc, down);
  // The column has a colour of its own, 0xA00000 in the surface, so that its ink can be counted
  // apart from the black outlines.
  SetTextColor(c.dc, RGB(160, 0, 0));
  const std::string column = pkUtf8ToAnsi("竖排文字");
  TextOutA(c.dc, 345, 10, column.c_str(), (int)column.size());
  SelectObject(c.dc, oldFont);
  // Ink landed in the horizontal band below the shapes and in the column at the right.
  int bandInk = 0, columnInk = 0;
  // Rows are 360 words wide, and the controls end above y 200. Stopping at x 320 keeps the
  // vertical column out of the black count.
  for (int y = 200; y < 240; ++y)
    for (int x = 0; x < 320; ++x) bandInk += (c.bits[y * 360 + x] & 0xFFFFFF) == 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 315; x < 360; ++x) columnInk += (c.bits[y * 360 + x] & 0xFFFFFF) == 0xA00000;
  EXPECT_GT(bandInk, 50);
  EXPECT_GT(columnInk, 50);

  std::string path = std::string(PK_BINARY_DIR) + "/gdi_sampler.png";
  // A picture left by an earlier run is removed first, so the checks below cannot succeed on an
  // old file.
  std::remove(path.c_str());
  ASSERT_TRUE(pkSaveDCPng(c.dc, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // A PNG file starts with the byte 0x89 followed by the letters PNG, so the comparison skips the
  // first byte.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  EXPECT_FALSE(pkSaveBitmapPng(c.bm, "/nonexistent-folder/x.png"));
  // Stock pens and brushes and the old font were selected back above, so none of these six is
  // still in use.
  for (HGDIOBJ o : {(HGDIOBJ)hatch, (HGDIOBJ)red, (HGDIOBJ)wide, (HGDIOBJ)dash, (HGDIOBJ)across, (HGDIOBJ)down})
    DeleteObject(o);
}

// The PNG dump read back by an independent reader (python3-pil).
TEST(GdiPng, IndependentReaderSeesTheSamePixels) {
  GdiCanvas c(3, 2);
  c.bits[0] = 0x80112233;  // alpha 0x80, red 0x11, green 0x22, blue 0x33
  // The surface is 3 words wide, so index 4 is 1 * 3 + 1, the pixel at (1, 1). Its alpha is 0,
  // which shows in the RGBA file only.
  c.bits[4] = 0x00FF0000;
  std::string rgb = std::string(PK_BINARY_DIR) + "/gdi_png_rgb.png";
  std::string rgba = std::string(PK_BINARY_DIR) + "/gdi_png_rgba.png";
  ASSERT_TRUE(pkSaveBitmapPng(c.bm, rgb.c_str()));
  // The extra TRUE keeps the alpha byte; the file written before it has three channels only.
  ASSERT_TRUE(pkSaveBitmapPng(c.bm, rgba.c_str(), TRUE));
  // The Debian interpreter, which the python3-pil package serves.
  std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  std::string cmd = python + " -c \"from PIL import Image\n"
                    "for p in ['" + rgb + "', '" + rgba + "']:\n"
                    "  im = Image.open(p)\n"
                    "  print(im.mode, im.size[0], im.size[1], im.getpixel((0, 0)), im.getpixel((1, 1)))\"";
  FILE* pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buf[512] = {};
  std::string out;
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  int status = pclose(pipe);
  // The pipe carries standard output only, so a failed import leaves out empty and the test is
  // skipped. If the script fails after printing something, the comparison still runs and reports
  // it.
  if (status != 0 && out.empty()) GTEST_SKIP() << "python3-pil is not available";
  // The decimal values are the bytes set above: 0x11, 0x22 and 0x33 are 17, 34 and 51, and alpha
  // 0x80 is 128.
  EXPECT_EQ(out,
            "RGB 3 2 (17, 34, 51) (255, 0, 0)\n"
            "RGBA 3 2 (17, 34, 51, 128) (255, 0, 0, 0)\n");
}

}  // namespace
