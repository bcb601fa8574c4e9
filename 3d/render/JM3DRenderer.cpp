/*
 * Turns the faces of a scene into screen triangles and passes them to JM3DRasterizeTriangles,
 * which draws them into the image set. Render sets the view size before it reads any projected
 * corner, and makes the images before drawing. Textures travel as untyped pointers with SampleGrey
 * as their reader, and the records behind them live until the rasteriser returns.
 */
#include "JM3DRenderer.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "JM3DRenderingImageVO.h"
#include "JM3DScene.h"

using PKTOOL::JM3DFace;
using PKTOOL::JM3DObject;
using PKTOOL::JM3DVector;

namespace {

JM3DVector Unit(JM3DVector v) {
  v.Normalize();
  return v;
}

// A texture of an object with the object's tone table (its contrast and brightness).
struct TextureSource {
  const PKTOOL::JM3DTexture* texture;
  const std::array<uint8_t, 256>* tone;
};

// The source is the TextureSource put into the triangle's texture field; the sampled grey is an
// index into the object's tone table.
int SampleGrey(const void* source, double u, double v) {
  const auto* s = static_cast<const TextureSource*>(source);
  return (*s->tone)[s->texture->GreyAt(u, v)];
}

}  // namespace

bool JM3DRenderer::Render(KxVirtualMemory* pool, JM3DRenderingImageVO* set, int shadeDepth, const KxRect* clip,
                          int width, int height, const double light[3], int textured,
                          const JM3DRenderCallback* callback) {
  if (!m_scene || !set || width <= 0 || height <= 0) return false;
  m_scene->SetViewSize(width, height, 1);
  KxRect area(0, 0, width, height);
  if (clip) {
    // Only the images shrink to the clip; the view size above stays the full width x height, so
    // the scale of the projection is unaffected.
    area = *clip;
    if (area.IsRectEmpty()) return false;
  }
  set->CreateImages(pool, shadeDepth, area.right - area.left, area.bottom - area.top);

  JM3DRasterOptions options;
  options.smooth = m_smoothing;
  JM3DVector l = light ? JM3DVector{light[0], light[1], light[2]} : JM3DVector{0, 0, -1};
  l.Normalize();
  // A light without length has no direction and gets the same default as a null one.
  if (l.Length() == 0) l = {0, 0, -1};
  options.light[0] = l.x;
  options.light[1] = l.y;
  options.light[2] = l.z;

  options.perspective = !m_scene->m_orthographic;
  const auto& camera = m_scene->m_cameraMatrix;
  std::vector<JM3DScreenTriangle> triangles;
  // Owned one by one because the triangles keep raw pointers to them, which must stay valid while
  // this vector grows.
  std::vector<std::unique_ptr<TextureSource>> sources;
  for (int index = 0; index < m_scene->ObjectCount(); ++index) {
    const JM3DObject* object = m_scene->Object(index);
    if (!object || object->m_hidden == 1) continue;
    // The object's textures with image data, when it shows them.
    std::vector<const TextureSource*> textures(object->m_textures.size(), nullptr);
    for (size_t k = 0; k < textures.size() && object->m_textureShown; ++k) {
      if (!object->m_textures[k] || !object->m_textures[k]->HasImage()) continue;
      sources.push_back(std::make_unique<TextureSource>(TextureSource{object->m_textures[k].get(), &object->m_toneTable}));
      textures[k] = sources.back().get();
    }
    for (const JM3DFace& face : object->m_faces) {
      if (!face.inFront) continue;
      const JM3DVector normal = Unit(camera.TransformDirection(face.worldNormal));
      if (object->m_backFaceCulling) {
        // Culled when its normal points away from the camera at the origin.
        const JM3DVector centre = m_scene->WorldToCamera(face.worldCentre);
        // A centre at (0, 0, 10) with normal (0, 0, 1) gives 10 and is skipped; normal (0, 0, -1)
        // gives -10 and is drawn.
        if (normal.Dot(centre) > 0) continue;
      }
      JM3DScreenTriangle t;
      for (int k = 0; k < 3; ++k) {
        // Moves the corner into the clip's images: with area.left 100, a projected x of 130 lands
        // at 30.
        t.x[k] = static_cast<float>(face.projected[k].x - area.left);
        t.y[k] = static_cast<float>(face.projected[k].y - area.top);
        t.z[k] = static_cast<float>(face.projected[k].z);
        JM3DVector n = normal;
        // Corner normals go from object to world to camera space, whereas the face normal is
        // already in world space.
        if (m_smoothing) n = Unit(camera.TransformDirection(Unit(object->m_world.TransformDirection(face.cornerNormal[k]))));
        t.n[k][0] = static_cast<float>(n.x);
        t.n[k][1] = static_cast<float>(n.y);
        t.n[k][2] = static_cast<float>(n.z);
      }
      // A face whose index is out of range, or whose slot stayed null, is drawn as untextured.
      if (face.texture >= 0 && static_cast<size_t>(face.texture) < textures.size() && textures[face.texture]) {
        t.texture = textures[face.texture];
        t.sample = SampleGrey;
        for (int k = 0; k < 3; ++k) {
          t.u[k] = static_cast<float>(face.uv[k][0]);
          t.v[k] = static_cast<float>(face.uv[k][1]);
        }
        t.unlit = textured != 0;
      }
      triangles.push_back(t);
    }
  }
  return JM3DRasterizeTriangles(triangles, *set, options, callback);
}
