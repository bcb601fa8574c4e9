// The settings plumbing every effect-line filter (concentration lines,
// vanishing points, stream lines) shares: the settings being edited, the copy
// ApplyOffset keeps for a cancel, the process's last-used settings a new or
// reset filter starts from, and the page points (the centre, or every
// vanishing point) that scaling and the frame offset move.
//
// Traits give the settings type (Data), the effect kind (kKind), the factory
// defaults (SetDefaults), the last-used settings (LastUsed), what a confirmed
// edit leaves there (Remember), the record of layer files and recorded steps
// (Serialize) and the page points (ForEachPoint, calling back with x and y).
#pragma once

#include "KxArchive.h"
#include "PKFilter.h"
#include "PKPixelConvert.h"

namespace PKTOOL {

class PKFilterControl;
class PKLayer;
class PKPageViewBase;

// The paste mode as a layer can hold it: a 2-bit layer takes every mode;
// other layers have no white, so white becomes black, white background black
// background, and an unknown mode black.
int pkEffectLinePasteMode(int mode, const PKLayer* layer);
// The on-canvas control of the page a view shows (of the active page edit
// view for a view that edits no page); null when there is none.
PKFilterControl* pkEffectLineControlOf(PKPageViewBase* view);
// Where handle 0 of that control stands; false without a control.
bool pkEffectLineHandlePoint(PKPageViewBase* view, KxPoint& point);
// The process's last-used settings of one kind, the factory defaults until
// an edit is confirmed. User-interface thread only.
template <typename Data, void (*SetDefaults)(Data&)>
Data& pkEffectLineLastUsed() {
  static Data record = [] {
    Data r;
    SetDefaults(r);
    return r;
  }();
  return record;
}

// The filter's preview drawn again for the view (Regenerate) under the wait
// cursor, as the release of a drag on the page does.
void pkRegenerateWaiting(PKFilter& filter, PKPageViewBase* view);

template <typename Traits>
class PKEffectLineFilter : public PKFilter {
public:
  using Data = typename Traits::Data;
  using SettingsTraits = Traits;

  // Starts from the last-used settings.
  PKEffectLineFilter() {
    settings = Traits::LastUsed();
    savedSettings = settings;
  }
  uint32_t GetKind() const override { return Traits::kKind; }
  // Every page point scaled by num / den and moved by offset (truncated).
  void ScaleCenter(double num, double den, const KxPoint& offset) override {
    if (den == 0.0) return;
    Traits::ForEachPoint(settings, [&](int32_t& x, int32_t& y) {
      x = pkTruncToInt(num / den * x + offset.x);
      y = pkTruncToInt(num / den * y + offset.y);
    });
  }
  // The last-used settings again; the layer is no longer cleared.
  void ResetSettings() override {
    settings = Traits::LastUsed();
    SetClearLayer(0);
    SetChanged(1);
  }
  // 1: the settings become the last-used ones; otherwise the copy
  // ApplyOffset kept is put back.
  void StoreSettings(int toLastUsed) override {
    if (toLastUsed == 1) Traits::Remember(settings);
    else settings = savedSettings;
  }
  // Adds the stored offset (at the reference resolution), scaled to the
  // coordinate resolution, to every page point, and keeps the settings as
  // the saved copy. Answers 1.
  int ApplyOffset(double reference) override {
    if (reference != 0.0) {
      const KxPoint offset = GetOffset();
      const double res = GetCoordinateResolution();
      const int dx = pkTruncToInt(offset.x / reference * res), dy = pkTruncToInt(offset.y / reference * res);
      Traits::ForEachPoint(settings, [&](int32_t& x, int32_t& y) {
        x += dx;
        y += dy;
      });
    }
    savedSettings = settings;
    return 1;
  }
  // The layer-file and command record of the settings.
  void Serialize(KxArchive& ar) override { Traits::Serialize(ar, settings); }

  Data settings;
  // The settings as ApplyOffset left them.
  Data savedSettings;

protected:
  // With a view, the centre follows handle 0 of the on-canvas control of the
  // page the view shows, and the settings count as changed.
  void FollowHandle(PKPageViewBase* view) {
    if (!view) return;
    KxPoint centre;
    if (pkEffectLineHandlePoint(view, centre)) {
      settings.CenterX = centre.x;
      settings.CenterY = centre.y;
    }
    SetChanged(1);
  }
};

}  // namespace PKTOOL
