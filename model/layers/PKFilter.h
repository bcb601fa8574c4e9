// The base of the effect lines (concentration lines, vanishing-point lines,
// stream lines): generated lines drawn into a raster layer and attached to
// the layer that carries them, so that their settings are saved with it and
// can be edited again. The effect-line subsystem implements the kinds and
// registers a maker for them; the layer model stores, copies and serialises
// them through this class.
//
// A drawing session runs between Begin and End on one target layer: Begin
// keeps a copy of the target's image, and every redraw first puts that copy
// back (RestoreImage), so the lines can be drawn again and again during a
// preview. A preview may draw at half or quarter resolution: the target
// layer's resolution is lowered and the redraw starts from a reduced copy
// made once per session. BeginUndo and CommitUndo wrap a final draw into one
// undo step of the page. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "KxRect.h"

class KxArchive;
class KxString;
class KxVOffscreen;

namespace PKTOOL {

class PKBitmapLayer;
class PKPageDocument;
class PKPageViewBase;
class PKRasterEditRecorder;
struct PKDrawRequest;

class PKFilter {
public:
  enum Kind : uint32_t { kConcentrateLine = 1, kVanishingPoint = 2, kStreamLine = 3 };
  // Preview qualities: full, half and quarter resolution.
  enum Quality : int { kFullQuality = 0, kHalfQuality = 1, kQuarterQuality = 2 };

  PKFilter();
  // Frees the backup and both reduced copies.
  virtual ~PKFilter();
  PKFilter(const PKFilter&) = delete;
  PKFilter& operator=(const PKFilter&) = delete;

  virtual uint32_t GetKind() const = 0;
  // The bitmap resource that pictures the kind (0: none).
  virtual int GetBitmapId() const { return 0; }
  // Starts a drawing session on target: the layer that carries the effect
  // (source), the object to attach to it when the effect is applied (null
  // when the source already has one), the drawing area and the resolution of
  // the area and of the kinds' coordinates (the page's base resolution).
  // Keeps a copy of the target's image and drops an undo step not committed.
  virtual void Begin(PKBitmapLayer* target, PKBitmapLayer* source, PKFilter* attached, const KxRect& area,
                     double coordinateResolution);
  // Gives the target its resolution back and frees the copies.
  virtual void End();
  virtual void ScaleCenter(double /*num*/, double /*den*/, const KxPoint& /*offset*/) {}
  virtual void ResetSettings() {}
  virtual void StoreSettings(int /*toLastUsed*/) {}
  // Redraws: the base only puts the image of Begin back.
  virtual void Regenerate(PKPageViewBase* /*view*/, int /*flag*/) { RestoreImage(); }
  virtual void Render(int /*preview*/, int /*flag*/) { RestoreImage(); }
  // Moves the kind's centre by the offset SetOffset stored; reference is
  // the resolution the offset is in.
  virtual int ApplyOffset(double reference) = 0;
  // Writes (saving archive) or reads (loading archive) the settings.
  virtual void Serialize(KxArchive& ar) = 0;
  // Takes the settings of another object of the same kind.
  virtual void CopyFrom(const PKFilter& /*source*/) {}
  // The kind's name, as the undo step shows it.
  virtual void GetName(KxString& out) const = 0;
  virtual void SetOffset(int32_t x, int32_t y) { m_offset = KxPoint(x, y); }
  // Whether the dialog puts the reference point in the middle of the page
  // view when it opens; cleared when a layer's effect is opened again.
  virtual int GetCenterOnView() const { return m_centerOnView; }
  virtual void SetCenterOnView(int flag) { m_centerOnView = flag; }
  // While the page draws its layers (the arguments of that drawing call).
  virtual int DrawIntoPage(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest*) { return 0; }
  // On-canvas handling: non-zero when the filter handled the event itself.
  virtual int DrawOverlay(KxVOffscreen* /*bitmap*/, PKPageViewBase*, int /*flag*/) { return 0; }
  virtual int OnButtonDown(int /*x*/, int /*y*/, PKPageViewBase*) { return 0; }
  virtual int OnPointerMove(int /*x*/, int /*y*/, PKPageViewBase*) { return 0; }
  virtual int OnButtonUp(int /*x*/, int /*y*/, PKPageViewBase*) { return 0; }
  virtual int GetCursor(int /*x*/, int /*y*/, int& /*cursorId*/, PKPageViewBase*) { return 0; }

