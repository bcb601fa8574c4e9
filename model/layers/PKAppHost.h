// What the layer model and the renderer ask of the application object: default
// properties per layer kind, the active page's resolution levels, the default
// ruler colour, the temporary folder, the filter plug-in manager and the active
// tool. The narrow view the libraries below the application core have of it: the
// program's application object (PKApp in app/) derives from it and is the
// registry's app entry (PKServices). With none wired, as in the libraries' own
// tests, the answers below stand: the factory values of a fresh program with no
// page open, no plug-in and no tool.
#pragma once

#include <cstdint>

#include "KxGeometryFwd.h"
#include "PKLayerProperties.h"
#include "win32/base.h"

class KxFilePath;
class PKFPIManager;

namespace PKTOOL {

class PK2DRXInfo;
class PKDocWindow;
class PKGroupLayer;
class PKLayer;
class PKLPIModule;
class PKTemplateLayer;
class PKPageDocument;
class PKTransform;
struct PKTextSettings;

class PKAppHost {
public:
  virtual ~PKAppHost();
  // Stored defaults of a user-interface kind (the base: computed defaults).
  virtual void CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const;
  virtual double GetPageResolutionDraft() const { return 150.0; }
  virtual double GetPageResolutionLow() const { return 300.0; }
  virtual double GetPageResolutionStandard() const { return 600.0; }
  virtual double GetPageResolution() const { return 600.0; }
  // A font for lettering from the application's font list: the face (its
  // vertical form, turned by 270 degrees, when vertical is set and the face has
  // one) with a pixel height of size points at the resolution, bold weight 700,
  // proof quality; owned by the caller. Without an application the face is
  // asked of the system by name ("@" and the name when vertical).
  virtual HFONT CreateTextFont(const char* face, double size, int bold, int italic, int underline, int strikeOut,
                               int vertical, double resolution) const;
  // The defaults a new text starts from (the text tool's new layers); null
  // without an application.
  virtual const PKTextSettings* GetTextSettings() const { return nullptr; }
  // Highest layer resolution of the active page (1200 without a page).
  virtual double GetMaxLayerResolution() const { return 1200.0; }
  virtual uint32_t GetDefaultRulerColor() const { return 0x00ff8000; }
  // Whether the path lies in the application's temporary folder.
  virtual bool IsInTemporaryFolder(const KxFilePath& path) const;
  // The folder the application remembers for a kind of file dialog (3:
  // saving a document); the user's documents folder until one is chosen.
  // Without an application: the user's documents folder.
  virtual void GetRememberedFolder(KxFilePath& out, int index);
  virtual void SetRememberedFolder(const KxFilePath& /*folder*/, int /*index*/) {}
  // The file type (1-based) a kind of file dialog last confirmed (1: opening
  // images, 2: saving images); 0 until one is confirmed.
  virtual int GetFilterIndex(int /*kind*/) const { return 0; }
  virtual void SetFilterIndex(int /*index*/, int /*kind*/) {}
  // The application's data folder of a kind (13: the user's text styles);
  // without an application out is emptied.
  virtual void GetDataFolderPath(KxFilePath* out, int kind) const;
  // The kind of the user's "Filter" data folder: the filter plug-ins' and the
  // built-in filters' own data.
  static constexpr int kFilterDataFolder = 12;
  // The file-format plug-ins found at start-up; null without an application.
  virtual PKFPIManager* GetFileFormatPlugIns() { return nullptr; }
  // The installed filter plug-in with this kind word, or null.
  virtual PKLPIModule* FindPlugInModule(int32_t kindWord) const;
  // The current colour of the colour set as a colour word; 0 when it is the transparent
  // colour (drawing then erases).
  virtual uint32_t GetCurrentArgb() const { return 0xFF000000u; }
  // The drawing colour's grey level, 0 (no ink) to 1 (full ink); 1 without an application.
  virtual double GetDrawingGreyLevel() const { return 1.0; }
  // Tool kind of the active tool (18 the eraser); 0 without one. The one place the
  // layer model and the renderer ask which tool pointer input goes to.
  virtual int GetActiveToolKind() const { return 0; }
  // The preference "PrefUndoCount": how many changes each page keeps for undo.
  virtual int GetUndoCount() const { return 10; }
  // How far one arrow key moves the selection, in millimetres: across
  // (vertical 0) and up or down (vertical 1).
  virtual double GetNudgeDistance(int vertical) const { return vertical ? 0.1 : 0.1; }
  // The preference "PrefRulerFrameMargin": millimetres a panel made around
  // images leaves beyond them.
  virtual int32_t GetRulerFrameMargin() const { return 10; }
  // The preferences "PrefRulerShowRulerDivision" (1: straight rulers and
  // ellipse axes show millimetre ticks) and "PrefRulerOffsetParallel" (1: the
  // parallel ruler's lines stand off the view's centre); the base answers
  // their factory values.
  virtual int32_t GetRulerShowDivision() const { return 1; }
  virtual int32_t GetRulerOffsetParallel() const { return 0; }
  // The ruler manipulator's steps: moves across and down in millimetres, turns
  // in degrees, scaling in percent (the preferences "PrefRulerHorzMove",
  // "PrefRulerVertMove", "PrefRulerRotateDegree", "PrefRulerZoom").
  virtual void GetRulerSteps(double& horzMm, double& vertMm, double& degrees, double& percent) const {
    horzMm = vertMm = degrees = 5.0;
    percent = 10.0;
  }
  // The widths of a ruler made from a vector stroke, in millimetres: the
  // line ("PrefRulerFrameLineWidth") and the second width ("PrefRulerVertSet2").
  virtual void GetRulerStrokeWidths(double& widthMm, double& secondMm) const {
    widthMm = 1.0;
    secondMm = 5.0;
  }
  // The frame-line preferences: "PrefRulerTransparency" (percent),
  // "PrefRulerFrameLineColor" (colour word), "PrefRulerFrameLineWidth" (mm) and
  // the cut gaps "PrefRulerHorzSet2" and "PrefRulerVertSet2" (mm); the base
  // answers their factory values.
  struct FrameLineSettings {
    int32_t transparency = 80;
    uint32_t lineColor = 0xffc00000u;
    double lineWidthMm = 1.0;
    double horizontalGapMm = 3.0;
    double verticalGapMm = 5.0;
  };
  virtual void GetFrameLineSettings(FrameLineSettings& out) const { out = FrameLineSettings(); }
  // The last choices of the frame-ruler conversions: three layer names and
  // five switches ("ChangeFrameLine..." preferences). Without an application
  // they live as long as the host.
  struct FrameBorderDefaults {
    KxString rasterLayerName, rulerLayerName, frameLayerName;
    int32_t frameSingle = 0, leaveLayer = 1, outputRaster = 1, outputRuler = 0, outputFrame = 1;
  };
  virtual void GetFrameBorderDefaults(FrameBorderDefaults& out) const { out = m_frameBorderDefaults; }
  virtual void SetFrameBorderDefaults(const FrameBorderDefaults& values) { m_frameBorderDefaults = values; }
  // The equal-division counts "UserVertSeparate" (first) and "UserHorzSeparate"
  // (second); 2 and 2 until set.
  virtual void GetSeparateCounts(int32_t& first, int32_t& second) const {
    first = m_separateCounts[0];
    second = m_separateCounts[1];
  }
  virtual void SetSeparateCounts(int32_t first, int32_t second) {
    m_separateCounts[0] = first;
    m_separateCounts[1] = second;
  }
  // The page view display switches of the preferences, index 0 to 7 ("PageViewRuler",
  // "PageViewFrameArea", ...); the base answers their factory values.
  virtual int32_t GetPageViewSetting(int index) const;
  // The preference "PrefPageUseTransformPreview" as the selection
  // transforms' quality: 1 shows a transform as a floating preview of the
  // page until it is committed; 0 leaves the quality to each selection.
  virtual int GetTransformQuality() const { return 0; }
  // The preference "VectorSelectType": which vector lines a selection takes
  // (0 the parts inside, cut at its border; 1 whole lines it touches; 2
  // whole lines inside it).
  virtual int32_t GetVectorSelectType() const { return 0; }
  // The selection transforms' handling of vector layers (0, 1, 2: the
  // strokes transformed within the selection; also widening the content to
  // the strokes taken; the taken strokes drawn into the layer's picture for
  // the floating preview) and the quality their strokes are shown with
  // while the frame moves (non-zero: line widths follow the frame).
  virtual int GetVectorTransformMode() const { return 0; }
  virtual int GetVectorPreviewQuality() const { return 0; }

