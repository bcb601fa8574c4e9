// Where the raster draw entry finds the output preview of a view: the view's preview mode
// and the output settings it previews. The page view and page document live above the
// compositing library, so they install one source here; without a source every view is an
// ordinary display. User-interface thread only.
#pragma once

namespace PKTOOL {

class PKPageView;
struct PKOutputSettings;

class PKOutputPreviewSource {
public:
  virtual ~PKOutputPreviewSource();
  // 0 ordinary display, 1 preview with the page document's output settings, any other value
  // preview with the application's default output settings.
  virtual int GetOutputPreviewMode(PKPageView* view) = 0;
  // Mode 1: fills `out` from the output settings of the page document the view shows.
  virtual void GetOutputSettings(PKPageView* view, PKOutputSettings& out) = 0;
  // Other modes: fills a freshly constructed record with the application's defaults.
  virtual void LoadDefaultOutputSettings(PKOutputSettings& out) = 0;

  static PKOutputPreviewSource* Get();
  static void Set(PKOutputPreviewSource* source);  // not owned; null removes it
};

}  // namespace PKTOOL
