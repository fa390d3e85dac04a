#pragma once
// The OpenGL side of the render module: shaders (GLSL 3.30 core, written so that swapping the
// version line for "#version 300 es" runs them on OpenGL ES 3.0), procedural textures, mesh
// buffers and the passes of a frame. Only used when a window with a GL context exists.
#include "platform/core/DebugLine.h"
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/RenderSettings.h"

namespace eng {

class Camera;
class MeshRenderer;
struct MeshData;


struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int instances = 0;
  int triangles = 0;
  int particles = 0;
  double cpuMilliseconds = 0;     // CPU time of the last render(), whole module, swap included
  double submitMilliseconds = 0;  // of which: culling and issuing GL commands (before the swap)
};

class GLRenderer {
 public:
  GLRenderer();
  ~GLRenderer();
  bool init(bool gles);

  void beginFrame(int width, int height);
  // Draws one camera: `visible` are the renderers that pass its frustum and layer test.
  void drawCamera(const Camera& cam, const std::vector<MeshRenderer*>& visible, const RenderLook& look,
                  bool shadows, const std::vector<DebugLine>* lines, RenderStats& stats);
  void drawOverlays(RenderStats& stats);
  // Reads the back buffer (RGBA, rows from the top).
  bool readPixels(int& width, int& height, std::vector<uint8_t>& rgba);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace eng
