/*
 * Renders a scene into separate outline, shadow, grid and texture images, or into a single preview
 * image. The output mode and the settings first fix the sizes and decide which images exist. One
 * render at the largest needed size then fills the shade image and the depth, tones are mapped
 * where a surface lies, and lines are extracted from the same image set or from a second render at
 * the outline's own size. Images that came out larger than their target are reduced, and the grid
 * is drawn last. Escape or an exception ends either entry point with false.
 */
#include "JM3DRenderToLayers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "JM3DOutline.h"
#include "JM3DReduce.h"
#include "JM3DRenderSettings.h"
#include "JM3DRenderer.h"
#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"
#include "KxException.h"
#include "KxProgressBar.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "win32/codepage.h"
#include "win32/user_msg.h"
#include "win32/user_wnd.h"

using PKTOOL::tagRENDERSETTINGS;

namespace {

// Add 0.5 toward the sign and truncate.
int Round(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

// These predicates split the output modes 0..15 and must agree with each other: OutlineAndShadow's
// modes all have an outline depth and a shadow at Rt.
bool IsDraft(int mode) { return mode == 0 || mode == 1 || mode == 2 || mode == 11 || mode == 12; }
bool HasShadow(int mode) { return mode != 0 && mode != 3 && mode != 7; }
// The remaining modes, 0..3, 7, 11 and 12, are the ones for which MeasureRender sets the size at
// Rt equal to A x B.
bool HasShadowAtRt(int mode) { return (mode >= 4 && mode <= 6) || (mode >= 8 && mode <= 10) || mode >= 13; }
bool ShadowAtR2(int mode) {
  return mode == 4 || mode == 5 || mode == 8 || mode == 9 || mode == 13 || mode == 14;
}
bool OutlineAndShadow(int mode) { return (mode >= 4 && mode <= 6) || (mode >= 8 && mode <= 10); }
int OutlineDepth(int mode) {
  if (mode == 0) return 1;
  if (mode >= 3 && mode <= 6) return 2;
  if (mode >= 7 && mode <= 10) return 8;
  return 0;  // no outline image
}

std::string Program(const char* utf8) { return pkUtf8ToAnsi(utf8); }

// The text is converted once, on first use, and the returned reference stays valid for the rest of
// the run.
const std::string& EscapeHint() {
  static const std::string text = Program("(按ESC键中断处理。)");
  return text;
}

// The caller owns the image. Failure is thrown rather than returned, after the half-made image is
// deleted, so the callers' catch blocks clean up in one place.
KxVOffscreen* NewImage(KxVirtualMemory* pool, int depth, int width, int height, double resolution) {
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  if (!image) throw std::bad_alloc();
  try {
    image->Create(pool, width, height, resolution);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  return image;
}

// Setting the pointer to null lets the cleanup in RenderSceneToLayers run over images that were
// already deleted.
void DeleteImage(KxVOffscreen*& image) {
  if (image) KxVOffscreen::DeleteOffscreen(image);
  image = nullptr;
}

// Part blocks count as whole ones: with an edge of 256, 600 x 300 gives 3 x 2 = 6. The progress
// windows use it as their number of steps.
int BlocksOver(int width, int height) {
  const int e = KxVOffscreen::kBlockEdge;
  return ((width + e - 1) / e) * ((height + e - 1) / e);
}

// Keeps the released Escape key and a stray click from reaching the page.
void SettleInput() {
  // Waits until Escape is physically up, painting meanwhile, so that key repeat cannot queue more
  // presses afterwards.
  while (GetAsyncKeyState(VK_ESCAPE) & 0x8000) {
    JM3DDispatchPaintMessages();
  }
  MSG msg;
  // Each call takes at most one message, so one mouse move and one key message are dropped; others
  // stay queued.
  PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
  PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
}

// The progress window, made again for each pass, and the page told at every step.
// The depth curve as width factors of the line width (empty when none applies).
std::vector<float> WidthFactors(const JM3DRenderToLayersRequest& r) {
  const tagRENDERSETTINGS& s = *r.settings;
  std::vector<float> curve;
  // A width of 0 or less gives no curve, which also keeps the division below from dividing by 0.
  // The source must hold 1001 values.
  if (r.depthCurve && s.useDepthCurve && s.depthCurveSet && s.outlineWidth > 0) {
    curve.assign(r.depthCurve, r.depthCurve + 1001);
    // Turns a curve value into a factor of the line width: 0.5 at an outline width of 20 gives
    // 1.0.
    for (float& f : curve) f = f * 40.0f / static_cast<float>(s.outlineWidth);
  }
  return curve;
}

// Owns the progress window and hands out the progress record that the render callbacks use. The
// record points back at this object, so it cannot be copied, and the request must outlive it.
class Passes {
public:
  explicit Passes(const JM3DRenderToLayersRequest& r) : m_r(r) {
    // Lambdas without captures convert to plain function pointers; the object comes back through
    // the owner argument.
    progress.step = [](void* self) { static_cast<Passes*>(self)->m_bar.Step(); };
    progress.pageChanged = [](void* self) {
      const JM3DRenderToLayersRequest& r = static_cast<Passes*>(self)->m_r;
      if (r.pageChanged) r.pageChanged(r.owner);
    };
    progress.owner = this;
  }
  ~Passes() { End(); }
  Passes(const Passes&) = delete;
  Passes& operator=(const Passes&) = delete;
  // Called for one pass after another without End in between. The Escape hint is added only for
  // passes whose callback can stop them.
  void Begin(const char* utf8, int steps, bool abortable) {
    std::string text = Program(utf8);
    if (abortable) text += EscapeHint();
    m_bar.Create(steps, text.c_str());
  }
  void Step() { m_bar.Step(); }
  void End() { m_bar.Destroy(); }

  JM3DRenderProgress progress;

private:
  const JM3DRenderToLayersRequest& m_r;
  KxProgressBar m_bar;
};

}  // namespace

// Builds the table from light intensity to output grey. Three modes give only 0 or 255, five
// quantize to the tone stops, and the others leave the intensity unchanged.
void JM3DBuildShadeMap(const tagRENDERSETTINGS& s, int mode, uint8_t map[256]) {
  int levels[10] = {}, thresholds[10] = {};
  const int count = std::clamp(s.toneStopCount, 0, 10);
  // Entries beyond the count stay 0 in both arrays, and the search below depends on that.
  for (int i = 0; i < count; ++i) {
    // A density is a percentage of ink: 40 gives 255 - 102 = 153.
    levels[i] = 255 - s.toneStopDensities[i] * 255 / 100;
    // Squeezes a stop level into the range JM3DShadeIntensity yields for grey 1, where a quarter
    // of the light is always present: level 0 becomes 63 and 255 becomes 254.
    thresholds[i] = Round(s.toneStopLevels[i] * 0.75) + 63;
  }
  for (int v = 0; v < 256; ++v) {
    if (mode == 0 || mode == 3 || mode == 7) {
      map[v] = v == 0 ? 0 : 255;
    } else if (mode == 2 || mode == 5 || mode == 6 || mode == 9 || mode == 10) {
      int g = levels[9];
      // The first threshold reached wins, so the stops must run from light to dark. Levels 200 and
      // 100 with densities 20 and 60 give thresholds 213 and 138 and greys 204 and 102: 220 maps
      // to 255, 150 to 204 and 100 to 102. The last case matches the unused threshold 0; with no
      // stops at all, everything becomes 255.
      if (v >= thresholds[0]) {
        g = 255;
      } else {
        for (int i = 0; i < 9; ++i)
          if (v >= thresholds[i + 1]) {
            g = levels[i];
            break;
          }
      }
      map[v] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    } else {
      map[v] = static_cast<uint8_t>(v);
    }
  }
}

// Maps the shade image in place, but only where the depth image holds a surface, so the background
// keeps its value. Each call maps what is stored at that time, so a second call would map the
// mapped tones again.
void JM3DApplyShadeMap(KxVOffscreen* shadow, KxVOffscreen* depth, int width, int height, const uint8_t map[256],
                       JM3DRenderProgress* progress) {
  if (!shadow || !depth) return;
  // The size is cut to both images, since the cursors move in them together.
  width = std::min(width, std::min(shadow->GetWidth(), depth->GetWidth()));
  height = std::min(height, std::min(shadow->GetHeight(), depth->GetHeight()));
  const int e = KxVOffscreen::kBlockEdge;
  const bool deep = shadow->GetBitCount() > 16;
  KxVOffscreenAutoLock depthLock(depth, 0), shadowLock(shadow, 1);
  for (int y0 = 0; y0 < height; y0 += e)
    for (int x0 = 0; x0 < width; x0 += e) {
      JM3DDispatchPaintMessages();
      if (depth->IsCreatedBlockByIndex(x0 / e, y0 / e)) {
        const int x1 = std::min(x0 + e, width), y1 = std::min(y0 + e, height);
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            depth->MoveCursor(x, y);
            float z;
            std::memcpy(&z, depth->GetCurrentAddress(), sizeof z);
            if (z == JM3DRenderingImageVO::kNoDepth) continue;
            shadow->MoveCursor(x, y);
            if (deep) {
              // A grey colour of the light intensity: the mapped grey as a colour.
              uint8_t* p = shadow->GetCurrentAddress();
              if (!p) continue;
              // One byte is enough to read, because the rasterizer writes the same intensity to
              // all three colour bytes. The fourth byte is left alone.
              const uint8_t g = map[p[0]];
              p[0] = p[1] = p[2] = g;
            } else {
              const uint8_t v = shadow->Get8BitColor();
              // The image stores inverted intensity, so the value is turned round, mapped and
              // turned back: a stored 105 is intensity 150, and if that maps to 204, 51 is
              // written.
              shadow->Set8BitColor(static_cast<uint8_t>(255 - map[255 - v]));
            }
          }
      }
      // Steps for blocks without depth too, so the count matches the BlocksOver total the progress
      // window was made with.
      if (progress && progress->step) progress->step(progress->owner);
    }
}

namespace {

// The resolutions and image sizes of a render to layers: the page's (R0) and
// the settings' three (R1..R3), the shadow's (Rt) and the grid's (Rg); the
// outline's dots (Ds); sizes at the render resolution (A x B), at Rt (C x D),
// of the render (Wr x Hr) and of the grid (Wg x Hg).
struct RenderSizes {
  double R0 = 0, R1 = 0, R2 = 0, R3 = 0, Rt = 0, Rg = 0;
  int Ds = 0;
  int W = 0, H = 0, A = 0, B = 0, C = 0, D = 0, Wr = 0, Hr = 0, Wg = 0, Hg = 0;
};

// The sizes of the request's render; false when its settings name no
// resolution or the render would be empty.
bool MeasureRender(const JM3DRenderToLayersRequest& r, RenderSizes& z) {
  // Treats the page's pixel size as given at Rw, the larger of page resolution and R1, and scales
  // the other sizes from it.
  const tagRENDERSETTINGS& s = *r.settings;
  const int mode = r.outputMode;
  const double R0 = r.pageResolution, R1 = r.resolution1, R2 = r.resolution2, R3 = r.resolution3;
  const double Rw = std::max(R0, R1);
  const int W = r.pageWidth, H = r.pageHeight;
  double Rs = 0;
  switch (s.resolutionIndex) {
    case 0: Rs = R3; break;
    case 1: Rs = R2; break;
    case 2: Rs = R1; break;
    case 3: Rs = R0; break;
    default: return false;
  }
  double Rg = 0;
  switch (s.gridResolutionIndex) {
    case 0: Rg = R3; break;
    case 1: Rg = R2; break;
    case 2: Rg = R1; break;
    default: return false;
  }
  // The negated tests also turn away NaN. R0 and R1 are checked only through their maximum and,
  // where chosen, through Rs.
  if (!(Rw > 0) || !(Rs > 0) || !(R3 > 0) || !(R2 > 0) || !(Rg > 0)) return false;
  const bool atR2 = ShadowAtR2(mode);

  // Sizes at Rs (A x B) and at Rt (C x D).
  int A = 0, B = 0, C = 0, D = 0;
  switch (s.resolutionIndex) {
    case 0:
      // The size at Rt follows from the already rounded A x B. With W 6000, Rw 600, R3 150 and R2
      // 300, A is 1500 and C is 3000, or 6000 when the shadow is at Rw.
      A = Round(W * R3 / Rw), B = Round(H * R3 / Rw);
      C = atR2 ? Round(A * R2 / R3) : Round(A * Rw / R3);
      D = atR2 ? Round(B * R2 / R3) : Round(B * Rw / R3);
      break;
    case 1:
      A = Round(W * R2 / Rw), B = Round(H * R2 / Rw);
      C = atR2 ? A : Round(A * Rw / R2);
      D = atR2 ? B : Round(B * Rw / R2);
      break;
    default: {
      const double Rx = s.resolutionIndex == 2 ? R1 : R0;
      if (atR2) {
        // Here the R2 size is rounded first and A x B follows from it. With W 1001, Rw and Rx 600
        // and R2 300, C is 501 and A 1002, not 1001.
        C = Round(W * R2 / Rw), D = Round(H * R2 / Rw);
        A = Round(C * Rx / R2), B = Round(D * Rx / R2);
      } else {
        A = Round(W * Rx / Rw), B = Round(H * Rx / Rw);
        C = Round(A * Rw / Rx), D = Round(B * Rw / Rx);
      }
      break;
    }
  }
  // These modes have no image at Rt, so the later comparison with C x D must not force a different
  // size.
  if (mode <= 3 || mode == 7 || mode == 11 || mode == 12) C = A, D = B;
  z.R0 = R0, z.R1 = R1, z.R2 = R2, z.R3 = R3, z.Rg = Rg;
  z.Rt = atR2 ? R2 : Rw;
  z.Ds = s.resolutionList[s.resolutionIndex];
  z.W = W, z.H = H, z.A = A, z.B = B, z.C = C, z.D = D;
  // Rendering at the larger of both sizes means the images are only ever reduced afterwards; the
  // reductions refuse a target larger than the source.
  z.Wr = std::max(A, C), z.Hr = std::max(B, D);
  z.Wg = Round(W * Rg / Rw), z.Hg = Round(H * Rg / Rw);
  return z.Wr > 0 && z.Hr > 0;
}

// Outlines finer than the shadow are drawn in a pass of their own; fullPage:
// that pass covers the whole page.
bool SeparateOutlinePass(int mode, const RenderSizes& z, bool& fullPage) {
  // Answered on each path, so the caller never reads an old value.
  fullPage = false;
  if (!OutlineAndShadow(mode)) return false;
  const bool sixOrTen = mode == 6 || mode == 10;
  // Ds is an integer compared with doubles, so a resolution with a fractional part never matches.
  if (z.R3 != z.R2) return z.Ds == z.R3 || (sixOrTen && z.Ds == z.R2);
  // Assigns and returns true in one step: this is the one case in which the outline gets the page
  // size W x H instead of A x B.
  if (z.Ds == z.R1) return fullPage = true;
  return z.Ds == z.R3 || z.Ds == z.R2;
}

tagOUTLINEPARAMS OutlineParams(const JM3DRenderToLayersRequest& r, std::vector<float>& curve, KxVOffscreen* target,
                               JM3DRenderingImageVO* set, const JM3DRenderCallback* callback) {
  const tagRENDERSETTINGS& s = *r.settings;
  tagOUTLINEPARAMS p{};
  p.memory = r.memory;
  p.target = target;
  p.imageSet = set;
  p.lineWidth = s.outlineWidth;
  // Scales the edge setting to the extractor's limits: a setting of 19 gives a normal threshold of
  // 39 and depth limits of 0.5 and 1.0. The + 1 keeps the depth limits above 0 when the setting is
  // 0.
  p.normalThreshold = Round(s.edgeThreshold * 2.06);
  p.depthLow = static_cast<float>((s.edgeThreshold + 1) * 0.025);
  p.depthHigh = static_cast<float>((s.edgeThreshold + 1) * 0.05);
  // An emphasis of 50 gives a factor of 1.5; 0 leaves the width as it is.
  p.silhouetteFactor = 1 + s.outerLineEmphasis * 0.01;
  p.curveCount = curve.empty() ? 0 : 1;
  p.curveOuterOnly = s.depthForOuterLines;
  p.draft = IsDraft(r.outputMode) ? 1 : 0;
  // Points into the caller's vector, which must stay alive and unchanged until ExtractOutlines
  // returns.
  p.curve = curve.empty() ? nullptr : curve.data();
  p.progress = callback;
  p.resolution = static_cast<int>(r.resolution1);
  p.mode = r.outputMode;
  return p;
}

}  // namespace

bool RenderSceneToLayers(const JM3DRenderToLayersRequest& r, KxVOffscreen** outlineSlot, KxVOffscreen** shadowSlot,
                         KxVOffscreen** gridSlot, KxVOffscreen** textureSlot) {
  // Requests refused here or by the checks below leave the four slots untouched.
  if (!outlineSlot || !shadowSlot || !gridSlot || !textureSlot || !r.memory || !r.layerImage || !r.scene ||
      !r.settings)
    return false;
  const tagRENDERSETTINGS& s = *r.settings;
  const int mode = r.outputMode;
  if (mode < 0 || mode > 15) return false;
  RenderSizes z;
  if (!MeasureRender(r, z)) return false;
  const double R1 = z.R1, R3 = z.R3, Rt = z.Rt, Rg = z.Rg;
  const int Ds = z.Ds, W = z.W, H = z.H, A = z.A, B = z.B, C = z.C, D = z.D;
  const int Wr = z.Wr, Hr = z.Hr, Wg = z.Wg, Hg = z.Hg;

  // References to the caller's slots: each image belongs to the caller as soon as it is made, and
  // the cleanup below reaches it through the same names.
  KxVOffscreen*& outline = *outlineSlot;
  KxVOffscreen*& shadow = *shadowSlot;
  KxVOffscreen*& grid = *gridSlot;
  KxVOffscreen*& texture = *textureSlot;
  // Earlier contents are overwritten without being deleted, so the caller must have dealt with
  // them before.
  outline = shadow = grid = texture = nullptr;
  KxVOffscreen* replacement = nullptr;
  Passes passes(r);
  // The single way out once work has begun. On failure it deletes the images and leaves null in
  // the slots; on both paths it frees a leftover replacement and clears the dirty flag that the
  // progress steps may have set.
  auto finish = [&](bool done) {
    passes.End();
    if (!done) {
      DeleteImage(outline);
      DeleteImage(shadow);
      DeleteImage(grid);
      DeleteImage(texture);
    }
    DeleteImage(replacement);
    SettleInput();
    if (r.renderDirty) *r.renderDirty = 0;
    return done;
  };

  try {
    KxWaitCursor wait;
    r.layerImage->UnloadAllBlock();
    const int outlineDepth = OutlineDepth(mode);
    const double resolutionOfSet = static_cast<int>(R1);
    // Outline and shadow are made at the render size but carry their final resolution; they are
    // reduced to the matching size later.
    if (outlineDepth) outline = NewImage(r.memory, outlineDepth, Wr, Hr, Ds);
    if (HasShadow(mode)) shadow = NewImage(r.memory, 8, Wr, Hr, HasShadowAtRt(mode) ? Rt : Ds);
    if (s.gridOutput) grid = NewImage(r.memory, 8, Wg, Hg, Rg);
    if (s.textureOutput && HasShadowAtRt(mode)) texture = NewImage(r.memory, 8, Wr, Hr, Rt);

    bool fullPage = false;
    const bool separate = SeparateOutlinePass(mode, z, fullPage);

    uint8_t map[256];
    JM3DBuildShadeMap(s, mode, map);

    std::vector<float> curve = WidthFactors(r);
    JM3DRenderCallback callback;
    callback.function = StepRenderProgress;
    callback.data = &passes.progress;

    // The main render.
    JM3DRenderingImageVO set(resolutionOfSet);
    // The set only borrows this image: shadow and texture are still used after the set is
    // released.
    if (HasShadow(mode)) set.SetShadeImage(shadow);
    JM3DRenderer renderer(r.scene);
    renderer.SetSmoothing(r.smoothing);
    passes.Begin("渲染中...", 100, true);
    if (!renderer.Render(r.memory, &set, 8, nullptr, Wr, Hr, r.light, 0, &callback)) return finish(false);
    // The texture image comes from a second render of the same size and is not passed through the
    // shade map.
    if (texture) {
      set.SetShadeImage(texture);
      passes.Begin("渲染中...", 100, true);
      if (!renderer.Render(r.memory, &set, 8, nullptr, Wr, Hr, r.light, 1, &callback)) return finish(false);
    }
    // Must come before the lines: in modes 1 and 2 they are drawn into the shadow image, and the
    // map would change their tones.
    if (shadow) {
      passes.Begin("阴影化...", BlocksOver(Wr, Hr), false);
      JM3DApplyShadeMap(shadow, set.GetDepthImage(), Wr, Hr, map, &passes.progress);
    }

    // Lines.
    if (s.outlineWidth <= 0 && !IsDraft(mode) && !separate && outline) {
      passes.Begin("白色全面涂抹...", BlocksOver(Wr, Hr), true);
      JM3DFillRequest fill;
      fill.callback = &callback;
      fill.progress = &passes.progress;
      if (!FillModelAreaWhite(&set, outline, &fill)) return finish(false);
    } else if (s.outlineWidth > 0 && !separate) {
      KxVOffscreen* target = (mode == 1 || mode == 2) ? shadow : outline;
      // Modes from 11 up have no outline image, so no lines are extracted for them.
      if (target) {
        passes.Begin("轮廓线抽出中...", 3 * BlocksOver(Wr, Hr), true);
        tagOUTLINEPARAMS p = OutlineParams(r, curve, target, &set, &callback);
        if (!ExtractOutlines(&p)) return finish(false);
      }
    }
    // The depth and normal images are finished with here, before a second set is filled for the
    // separate outline.
    set.Release();

    if (OutlineAndShadow(mode)) {
      if (separate) {
        const int w = fullPage ? W : A, h = fullPage ? H : B;
        // The image made for the main render has the wrong size for this pass, so it is replaced
        // by an empty one.
        DeleteImage(outline);
        // Only modes 4..6 and 8..10 get here, so this gives the same depth as OutlineDepth.
        outline = NewImage(r.memory, mode <= 6 ? 2 : 8, w, h, Ds);
        if (s.outlineWidth > 0) {
          JM3DRenderingImageVO second(resolutionOfSet);
          JM3DRenderer lines(r.scene);
          lines.SetSmoothing(r.smoothing);
          passes.Begin("渲染中...", 100, true);
          if (!lines.Render(r.memory, &second, 1, nullptr, w, h, r.light, 1, &callback)) return finish(false);
          passes.Begin("轮廓线抽出中...", 3 * BlocksOver(w, h), true);
          tagOUTLINEPARAMS p = OutlineParams(r, curve, outline, &second, &callback);
          if (!ExtractOutlines(&p)) return finish(false);
          second.Release();
        }
      } else {
        passes.Begin("合成中...", 1, false);
        if (outline && (outline->GetWidth() != A || outline->GetHeight() != B)) {
          // Held in the outer variable rather than a local one, so the cleanup frees it if a later
          // step throws.
          replacement = NewImage(r.memory, outline->GetBitCount(), A, B, Ds);
          if (outline->GetBitCount() == 2)
            Reduce2BitImage(outline, replacement);
          else
            ReduceGrayImage(outline, replacement);
          // After the swap the slot holds the reduced image and replacement the large one, which
          // is then deleted.
          std::swap(outline, replacement);
          DeleteImage(replacement);
        }
        passes.Step();
      }
    }
    // A shadow rendered finer than its own resolution is reduced to its size at Rt (in
    // every mode: a shadow left at the render size would come out larger than the page).
    for (KxVOffscreen** image : {&shadow, &texture}) {
      // Skips missing images and those already at C x D. The render size is at least C x D, so the
      // target is never the larger.
      if (!*image || ((*image)->GetWidth() == C && (*image)->GetHeight() == D)) continue;
      replacement = NewImage(r.memory, 8, C, D, (*image)->GetResolution());
      ReduceGrayImage(*image, replacement);
      std::swap(*image, replacement);
      DeleteImage(replacement);
    }

    if (grid) {
      passes.Begin("极栅输入中...", 1, false);
      // The scene takes the grid's size for its projection and keeps it; nothing here sets it
      // back.
      r.scene->SetViewSize(Wg, Hg, 1);
      // The pen grows with the grid's resolution relative to R3: 600 against 150 gives 2 x 4 = 8.
      // The ratio is truncated before doubling.
      DrawGroundGrid(0xFF7F7F7Fu, *r.scene, grid, nullptr, 2 * static_cast<int>(Rg / R3));
      passes.Step();
    }
    return finish(true);
  } catch (...) {
    // Exceptions end here, so the caller sees the same false for a failed allocation as for
    // Escape.
    return finish(false);
  }
}

// Runs the shade, tone and line passes at the preview's own size, all into that one image. The
// image stays the caller's: on failure it is not deleted and keeps what was drawn.
bool RenderScenePreview(const JM3DRenderToLayersRequest& r, KxVOffscreen* preview) {
  if (!preview || !r.scene || !r.settings || !r.memory) return false;
  const tagRENDERSETTINGS& s = *r.settings;
  const int mode = r.outputMode;
  const int width = preview->GetWidth(), height = preview->GetHeight();
  Passes passes(r);
  auto leave = [&](bool done) {
    passes.End();
    SettleInput();
    if (r.renderDirty) *r.renderDirty = 0;
    return done;
  };
  try {
    KxWaitCursor wait;
    if (r.layerImage) r.layerImage->UnloadAllBlock();
    uint8_t map[256];
    JM3DBuildShadeMap(s, mode, map);
    JM3DRenderCallback callback;
    callback.function = StepRenderProgress;
    callback.data = &passes.progress;
    JM3DRenderingImageVO set(static_cast<int>(r.resolution1));
    // In modes 0, 3 and 7 the set gets no shade image, so only the lines reach the preview.
    if (HasShadow(mode)) set.SetShadeImage(preview);
    JM3DRenderer renderer(r.scene);
    renderer.SetSmoothing(r.smoothing);
    passes.Begin("渲染中...", 100, true);
    if (!renderer.Render(r.memory, &set, preview->GetBitCount(), nullptr, width, height, r.light, 0, &callback))
      return leave(false);
    if (HasShadow(mode)) {
      passes.Begin("阴影化...", BlocksOver(width, height), false);
      JM3DApplyShadeMap(preview, set.GetDepthImage(), width, height, map, &passes.progress);
    }
    if (s.outlineWidth > 0) {
      passes.Begin("轮廓线抽出中...", 3 * BlocksOver(width, height), true);
      tagOUTLINEPARAMS p{};
      p.memory = r.memory;
      p.target = preview;
      p.imageSet = &set;
      p.lineWidth = s.outlineWidth;
      // The same formulas as in OutlineParams; a change to one must be made in the other to keep
      // preview and output alike.
      p.normalThreshold = Round(s.edgeThreshold * 2.06);
      p.depthLow = static_cast<float>((s.edgeThreshold + 1) * 0.025);
      p.depthHigh = static_cast<float>((s.edgeThreshold + 1) * 0.05);
      p.silhouetteFactor = 1 + s.outerLineEmphasis * 0.01;
      // Declared in the same block as the call, so the pointer stored in p stays valid during the
      // extraction.
      std::vector<float> curve = WidthFactors(r);
      p.curveCount = curve.empty() ? 0 : 1;
      p.curve = curve.empty() ? nullptr : curve.data();
      p.curveOuterOnly = s.depthForOuterLines;
      p.draft = 1;
      p.progress = &callback;
      p.resolution = static_cast<int>(r.resolution1);
      // Draft flag and mode are fixed here, whatever output mode the request names.
      p.mode = 3;
      if (!ExtractOutlines(&p)) return leave(false);
    }
    set.Release();
    return leave(true);
  } catch (...) {
    return leave(false);
  }
}