  // 0 full, 1 half, 2 quarter: the target layer's resolution follows;
  // other values are ignored. Nothing happens without a target.
  void SetPreviewQuality(int quality);
  int GetPreviewQuality() const { return m_quality; }
  // Puts the image of Begin back into the target (at the preview quality's
  // resolution), or empties the target with the clear-layer flag set.
  void RestoreImage();
  // A point of the coordinate resolution in the target layer's pixels
  // (truncated): scaled to the layer's resolution, less the layer position.
  KxPoint ToLayerPixels(int x, int y) const;
  KxRect ToLayerRect(int left, int top, int right, int bottom) const;
  KxRect ToLayerRect(const KxRect& r) const { return ToLayerRect(r.left, r.top, r.right, r.bottom); }
  // Whether the target layer's resolution is at most 720 dpi.
  bool IsLowResolution() const;

  // Opens the undo step of a draw into the target: the page's open drawing
  // step is closed first. Without a wired recorder nothing is recorded.
  void BeginUndo(PKPageDocument* page);
  // Records the target's change as one step of the page's history; a step
  // that cannot be recorded is dropped and the drawing stays. Answers 0, and
  // records nothing, when the draw left every pixel of the target as Begin
  // found it (DrewIntoTarget); else 1.
  int CommitUndo();
  // Whether the target's pixels now differ from those Begin kept (true when
  // nothing was kept).
  bool DrewIntoTarget() const;
  // The alerts of lines that changed no pixel of their layer, naming the
  // lines' kind: all of them outside the selection, or none changing anything.
  static constexpr uint32_t kAlertLinesOutsideSelection = 0x82000881u;
  static constexpr uint32_t kAlertLinesChangedNothing = 0x82000882u;
  // Tells the user so: the first alert when the page has a selection, else
  // the second.
  static void SayNothingDrawn(const char* name, int withSelection);

  PKBitmapLayer* GetTargetLayer() const { return m_target; }
  // The oversampling work layer takes the target's place while lines are drawn.
  void SetTargetLayer(PKBitmapLayer* layer) { m_target = layer; }
  PKBitmapLayer* GetSourceLayer() const { return m_source; }
  PKFilter* GetAttachedFilter() const { return m_attached; }
  const KxRect& GetArea() const { return m_area; }
  double GetCoordinateResolution() const { return m_coordinateResolution; }
  double GetLayerResolution() const { return m_layerResolution; }
  KxPoint GetOffset() const { return m_offset; }
  int GetClearLayer() const { return m_clearLayer; }
  void SetClearLayer(int flag) { m_clearLayer = flag; }
  int IsChanged() const { return m_changed; }
  void SetChanged(int flag) { m_changed = flag; }
  // The image Begin kept (null outside a session).
  KxVOffscreen* GetBackup() const { return m_backup.get(); }

  // A new object of an effect kind (1 to 3), or null when the registry has
  // no makeFilter or the kind is unknown. The caller owns it.
  static PKFilter* Create(uint32_t kind);

private:
  struct ImageDeleter {
    void operator()(KxVOffscreen* image) const;
  };
  using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

  // The backup reduced by 2 (quality 1) or 4 (quality 2), made on first use;
  // null when it cannot be made.
  KxVOffscreen* ReducedCopy(int quality);
  void FreeCopies();

  PKBitmapLayer* m_target = nullptr;
  PKBitmapLayer* m_source = nullptr;
  PKFilter* m_attached = nullptr;
  KxRect m_area;
  double m_coordinateResolution = 0.0;
  double m_layerResolution = 0.0;
  ImagePtr m_backup;
  int m_clearLayer = 0;
  int m_quality = kFullQuality;
  ImagePtr m_half;
  ImagePtr m_quarter;
  KxPoint m_offset;
  int m_centerOnView = 1;
  int m_changed = 0;
  // The open undo step, with the layer it was opened on.
  std::unique_ptr<PKRasterEditRecorder> m_undo;
  PKBitmapLayer* m_undoLayer = nullptr;
};

// Whether two images hold different pixels (a block one of them lacks reads
// as zero bytes); images of other depths or sizes always differ.
bool pkImagesDiffer(KxVOffscreen& a, KxVOffscreen& b);

}  // namespace PKTOOL