  // ---- Document windows and what they ask of the application ----
  // The program's document windows in z-order (the MDI children, top first);
  // kind 0 takes any kind. Without an application there are none.
  virtual PKDocWindow* FindTopDocWindow(uint32_t kind) const;
  virtual PKDocWindow* FindNextDocWindow(const PKDocWindow* window, uint32_t kind) const;
  // The first document window of the kind whose document's file path equals path.
  virtual PKDocWindow* FindDocWindowByPath(const KxFilePath& path, uint32_t kind) const;
  // Counted with the two walks above.
  int CountDocWindows(uint32_t kind) const;
  virtual void AddRecentFile(const KxFilePath& path);
  // Hands a menu command to the current page window. Without an application
  // nothing happens.
  virtual void SendPageWindowCommand(int) {}
  // Opens the current page window's selected panel for editing (its Layer >
  // open frame command). Without an application nothing happens.
  virtual void OpenPanelInPageWindow() {}
  // The default settings of the image-to-line-and-tone conversion (the
  // "Pref2DRXInfo" preferences) into record, its images left alone. Without
  // an application the record keeps its values.
  virtual void CopyDefault2DSettings(PK2DRXInfo&) const {}
  // The four-plane 3D view's settings the program keeps while it runs (21 values:
  // the four slider switches, then shade .. show state of the view's block). Without
  // an application: a record of this object, starting from the defaults.
  static constexpr int k3DViewSettingCount = 21;
  virtual void Get3DViewSettings(int32_t out[k3DViewSettingCount]) const;
  virtual void Set3DViewSettings(const int32_t in[k3DViewSettingCount]);
  // Placement jobs of the active page for layers that keep their source
  // picture: a line-and-tone group converted again (mode 1 or 2) and a
  // template placed anew. 1 when the job began; 0 without an active page.
  virtual int ReapplyConversion(PKGroupLayer*, int) { return 0; }
  virtual int BeginTemplateTransform(PKTemplateLayer*) { return 0; }
  // What a committed image placement leaves for the next one (without an
  // application nothing is kept): the seven words of the import dialog; the
  // conversion values of a line-and-tone record (not its images, layers,
  // corners or transform option); the four corners of the last placement in
  // millimetres, of a raster result or of a template or line-and-tone result.
  virtual void StoreImportDefaults(const int32_t (&)[7]) {}
  virtual void StoreLineToneDefaults(const PK2DRXInfo*) {}
  virtual void StoreLastPlacement(const KxPointD*) {}
  virtual void StoreLastTemplatePlacement(const KxPointD*) {}
  // The placement the automatic scan recorded from its first page, while it
  // runs: whether it puts the frame on the page itself (then the frame is
  // not fitted to the view), and its replay on the frame of an image being
  // placed on page (width and height: the frame's size in pixels; scale:
  // the placement's preview scale). Without an application nothing is
  // recorded.
  virtual int IsPlacementRecorded() const { return 0; }
  // While the automatic scan runs: 1 when the story page the scan fills now
  // is a regular page, a single page of its own (not a blank extra entry,
  // not one side of a two-page spread); a scanned sheet then starts at the
  // page's top-left corner.
  virtual int IsScanningIntoRegularPage() const { return 0; }
  virtual void ReplayPlacement(PKTransform&, PKPageDocument&, double /*width*/, double /*height*/,
                               double /*scale*/) {}
  // The application's current output size in pixels and its resolution; 0
  // when there is none (a panel group then resets a page's settings it
  // takes over).
  virtual int GetOutputPixelSize(int32_t& width, int32_t& height, double& resolution) const {
    width = height = 0;
    resolution = 0.0;
    return 0;
  }
  // Empties the menu bar and builds it again; the argument is not used.
  virtual void RebuildMenus(int flag);
  // 0 while modal work has the rest of the interface disabled.
  virtual int IsEnabled() const { return 1; }
  // The automatic scanner is in a continuous run.
  virtual int IsAutoScanRunning() const { return 0; }
  // The palette windows: their count, each one's window, the bit mask of the
  // document kinds it serves (0: independent of documents), whether the user
  // has it shown, and its refresh for the active document.
  virtual int GetPaletteCount() const { return 0; }
  virtual HWND GetPaletteWindow(int index) const;
  virtual uint32_t GetPaletteKinds(int index) const;
  virtual int IsPaletteShown(int index) const;
  virtual void RefreshPaletteForDocument(int index);
  // The property palette, when there is one, refreshes itself.
  virtual void RefreshPropertyPalette() {}
  // The property palette, when there is one, comes up with the layer's page
  // of the kind (5: a 3D layer's 3D page; 0: its attribute page).
  virtual void ShowLayerSettings(PKLayer* /*layer*/, int32_t /*page*/) {}
  // Recorded actions: being played back, one being recorded; during playback
  // the save answer (6 Yes, 7 No) the current step recorded for closing a
  // window, or 0 when the step shows its dialog (the user is asked); a file
  // close with its answer appended to the action being recorded.
  virtual int IsPlayingActions() const { return 0; }
  virtual int IsRecordingAction() const { return 0; }
  virtual int GetPlaybackCloseAnswer() const { return 0; }
  virtual void RecordFileClose(int answer);
private:
  FrameBorderDefaults m_frameBorderDefaults;
  int32_t m_separateCounts[2] = {2, 2};
  int32_t m_3DViewSettings[k3DViewSettingCount] = {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 200, 0, 0, 0, -1, -1, 0, 0, 0, 0, 1};
};

// The registry's application object; never null (an object giving the answers
// above until one is wired).
PKAppHost* pkGetAppHost();

}  // namespace PKTOOL
