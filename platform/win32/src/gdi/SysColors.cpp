// System colours and metrics of the headless screen: one plain, flat scheme.
#include "GdiInternal.h"

namespace {

constexpr int kColourCount = 31;

const COLORREF kColours[kColourCount] = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 78, 152),     // desktop
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3-D dark shadow
    RGB(227, 227, 227),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(0, 0, 0),        // (unused index 25)
    RGB(0, 102, 204),    // hot-tracked item
    RGB(185, 209, 234),  // gradient active caption
    RGB(215, 228, 242),  // gradient inactive caption
    RGB(0, 120, 215),    // menu highlight
    RGB(240, 240, 240),  // menu bar
};

}  // namespace

DWORD GetSysColor(int index) {
  if (index < 0 || index >= kColourCount) return 0;
  return kColours[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kColourCount) return nullptr;
  static HBRUSH brushes[kColourCount] = {};
  if (!brushes[index]) {
    auto b = std::make_unique<pk::gdi::BrushObject>();
    b->style = BS_SOLID;
    b->color = kColours[index];
    b->sysColor = true;
    b->sysIndex = index;
    b->stock = true;
    brushes[index] = (HBRUSH)pk::gdi::addObject(std::move(b));
  }
  return brushes[index];
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN: return PK_SCREEN_WIDTH;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return PK_SCREEN_HEIGHT;
    case SM_CYFULLSCREEN: return PK_SCREEN_HEIGHT - 23;
    case SM_CYMAXIMIZED: return PK_SCREEN_HEIGHT - 40;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CYSMCAPTION: return 17;
    case SM_CXSIZE:
    case SM_CYSIZE: return 22;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return 16;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 19;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 15;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    case SM_CXMINTRACK: return 136;
    case SM_CYMINTRACK: return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_DBCSENABLED:
    case SM_CMONITORS: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_SWAPBUTTON:
    case SM_DEBUG:
    case SM_MENUDROPALIGNMENT:
    case SM_CYKANJIWINDOW:
    case SM_TABLETPC:
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
  }
  return 0;
}
