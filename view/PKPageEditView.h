// The page view a page window embeds: a PKPageView that also takes the
// page's input. Every press, drag, release and hover is first offered to the
// page's on-canvas controls (through the page document); what no control
// takes goes to the active tool as an event record. A left-button drag is fed
// by pen packets (message 1125), not by mouse moves: the digitizer library
// samples the pen or the cursor while the button is down.
//
// Coordinates of every operation are client pixels of the page window. The
// eight input operations catch every failure of their work and show it.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "PKPageEditViewBase.h"
#include "PKPageView.h"
#include "PKPenPacket.h"
#include "PKToolEvent.h"

namespace PKTOOL {

class PKTool;

class PKPageEditView : public PKPageView, public PKPageEditViewBase {
public:
  PKPageEditView();
  ~PKPageEditView() override;

  // ---- Input (all: client pixels of the page window) ----
  virtual void OnLButtonDown(int x, int y, int doubleClick);
  virtual void OnRButtonDown(int x, int y, int doubleClick);
  virtual void OnPointerMove(int x, int y);
  virtual void OnLButtonUp(int x, int y);
  // 1 when the page window may show its context menu.
  virtual int OnRButtonUp(int x, int y);
  // 0 when the key was consumed. OnKeyDown takes ordinary keys, OnKeyUp
  // Shift, Ctrl and Alt; both pressed (down 1) and released (down 0).
  virtual int OnKeyDown(int vk, int x, int y, int down);
  virtual int OnKeyUp(int vk, int x, int y, int down);
  // count is clamped to 0..128.
  virtual void OnPenPackets(const PKPenPacket* packets, int count);

  // A drag or a control's capture is in progress.
  int IsBusy() const { return state == 1 || state == 2 || controlCapture == 1; }
  // flag 0: the point lies in the view rect (left and top inclusive); any
  // other flag: the window under the point's screen position is the view's.
  int IsPointInView(int x, int y, int flag = 0) const;

  // ---- Special rulers, cursor kind, text-frame mode ----
  // The view's flag for the kind (1) while exactly one ruler of the kind is
  // active in the document's active layers; otherwise the flag is cleared and
  // 0 answered.
  void SelectVanishRuler(int select, int cycle) override { PKPageView::SelectVanishRuler(select, cycle); }
  int GetVanishRuler();
  int GetConcentrateRuler();
  int GetParallelRuler();
  int IsSpecialRulerChosen(int kind) const override;
  void SetCursorKind(int kind);
  void SetTextFrameMode(int flag) override;

  // ---- The transform state as "view.pff" keeps it ----
  // 28 words: zoom, render zoom, saved centre, zoomed, rotated and render
  // canvas sizes, origin, transformed flag, angle, mirrors, scroll margins,
  // matrix (a, c, b, d), cos and sin, forward and inverse offsets.
  void GetTransformState(int32_t words[28]) const;
  void SetTransformState(const int32_t words[28]);

  // ---- Answers the page document and the layer model ask of the view ----
  PKPageDocument* GetDocument() const;
  PKLayer* GetCurrentLayer() const override;
  // A page length (pixels at the base resolution) in the layer's pixels,
  // truncated; 0 for a null layer or a view without a document.
  int ScaleToLayer(int v, const PKLayer* layer) const;
  PKLayerArray* GetLayerArray() const override;
  PKLayer* GetOpenedFrame() const override;
  // The page point under the centre of the view rectangle (scroll bars and
  // ruler bands left out), through zoom, rotation and scrolling.
  KxPoint GetVisibleCentre() const override;
  int GetCursorClientPoint(KxPoint& out) const override;
  // Both bases know these; the page view's forms answer.
  void UpdateSelectionTimer() override;
  // SyncLayerArray hands the view's array back to the document;
  // ReloadLayerArray takes the document's list again.
  void SyncLayerArray() override;
  void ReloadLayerArray(int mode) override { LoadLayerArray(mode); }
  void Update(int invalidate, int relayout) override;
  // An undo or redo changed the page's pixels in the rectangle: its blocks are
  // composited again and the view painted.
  void InvalidatePageRect(const KxRect& rect) override;
  int IsRulerManipulatorShown() const override { return display.rulerManipulator; }
  int IsTextAreaShown() const override { return display.textArea; }
  int IsFrameAreaShown() const override { return display.gridArea; }
  int IsRulerObjectSelection() const override { return snapToRuler; }
  int HasActiveSpecialRuler() const override {
    return vanishRulerActive || concentrateRulerActive || parallelRulerActive;
  }
  void ChooseSpecialRuler(uint32_t rulerKind) override;

  PKTool* dragTool = nullptr;  // the tool that owns the drag; null when idle
  int32_t state = 0;           // 0 idle, 1 left drag, 2 right drag
  int32_t lastKeyToolKind = 0;
  int32_t rulerKeyPending = 0;  // a key moved, rotated or scaled the ruler manipulator
  PKPenPacket lastPacket{};
  int32_t controlCapture = 0;   // a page-bound control owns the pointer
  // The free transform's mode: 0 none, 2 scale, 3 rotate, 4 skew, 5 free
  // distort, 6 perspective; set by whatever opens a transform.
  int32_t transformMode = 0;
  // Kept on the base as well, and drawn by the page view.
  void SetOverlayPainter(int painter) override {
    PKPageEditViewBase::SetOverlayPainter(painter);
    PKPageView::SetOverlayPainter(painter);
  }
  // The free transform edits the current panel layer's frame rectangle
  // instead of a pending transform.
  int32_t frameEdit = 0;

private:
  // A selection transform or a panel frame's box is shown: no page-bound
  // control is asked.
  int IsBoxShown() const;
  void FillPoints(int x, int y, int32_t* out) const;
  void BuildEvent(PKToolEvent& event, int x, int y, const PKPenPacket* packet) const;
  void BuildHover(PKToolHoverEvent& event, int x, int y) const;
  PKTool* ActiveTool();
  HWND PageWindowHandle() const;
  int HasPageSelection() const;
  void StartOutlineTimer();
  void StopOutlineTimer();
  void RedrawViews(int invalidate, int relayout);
  int TryViewKeys(int vk, int down, int toolKind);
  void FinishRulerKeyEdit();
  void PenPacketsDragging(const PKPenPacket* packets, int count);
  // Offers the pointer's drag at the page point to the page's controls in
  // their order; the one that takes it shows its cursor. 0 when none does (or
  // a box is shown).
  int ControlTakesDrag(const KxPoint& page);
  int CheckSpecialRuler(int32_t& flag, int key);
};

}  // namespace PKTOOL
