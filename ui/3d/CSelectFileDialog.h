// The open dialog of the 3D layer property page: the system's open dialog with
// a preview pane right of its file list. Every file the user selects is
// imported at once into the page's scene, after the objects that were there
// when the dialog opened, framed by a fixed camera and drawn shaded in the
// pane; a LightWave scene with motion gets a slider over its poses. The
// objects of the previous selection go before the next file comes in. On OK
// the objects on show stay, put back to their imported transforms; on Cancel
// the caller removes every object from m_firstNew on.
#pragma once

#include <cstdint>
#include <memory>

#include "JM3DScene.h"
#include "KxFilePath.h"
#include "KxWFileDialogImpl.h"
#include "KxWTrackBarCtrl.h"
#include "KxWWindowImplT.h"
#include "KxWindow.h"
#include "PK3DImportView.h"
#include "PK3DPreviewPicture.h"

namespace PKTOOL {

class CSelectFileDialog;
class CDummyWnd;

class CPreviewWnd : public KxWWindowImplT<KxWindow> {
 public:
  enum : int { kSide = 400, kBlockSize = 640058, kInfoOffset = 14, kPixelOffset = 54, kBlockLead = 2 };
  enum : uint32_t { kGreyBackground = 0xD2D2D2 };

  CPreviewWnd();
  ~CPreviewWnd() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // Draws objects m_firstNew .. m_endNew - 1 into a new picture (none while
  // the page's render is dirty, or when the block cannot be had).
  void MakePicture();
  void FreePicture();
  bool HasPicture() const { return m_block != nullptr; }
  // The picture's pixel (column x, row y counted from the top): blue, green,
  // red, alpha as a word 0xAARRGGBB; 0 without a picture.
  uint32_t PicturePixel(int x, int y) const;

  CDummyWnd* m_host = nullptr;
  PK3DImportView* m_view = nullptr;
  PK3DLWSImporter* m_reader = nullptr;
  int m_firstNew = 0;
  int m_endNew = 0;
  uint8_t* m_allocation = nullptr;
  uint8_t* m_block = nullptr;
  BITMAPINFOHEADER* m_info = nullptr;
  uint8_t* m_pixels = nullptr;
  int m_crop[4] = {0, 0, 0, 0};  // left column, bottom row, right column, top row
  int m_isScene = 0;

 private:
  void OnPaint();
  void OnDestroyWindow();
};

class CDummyWnd : public KxWWindowImplT<KxWindow> {
 public:
  CDummyWnd();
  ~CDummyWnd() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // One step of the pose slider: the new objects take the slider's pose and
  // are drawn again.
  void OnPoseChanged();
  // The pose change itself: false when it failed.
  bool PoseStep();

  CSelectFileDialog* m_dialog = nullptr;
  PK3DImportView* m_view = nullptr;
  PK3DLWSImporter* m_shownReader = nullptr;
  CPreviewWnd m_preview;
  KxWTrackBarCtrl m_poseTrack;
  int m_poseErrors = 0;
};

class CSelectFileDialog : public KxWFileDialogImpl {
 public:
  enum : unsigned { kFilterString = 7736 };
  enum : uint32_t {
    kFlags = 0x8100C,  // explorer style, file must exist, folder kept, no read-only box
    kAlertImportFailed = 7741,
    kAlertNoPictureMemory = 0x1001E26,
    kAlertBadMotion = 7713,
  };
  enum : int {
    kFileList = 0x460,
    kNameBox = 0x480,  // the file-name box of this system's open dialog
    kMaxPoses = 30,
    kTrackHeight = 30,
  };
  // The pose texts of the pane.
  enum : unsigned { kPoseTextOf = 791, kPoseTextCount = 792, kPoseTextSingle = 793 };

  CSelectFileDialog(const char* folder, HWND owner);
  ~CSelectFileDialog() override;

  void SetView(PK3DImportView* view) { m_view = view; }

  void OnInitDone() override;
  void OnSelChange() override;
  int OnFileOK() override;

  // Imports the file into the scene and draws it: 1 on success.
  int MakePreview(const char* path);
  // Deletes the scene reader on show and clears every reference to it.
  void DiscardSceneReader();
  // Removes the objects appended for the file on show.
  void RemoveNewObjects();
  // Saves the scene's camera, sets the camera of a new scene, frames the new
  // objects, draws them and puts the camera back.
  void DrawWithPreviewCamera();
  HWND FileDialog() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }
  void EnableOK(int enable);

  PK3DImportView* m_view = nullptr;
  // Before the host: the pane's end discards the reader, so it must outlive the host.
  std::unique_ptr<PK3DLWSImporter> m_sceneReader;
  CDummyWnd m_host;
  KxFilePath m_lastPath;
  int m_settingsFileChosen = 0;

 private:
  void ResetTrack(int redraw);
  void ClearShown();
};

}  // namespace PKTOOL
