// The outside judge of the 3D renderer's tests and benchmark: renders a mesh with Mesa's
// software OpenGL ES renderer (EGL surfaceless, llvmpipe) into the three images our
// renderer makes (depth, shade, normal) and writes them to a file. It runs as a process of
// its own so that the GL library's threads, environment and memory stay out of the test.
//
//   mesa_render_judge MESH OUT [REPEATS]
//
// MESH: int32 width, height, triangle count; float focal factor, origin x, origin y, near
// distance, light x, y, z; then 9 floats of camera-space corners (x right, y up, z ahead)
// and 9 floats of corner normals per triangle. Screen x = origin x + focal x / z, screen
// y = origin y - focal y / z (down), depth = (z - near) / z.
// OUT: width x height floats of depth (1e30 where nothing was drawn), then as many shade
// bytes (255 - intensity), then three normal bytes (x, y, z) per pixel; rows top first.
// With REPEATS the mesh is drawn that many times more and nothing is written; stdout gets
// "seconds <fastest draw> readback <seconds>" either way.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "mesa_render_judge: %s (GL error 0x%x)\n", what, eglGetCurrentContext() ? glGetError() : 0);
  return 2;
}

GLuint Shader(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
    return 0;
  }
  return s;
}

// Clip coordinates that put the camera-space point where the program's projection does,
// with depth (z - near) / z: the perspective projection with its far plane at infinity.
const char* kVertex = R"(#version 300 es
uniform vec4 u_proj;   // focal, origin x, origin y, near
uniform vec2 u_size;
in vec3 a_pos;
in vec3 a_normal;
flat out vec3 v_normal;
void main() {
  float f = u_proj.x, ox = u_proj.y, oy = u_proj.z, n = u_proj.w, z = a_pos.z;
  gl_Position = vec4(2.0 * (ox * z + f * a_pos.x) / u_size.x - z,
                     z - 2.0 * (oy * z - f * a_pos.y) / u_size.y,
                     z - 2.0 * n, z);
  v_normal = a_normal;
})";

const char* kFragment = R"(#version 300 es
precision highp float;
uniform vec3 u_light;
flat in vec3 v_normal;
layout(location = 0) out vec4 o_depth;
layout(location = 1) out vec4 o_shade;
layout(location = 2) out vec4 o_normal;
void main() {
  vec3 n = normalize(v_normal);
  float intensity = (clamp(dot(n, u_light), 0.0, 1.0) * 0.75 + 0.25);
  o_depth = vec4(gl_FragCoord.z, 0.0, 0.0, 0.0);
  o_shade = vec4(1.0 - intensity, 0.0, 0.0, 0.0);
  o_normal = vec4((n + 1.0) * 0.5, 1.0);
})";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail("usage: mesa_render_judge MESH OUT [REPEATS]");
  const int repeats = argc > 3 ? std::atoi(argv[3]) : 0;
  FILE* in = std::fopen(argv[1], "rb");
  if (!in) return Fail("the mesh cannot be read");
  int32_t head[3];
  float camera[7];
  if (std::fread(head, sizeof head, 1, in) != 1 || std::fread(camera, sizeof camera, 1, in) != 1) return Fail("short mesh");
  const int width = head[0], height = head[1], count = head[2];
  std::vector<float> corners(static_cast<size_t>(count) * 9), normals(corners.size());
  if (std::fread(corners.data(), sizeof(float), corners.size(), in) != corners.size() ||
      std::fread(normals.data(), sizeof(float), normals.size(), in) != normals.size())
    return Fail("short mesh");
  std::fclose(in);

  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) return Fail("no eglGetPlatformDisplayEXT");
  EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return Fail("EGL cannot start");
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (!context || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return Fail("no GL context");

  GLuint program = glCreateProgram();
  GLuint vs = Shader(GL_VERTEX_SHADER, kVertex), fs = Shader(GL_FRAGMENT_SHADER, kFragment);
  if (!vs || !fs) return Fail("shaders");
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glBindAttribLocation(program, 0, "a_pos");
  glBindAttribLocation(program, 1, "a_normal");
  glLinkProgram(program);
  glUseProgram(program);
  glUniform4f(glGetUniformLocation(program, "u_proj"), camera[0], camera[1], camera[2], camera[3]);
  glUniform2f(glGetUniformLocation(program, "u_size"), static_cast<float>(width), static_cast<float>(height));
  glUniform3f(glGetUniformLocation(program, "u_light"), camera[4], camera[5], camera[6]);

  GLuint buffers[2];
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(normals.size() * sizeof(float)), normals.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glEnableVertexAttribArray(1);

  GLuint colour[3], depthBuffer, frame;
  glGenRenderbuffers(3, colour);
  const GLenum formats[3] = {GL_R32F, GL_R8, GL_RGBA8};
  glGenFramebuffers(1, &frame);
  glBindFramebuffer(GL_FRAMEBUFFER, frame);
  for (int i = 0; i < 3; ++i) {
    glBindRenderbuffer(GL_RENDERBUFFER, colour[i]);
    glRenderbufferStorage(GL_RENDERBUFFER, formats[i], width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_RENDERBUFFER, colour[i]);
  }
  glGenRenderbuffers(1, &depthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return Fail("framebuffer incomplete");
  const GLenum targets[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
  glDrawBuffers(3, targets);
  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);

  const float noDepth[4] = {1e30f, 0, 0, 0}, zero[4] = {0, 0, 0, 0};
  double fastest = 1e30;
  for (int pass = 0; pass <= repeats; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    glClearBufferfv(GL_COLOR, 0, noDepth);
    glClearBufferfv(GL_COLOR, 1, zero);
    glClearBufferfv(GL_COLOR, 2, zero);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
    glDrawArrays(GL_TRIANGLES, 0, count * 3);
    glFinish();
    fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (glGetError() != GL_NO_ERROR) return Fail("drawing");

  // Rows come bottom first; the file has them top first.
  const auto readStart = std::chrono::steady_clock::now();
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<float> depth(pixels);
  std::vector<uint8_t> shade(pixels), normal(pixels * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(0, 0, width, height, GL_RED, GL_FLOAT, depth.data());
  glReadBuffer(GL_COLOR_ATTACHMENT1);
  glReadPixels(0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, shade.data());
  glReadBuffer(GL_COLOR_ATTACHMENT2);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, normal.data());
  if (glGetError() != GL_NO_ERROR) return Fail("reading the images back");
  const double readback = std::chrono::duration<double>(std::chrono::steady_clock::now() - readStart).count();
  std::printf("seconds %.6f readback %.6f\n", fastest, readback);
  if (repeats > 0) return 0;

  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return Fail("the output cannot be written");
  for (int y = height - 1; y >= 0; --y) std::fwrite(&depth[static_cast<size_t>(y) * width], sizeof(float), width, out);
  for (int y = height - 1; y >= 0; --y) std::fwrite(&shade[static_cast<size_t>(y) * width], 1, width, out);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    const uint8_t* src = &normal[static_cast<size_t>(y) * width * 4];
    for (int x = 0; x < width; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], src + x * 4, 3);
    std::fwrite(row.data(), 1, row.size(), out);
  }
  const bool ok = std::fclose(out) == 0;
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, context);
  eglTerminate(display);
  return ok ? 0 : Fail("the output cannot be written");
}
