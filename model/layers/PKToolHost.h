// What the libraries below the tool framework ask of it: the tool manager's
// answers (which tool pointer input goes to, which one the palette selected,
// the views the tools work in) and what the tool base needs of the program
// above the view (kind names and icons, the cursor and scrolling preferences,
// the colour set's tone state, the tool shortcuts, the undo delay). The tool
// library installs its object as the registry's toolHost entry (PKServices);
// with none wired, as in the lower libraries' own tests, the base answers
// stand: no tool, no names, factory preferences.
// User-interface thread only.
#pragma once

#include <cstdint>

class KxFilePath;
class KxString;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKPageEditView;
class PKPageEditViewBase;
class PKPageViewBase;
class PKTool;
class PKToolKindHost;

class PKToolHost {
public:
  virtual ~PKToolHost();

  // ---- The tool manager ----
  // The tool pointer input goes to now (modifier keys, dialogs, playback
  // applied), and the one selected in the tool palette; null when none.
  virtual PKTool* GetActiveTool() { return nullptr; }
  virtual PKTool* GetSelectedTool() { return nullptr; }
  // The page edit view the user works in now (the active page window's); null when none.
  virtual const PKPageViewBase* GetActivePageView() { return nullptr; }
  // Selects a tool of the kind (made when none exists yet), as a tool key
  // does; 0 when the kind has no tool.
  virtual int SelectToolKind(int32_t) { return 0; }
  // Every tool's view becomes view; the number of tools.
  virtual int SetViewOfAllTools(PKPageEditView*) { return 0; }
  virtual void OnViewChanged(PKPageEditView*) {}
  virtual void OnViewPaint(PKPageEditView*) {}
  // What the shortcut table asks of the tool side; null: its own defaults.
  virtual const PKToolKindHost* GetToolKindHost() { return nullptr; }
  // The folders the tools' settings files live in: the user's (read and
  // written) and the factory copies below the program's install folder. The
  // application names them at start-up, before the tools are made.
  virtual void SetSettingsFolders(const KxFilePath& /*user*/, const KxFilePath& /*factory*/) {}
  // The panel gaps (millimetres) become the ruler-cut tool's cut intervals
  // when that tool exists with its parameters; 1 when it is the active tool
  // (its option view then shows them again), else 0.
  virtual int SetRulerCutGaps(double /*horizontalMm*/, double /*verticalMm*/) { return 0; }

  // ---- Tool kinds ----
  // The kind's display name into out; 0 (out untouched) for an unknown kind.
  virtual int GetToolKindDisplayName(int32_t, KxString&) { return 0; }
  virtual int GetToolKindIconId(int32_t, int) { return 0; }
  // The option kind (family) of a tool kind; 0 when unknown.
  virtual int GetToolOptionKind(int32_t) { return 0; }
  // The tool's setting name ("InnerName") into out when its parameter record
  // holds a tool setting; 0 (out untouched) otherwise.
  virtual int GetToolSettingName(PKTool*, KxString&) { return 0; }

  // ---- Preferences, colour set and shortcuts ----
  // The cursor preference of the kind (5: the brush outline).
  virtual int GetCursorType(int32_t) { return 0; }
  // "PrefPageAutoScroll".
  virtual int IsPageAutoScroll() { return 1; }
  // "PrefPageHandToolWholeSizeView": a double click with the hand tool
  // centres the whole page.
  virtual int IsHandToolWholeSizeView() { return 0; }
  // "PrefUndoTime" in seconds.
  virtual double GetUndoTime() { return 0.2; }
  // The colour set draws with the tone colour for this tool.
  virtual int IsToneColorInUse(PKTool*) { return 0; }
  // The shortcut of the kind; its low byte is the key character, 0 when none.
  virtual uint32_t GetToolShortcut(int32_t) { return 0; }

  // ---- The free transform, for the transform commands ----
  // The edit view's transform mode: the handles the free transform tool
  // offers (2 scale, 3 rotate, 4 skew, 5 free distortion, 6 perspective;
  // 0 none).
  virtual int GetTransformMode(PKPageEditViewBase*) { return 0; }
  virtual void SetTransformMode(PKPageEditViewBase*, int) {}
  // Whether the view paints its page's pending transform (1) or not (0).
  virtual void SetTransformOverlay(PKPageEditViewBase*, int) {}
  // The free transform tool takes up the page's pending transform as a whole
  // frame; 0 when there is no free transform tool.
  virtual int BeginToolTransform() { return 0; }
  // The free transform tool renders the content through its frame again.
  virtual void UpdateToolTransform() {}
  // The free transform tool ends the page's pending transform, keeping it
  // (commit 1) or taking it back (0); 0 when there is no free transform tool.
  virtual int ApplyToolTransform(int /*commit*/) { return 0; }
  // A flip (vertical 0: horizontal) joins the steps the free transform tool
  // records for the action being recorded.
  virtual void AddToolTransformFlip(int /*vertical*/) {}
  // The free transform tool takes up the panel layer's frame rectangle in
  // view: the program goes modal until the tool ends the edit. 0 when there
  // is no free transform tool.
  virtual int StartPanelFrameEdit(PKPageEditViewBase*, PKLayer* /*panel*/) { return 0; }

  // ---- The selection tools' searches, for their recorded steps ----
  // One search of the magic wand on the page's selection from the seed (page
  // pixels at the base resolution), as PKSelectMagicWandTool::Search makes
  // it with the page's edit view and current layer; accepts names the
  // reference kinds the search runs on. 0 when there was nothing to search.
  virtual int SearchWithMagicWand(PKPageDocument*, int /*seedX*/, int /*seedY*/, int /*allLayers*/, int /*mode*/,
                                  int /*gap*/, int /*expand*/, int /*tolerance*/, int (*/*accepts*/)(uint32_t)) {
    return 0;
  }
  // The selection tools' shrink of the page's selection to the closed areas
  // of its current layer (shrink type 1 to the lines, 2 inside, 3 the black
  // shape), then grown by expand pixels when something was kept. 0 when
  // nothing was kept (the selection stays as it was).
  virtual int ShrinkSelectionToLayer(PKPageDocument*, int /*shrinkType*/, int /*expand*/) { return 0; }
};

// The registry's tool host; never null (a default object until one is wired).
PKToolHost* pkGetToolHost();

}  // namespace PKTOOL
