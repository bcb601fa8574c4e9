// What an update of a document's page views does (PKPageServices::UpdatePageViews
// and the view subsystem's UpdatePageViews family): each part is one bit, and
// callers name the parts they want, e.g.
//   UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
#pragma once

#include <cstdint>

namespace PKTOOL {

enum class PageViewUpdate : uint8_t {
  Nothing = 0,
  Invalidate = 1 << 0,       // repaint the views (and the navigator) whole
  Relayout = 1 << 1,         // lay the views out again
  Palettes = 1 << 2,         // the layer, tool and colour palettes show the active layer again
  PropertyPalette = 1 << 3,  // the property palette shows the active layer
};

constexpr PageViewUpdate operator|(PageViewUpdate a, PageViewUpdate b) {
  return static_cast<PageViewUpdate>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr PageViewUpdate operator&(PageViewUpdate a, PageViewUpdate b) {
  return static_cast<PageViewUpdate>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr PageViewUpdate& operator|=(PageViewUpdate& a, PageViewUpdate b) { return a = a | b; }
// Whether the update includes part.
constexpr bool Has(PageViewUpdate update, PageViewUpdate part) {
  return (static_cast<uint8_t>(update) & static_cast<uint8_t>(part)) != 0;
}
// part when on is set, else nothing: for a part the caller decides at run time.
constexpr PageViewUpdate PageViewUpdateIf(bool on, PageViewUpdate part) { return on ? part : PageViewUpdate::Nothing; }

}  // namespace PKTOOL
