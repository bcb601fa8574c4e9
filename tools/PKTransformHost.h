// What the free transform tool asks of the program around it: the page's
// pending transform, the palette that owns it (its numeric view, its confirm
// and cancel), rendering the content through the frame, ending the transform
// of the content, recording the transform command, and showing a failure.
// The base answers as a program without these parts would: no pending
// transform, no owner, nothing rendered, nothing recorded, and failures shown
// as the page edit view shows them.
#pragma once

#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKTransformSteps.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageEditView;
class PKPlacementRecorder;
class PKTransformFrame;

class PKTransformHost {
public:
  virtual ~PKTransformHost();

  virtual PKTransformFrame* GetPendingTransform(PKPageDocument*) { return nullptr; }

  // ---- The owning palette ----
  virtual int HasOwnerView(int /*owner*/) { return 0; }
  // The numeric view takes the frame of the drag start.
  virtual void SetOwnerStartFrame(int /*owner*/, const KxPoint /*corners*/[4]) {}
  // The numeric view reads its values again; groups says which of its five.
  virtual void RefreshOwnerView(int /*owner*/, const int /*groups*/[5]) {}
  // The owning palette's confirm (commit 1) or cancel (0); 0 when no palette
  // owns the transform.
  virtual int ConfirmOwner(int /*owner*/, int /*commit*/) { return 0; }

  // ---- The content ----
  // Renders the selected content through the frame as a preview and grows
  // redrawRect (page pixels) by what it rendered.
  virtual void RenderPreview(PKPageEditView*, PKTransformFrame*, KxRect& /*redrawRect*/) {}
  // Ends the transform keeping the transformed content as one undo item.
  virtual void CommitContent(PKPageEditView*) {}
  // Ends the transform with the content and its layers as they were before
  // it started.
  virtual void CancelContent(PKPageEditView*) {}

  // ---- Action playback ----
  // An action is being played back.
  virtual int IsPlayingAction();
  // Asks the running playback to stop (a transform it started was cancelled).
  virtual void RequestPlaybackStop();
  // A playback that started the transform waits while this is set; cleared
  // when the transform ends.
  virtual int IsPlaybackWaiting();
  virtual void ClearPlaybackWait();

  // The program takes input again after a panel's frame edit held it modal.
  virtual void EnableProgram();

  // ---- Recording and failures ----
  virtual int IsRecordingAction();
  // Records the command of that number, without settings, into the action
  // being recorded.
  virtual void RecordCommandNumber(int number);
  // The automatic scan while it records its placement steps (they go to it
  // instead of the action); null otherwise.
  virtual PKPlacementRecorder* GetRecordingScan();
  // Hands the transform command with its steps to the action being recorded.
  virtual void RecordTransformCommand(const std::vector<_TRANSFORM_ITEM>&) {}
  // After an image placement was committed while an action is recorded:
  // records the command that began it with its placement steps and
  // conversion; 1 when the commit was a placement that this handled, 0 when
  // it was none (the transform command is recorded then).
  virtual int RecordPlacementCommand(const std::vector<_TRANSFORM_ITEM>&) { return 0; }
  // Shows the exception being handled.
  virtual void ShowCaughtException();
  // The layer-move distances of the arrow keys, millimetres.
  virtual double GetLayerMoveDistance(int vertical);
};

}  // namespace PKTOOL
