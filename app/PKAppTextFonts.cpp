/*
 * Creates text fonts through a font list that is built on the first request and kept for later
 * ones.
 */
#include "PKApp.h"
#include "PKWFontList.h"

namespace PKTOOL {

HFONT PKApp::CreateTextFont(const char* face, double size, int bold, int italic, int underline, int strikeOut,
                            int vertical, double resolution) const {
  if (!m_textFonts) {
    // Stored only after Build returns, so an exception leaves m_textFonts null and the next call
    // builds again.
    auto fonts = std::make_unique<PKWFontList>();
    fonts->Build(0);
    m_textFonts = std::move(fonts);
  }
  return m_textFonts->CreateFont(face, size, bold, italic, underline, strikeOut, vertical, resolution);
}

}  // namespace PKTOOL
