/*
 * Draws frames with OpenGL 3.3 core or OpenGL ES 3.0. After init, beginFrame sets the size and
 * clears the window, drawCamera adds one camera's picture, drawOverlays goes on top and readPixels
 * fetches the result. A camera's passes share one View and run in a fixed order: shadow map,
 * clear, meshes, text, particles, debug lines, colour correction. Meshes go through drawList,
 * which merges neighbours into instanced calls, while the other shapes collect Sprite vertices for
 * flushSprites. Passes rely on GL state left by earlier ones, so reordering them needs care.
 */
#include "platform/render/GLRenderer.h"

// Makes glcorearb.h declare the GL functions themselves and not just their pointer types, so it
// has to precede that include.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorCorrection.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Input.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/TextMesh.h"

namespace eng {
namespace {

// Must match the length of uPointPos and uPointColor in kLitFS, which spell out the 8;
// setLitUniforms uploads this many entries.
constexpr int kMaxPointLights = 8;
// shadowAt in kLitFS spells the same size out as 1.0 / 2048.0 for its sample offsets, so change
// both together.
constexpr int kShadowMapSize = 2048;  // texels per side
// Layers of the texture array, indexed by the enum value itself. A kind numbered above Camo would
// have no layer, so Camo has to stay the highest value.
constexpr int kTextureKinds = static_cast<int>(TextureKind::Camo) + 1;
// Sixteen floats of matrix and three groups of four make 28, or 112 bytes, read as seven vec4 at
// locations 3 to 9. pushInstance, setInstanceAttribs and the vertex shaders share this order.
constexpr int kInstanceFloats = 28;  // model matrix, colour, emission + layer, params

// ---- shaders -----------------------------------------------------------------------------------

const char* kLitVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vObj;
out vec3 vObjN;
out vec4 vColor;
out vec4 vEmission;
out vec4 vParams;
out vec4 vShadow;
void main() {
  mat4 M = mat4(iM0, iM1, iM2, iM3);
  vec4 w = M * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(transpose(inverse(mat3(M))) * aNormal);
  vec3 s = vec3(length(M[0].xyz), length(M[1].xyz), length(M[2].xyz));
  vObj = aPos * s;
  vObjN = aNormal;
  vColor = iColor;
  vEmission = iEmission;
  vParams = iParams;
  vShadow = uShadowVP * vec4(w.xyz + vNormal * 0.04, 1.0);
  gl_Position = uViewProj * w;
}
)";

// Colours are made linear by lin, lit, and turned back by the power 1/2.2 at the end. A layer of 0
// or more is sampled along the three object axes and blended by the fourth power of the normal: a
// face square to x takes tx alone, a 45 degree slope mixes two evenly. vObj was scaled by the
// matrix's axis lengths, so the pattern keeps its size on stretched objects. Unlit surfaces return
// before lights and fog. shadowAt treats points outside the map as lit and averages four compared
// samples.
const char* kLitFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vObj;
in vec3 vObjN;
in vec4 vColor;
in vec4 vEmission;
in vec4 vParams;
in vec4 vShadow;
uniform sampler2DArray uTex;
uniform sampler2DShadow uShadowMap;
uniform int uShadowOn;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform int uPointCount;
uniform vec4 uPointPos[8];
uniform vec3 uPointColor[8];
uniform vec4 uFog;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
vec3 lin(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
float shadowAt() {
  if (uShadowOn == 0) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float t = 1.0 / 2048.0;
  float s = 0.0;
  s += texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z));
  return s * 0.25;
}
void main() {
  vec4 base = vColor;
  base.rgb = lin(base.rgb);
  if (vEmission.w >= 0.0) {
    vec3 bw = pow(abs(vObjN), vec3(4.0));
    bw /= (bw.x + bw.y + bw.z + 1e-5);
    vec3 p = vObj * vParams.x;
    vec3 tx = texture(uTex, vec3(p.zy, vEmission.w)).rgb;
    vec3 ty = texture(uTex, vec3(p.xz, vEmission.w)).rgb;
    vec3 tz = texture(uTex, vec3(p.xy, vEmission.w)).rgb;
    base.rgb *= lin(tx * bw.x + ty * bw.y + tz * bw.z);
  }
  vec3 emission = lin(vEmission.rgb);
  if (vParams.z > 0.5) {
    fragColor = vec4(pow(base.rgb + emission, vec3(1.0 / 2.2)), base.a);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 V = normalize(uCamPos - vWorld);
  float smoothness = vParams.y;
  float shininess = mix(8.0, 160.0, smoothness);
  vec3 col = base.rgb * mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
  vec3 L = -uSunDir;
  float ndl = max(dot(n, L), 0.0);
  float sh = ndl > 0.0 ? shadowAt() : 1.0;
  vec3 H = normalize(L + V);
  float spec = pow(max(dot(n, H), 0.0), shininess) * smoothness * 0.6;
  col += (base.rgb * ndl + vec3(spec) * ndl) * uSunColor * sh;
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPos[i].xyz - vWorld;
    float dist = length(d);
    float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
    att *= att;
    vec3 l = d / max(dist, 1e-4);
    float pl = max(dot(n, l), 0.0);
    float ps = pow(max(dot(n, normalize(l + V)), 0.0), shininess) * smoothness * 0.6;
    col += (base.rgb * pl + vec3(ps) * pl) * uPointColor[i] * att;
  }
  col += emission;
  if (uFog.x > 0.5) {
    float dist = length(uCamPos - vWorld);
    float f = 1.0;
    if (uFog.x < 1.5) f = clamp((uFog.w - dist) / max(uFog.w - uFog.z, 1e-3), 0.0, 1.0);
    else if (uFog.x < 2.5) f = exp(-uFog.y * dist);
    else f = exp(-(uFog.y * dist) * (uFog.y * dist));
    col = mix(lin(uFogColor), col, f);
  }
  fragColor = vec4(pow(col, vec3(1.0 / 2.2)), base.a);
}
)";

// Takes the matrix from the same attribute locations as kLitVS, so drawList can feed either
// program from the same vertex arrays.
const char* kDepthVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";
const char* kDepthFS = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kSkyVS = R"(
layout(location = 0) in vec2 aPos;
out vec2 vNdc;
void main() { vNdc = aPos; gl_Position = vec4(aPos, 0.9999, 1.0); }
)";
// Unprojects the pixel to the far plane and takes its direction from the camera. Below the horizon
// the ground colour is full at up = -0.25, where -up * 4 reaches 1. The sun is a narrow disc
// (power 600) over a wide glow (power 12). There is no gamma step, so clearView passes colours as
// stored.
const char* kSkyFS = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(p.xyz / p.w - uCamPos);
  float up = dir.y;
  vec3 c = up >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.6)) : mix(uHorizon, uGround, clamp(-up * 4.0, 0.0, 1.0));
  float s = max(dot(dir, -uSunDir), 0.0);
  c += uSunColor * (pow(s, 600.0) * 1.5 + pow(s, 12.0) * 0.18);
  fragColor = vec4(c, 1.0);
}
)";

const char* kSpriteVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() { vUV = aUV; vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";
// The texture is coverage: its red value scales alpha and leaves the colour alone, so the
// one-pixel white texture gives a plain filled shape.
const char* kSpriteFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor * vec4(1.0, 1.0, 1.0, texture(uTex, vUV).r); }
)";

// uRect picks the camera's part of the window-sized copy. A viewport on the right half gives (0.5,
// 0, 0.5, 1), so x from -1 to 1 reads u from 0.5 to 1.
const char* kPostVS = R"(
layout(location = 0) in vec2 aPos;
uniform vec4 uRect;
out vec2 vUV;
void main() { vUV = uRect.xy + (aPos * 0.5 + 0.5) * uRect.zw; gl_Position = vec4(aPos, 0.0, 1.0); }
)";
// Grey comes first, then tint and brightness: pure red, fully desaturated, is 0.299 in all three
// channels before the tint multiplies it.
const char* kPostFS = R"(
in vec2 vUV;
uniform sampler2D uScene;
uniform float uDesaturate;
uniform vec3 uTint;
uniform float uBrightness;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 c = texture(uScene, vUV).rgb;
  float g = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(c, vec3(g), uDesaturate) * uTint * uBrightness;
  fragColor = vec4(c, 1.0);
}
)";

// Returns 0 after logging the driver's message; program() answers that with its own 0, which makes
// init give up.
GLuint compile(GLenum type, const std::string& src) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::error(std::string("GLRenderer: shader does not compile: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

struct Sprite {
  Vec3 pos;
  Vec2 uv;
  Color color;
};

// GPU buffers of one mesh. A vao of 0 marks an entry that the map lookup in gpuMesh has just made
// and not yet filled.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  uint64_t lastFrame = 0;
  bool shared = false;
};

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
// Same power as lin in kLitFS, for light and ambient colours that the shader uses without
// converting them. A stored 0.5 becomes about 0.22.
Vec3 linear(const Color& c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

}  // namespace

// GL objects and scratch data behind GLRenderer. Its methods need the GL context current on the
// calling thread. A GL name of 0 means not created, which the destructor, gpuMesh, drawCamera and
// correctColour test for.
struct GLRenderer::Impl {
  bool gles = false;
  GLuint lit = 0, depth = 0, sky = 0, sprite = 0, post = 0;
  GLuint textureArray = 0, white = 0, disc = 0, ring = 0, vignette = 0, font = 0;
  GLuint shadowTex = 0, shadowFbo = 0;
  GLuint sceneCopy = 0;
  int sceneCopyW = 0, sceneCopyH = 0;
  GLuint instanceVbo = 0;
  GLuint quadVao = 0, quadVbo = 0;          // full-screen triangle
  GLuint spriteVao = 0, spriteVbo = 0, spriteIbo = 0;
  size_t spriteIboQuads = 0;
  int width = 1, height = 1;
  uint64_t frame = 0;
  // Keyed by MeshData::serial and filled once per entry, so changed geometry reaches the GPU under
  // a new serial.
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::vector<float> instances;
  // Vertices waiting for flushSprites, which empties the list. They have to be flushed before the
  // texture or blend mode changes.
  std::vector<Sprite> sprites;
  // Written by shadowPass. A camera without shadows still gets the previous matrix, but uShadowOn
  // keeps the shader from looking the map up.
  Mat4 shadowVP{1};

  // The ES prefix sets precisions because fragment shaders there have no default for float or for
  // these two samplers. The shader objects can be deleted after linking: GL keeps them while they
  // are attached to the program.
  GLuint program(const char* vs, const char* fs) {
    const std::string prefix = gles ? "#version 300 es\nprecision highp float;\nprecision highp sampler2DArray;\n"
                                      "precision highp sampler2DShadow;\n"
                                    : "#version 330 core\n";
    GLuint v = compile(GL_VERTEX_SHADER, prefix + vs), f = compile(GL_FRAGMENT_SHADER, prefix + fs);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetProgramInfoLog(p, sizeof log, nullptr, log);
      Log::error(std::string("GLRenderer: shader does not link: ") + log);
      glDeleteProgram(p);
      return 0;
    }
    return p;
  }

  static GLint loc(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

  // Uploads one byte per pixel as a red-only texture. With mip the whole chain is supplied, since
  // the mipmap filter needs the smaller levels to be present.
  GLuint mask(const std::vector<uint8_t>& px, int w, int h, bool mip) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed. Under GL's default alignment of 4, the short rows of the white
    // texture and the smallest mip levels would be taken as padded and read past their end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mip) {
      const auto levels = ProceduralTexture::mipChain(px, w, h, 1);
      for (size_t l = 0; l < levels.size(); ++l)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(l), GL_R8, levels[l].width, levels[l].height, 0, GL_RED,
                     GL_UNSIGNED_BYTE, levels[l].pixels.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
  }

  // GL 3.3 and ES 3.0 have no draw call with a base instance, so the attribute pointers move
  // instead: a run starting at instance 5 reads from byte 5 * 112 = 560. This alters the bound
  // vertex array, so bind the mesh's own first.
  void setInstanceAttribs(size_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    const size_t base = firstInstance * stride;
    for (int i = 0; i < 7; ++i)
      glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
  }

  // Finds the mesh's buffers or uploads them. Looking up an unknown serial inserts an empty entry,
  // whose vao of 0 leads on to the upload. Either way the entry is marked as used this frame,
  // which keeps freeStaleMeshes off it.
  GpuMesh& gpuMesh(const MeshData& m, bool shared) {
    GpuMesh& g = meshes[m.serial];
    g.lastFrame = frame;
    if (g.vao) return g;
    g.shared = shared;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, m.vertices.size() * sizeof(MeshVertex), m.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glGenBuffers(1, &g.ibo);
    // The index buffer binding belongs to the vertex array, so it is made while g.vao is bound and
    // drawList need not repeat it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int i = 0; i < 7; ++i) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribDivisor(3 + i, 1);
    }
    setInstanceAttribs(0);
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    return g;
  }

  // Called every 120 frames to drop unshared meshes unused for more than 300. One last drawn in
  // frame 100 survives the check at 360 (260 frames) and goes at 480 (380 frames).
  void freeStaleMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (!it->second.shared && frame - it->second.lastFrame > 300) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Appends one instance in the order kLitVS reads it. glm stores the matrix column by column,
  // which matches iM0 to iM3. A layer of -1 tells the fragment shader to skip texturing, and the
  // last 0 fills up the vec4.
  void pushInstance(const MeshRenderer& r) {
    const Mat4& m = r.transform().localToWorld();
    const Material& mat = r.material;
    const float* mp = glm::value_ptr(m);
    instances.insert(instances.end(), mp, mp + 16);
    instances.insert(instances.end(), {mat.color.r, mat.color.g, mat.color.b, mat.color.a});
    const float layer = mat.texture == TextureKind::None ? -1.0f : static_cast<float>(mat.texture);
    instances.insert(instances.end(), {mat.emission.r, mat.emission.g, mat.emission.b, layer});
    instances.insert(instances.end(), {mat.textureScale, mat.smoothness, mat.unlit ? 1.0f : 0.0f, 0.0f});
  }

  void uploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Gives the buffer fresh storage first, so the driver need not wait for earlier draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, instances.size() * sizeof(float), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, instances.size() * sizeof(float), instances.data(), GL_STREAM_DRAW);
  }

  // Draws `list` (already ordered) merging runs of the same mesh into one instanced call.
  void drawList(const std::vector<const MeshRenderer*>& list, RenderStats& stats) {
    instances.clear();
    // Instance n belongs to list[n], even where a mesh has no indices and is skipped, so i serves
    // directly as a run's offset.
    for (const MeshRenderer* r : list) pushInstance(*r);
    if (list.empty()) return;
    uploadInstances();
    size_t i = 0;
    while (i < list.size()) {
      const MeshData& md = list[i]->meshData();
      // Meshes A A B A give three calls, of 2, 1 and 1 instances; sorted by serial beforehand they
      // take two.
      size_t j = i + 1;
      while (j < list.size() && &list[j]->meshData() == &md) ++j;
      if (!md.indices.empty()) {
        GpuMesh& g = gpuMesh(md, list[i]->mesh != PrimitiveMesh::Custom);
        glBindVertexArray(g.vao);
        setInstanceAttribs(i);
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(j - i);
        stats.triangles += static_cast<int>((j - i) * md.triangleCount());
      }
      i = j;
    }
    glBindVertexArray(0);
  }

  // The indices depend on the quad's number alone, so the buffer is rebuilt just when it is too
  // small. It more than doubles: from 4096 quads, a request for 4097 makes room for 9216. Quad 1
  // uses vertices 4, 5, 6 and 4, 6, 7.
  void ensureSpriteIndices(size_t quads) {
    if (quads <= spriteIboQuads) return;
    size_t n = std::max<size_t>(quads, spriteIboQuads * 2 + 1024);
    std::vector<uint32_t> idx(n * 6);
    for (size_t q = 0; q < n; ++q) {
      uint32_t b = static_cast<uint32_t>(q * 4);
      uint32_t* p = &idx[q * 6];
      p[0] = b; p[1] = b + 1; p[2] = b + 2; p[3] = b; p[4] = b + 2; p[5] = b + 3;
    }
    // Bound so that the index buffer attaches to spriteVao. No vertex array is bound afterwards,
    // hence the second bind in flushSprites.
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(uint32_t), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    spriteIboQuads = n;
  }

  // Corners go round the quad, uv0 at a and uv1 at the opposite corner c.
  void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 uv0, Vec2 uv1, const Color& col) {
    sprites.push_back({a, {uv0.x, uv0.y}, col});
    sprites.push_back({b, {uv1.x, uv0.y}, col});
    sprites.push_back({c, {uv1.x, uv1.y}, col});
    sprites.push_back({d, {uv0.x, uv1.y}, col});
  }

  // Draws the collected sprite quads (or lines when `lines`) with texture `tex`.
  void flushSprites(GLuint tex, const Mat4& vp, RenderStats& stats, bool lines = false) {
    if (sprites.empty()) return;
    glUseProgram(sprite);
    glUniformMatrix4fv(loc(sprite, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(loc(sprite, "uTex"), 0);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, sprites.size() * sizeof(Sprite), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, sprites.size() * sizeof(Sprite), sprites.data(), GL_STREAM_DRAW);
    if (lines) {
      glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(sprites.size()));
    } else {
      ensureSpriteIndices(sprites.size() / 4);
      glBindVertexArray(spriteVao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sprites.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
    }
    ++stats.drawCalls;
    glBindVertexArray(0);
    sprites.clear();
  }

  // One camera's view, shared by its passes.
  struct View {
    const Camera& cam;
    GLint x = 0, y = 0;
    GLsizei w = 1, h = 1;
    Mat4 vp{1};
    Vec3 camPos{0}, sunDir{0}, sunColor{0};
    bool shadowOn = false;
  };
  View beginView(const Camera& cam, const Light* sun, bool shadowOn);
  void clearView(const View& v, const RenderLook& look, const Light* sun, RenderStats& stats);
  void setLitUniforms(const View& v, const RenderLook& look);
  void drawGeometry(const View& v, const std::vector<MeshRenderer*>& visible, RenderStats& stats);
  void drawText(const View& v, RenderStats& stats);
  void drawParticles(const View& v, RenderStats& stats);
  void drawLines(const View& v, const std::vector<DebugLine>& lines, RenderStats& stats);
  void correctColour(const View& v, RenderStats& stats);

  // Renders depth as seen from the sun and leaves the matrix in shadowVP. The box is
  // shadowDistance wide and centred half that far ahead of the camera. It takes all renderers, not
  // the visible ones, since an object outside the view can still throw a shadow into it. It has to
  // run before beginView because it sets its own viewport and turns the scissor off.
  void shadowPass(const Camera& cam, const Light& sun, const RenderLook& look, const std::vector<MeshRenderer*>& all) {
    const Vec3 dir = glm::normalize(sun.transform().forward());
    const float r = look.shadowDistance * 0.5f;
    Vec3 center = cam.transform().position() + cam.transform().forward() * r;
    // lookAt fails when up is parallel to the view direction, which y would nearly be for a sun
    // straight overhead.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // Looks from the origin, so it holds the light's rotation alone; the snapping grid therefore
    // stays put while the camera moves.
    Mat4 view = glm::lookAt(Vec3(0), dir, up);
    // Snap the centre to whole shadow texels so that edges do not crawl as the camera moves.
    const float texel = 2 * r / kShadowMapSize;
    Vec3 lc = Vec3(view * Vec4(center, 1));
    // With shadowDistance 60 a texel is 60 / 2048, about 0.029 m, and the centre moves in steps of
    // that size.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    center = Vec3(glm::inverse(view) * Vec4(lc, 1));
    // The eye sits 150 m back, so with near 1 and far 300 the map reaches 149 m toward the sun and
    // 150 m beyond the centre.
    view = glm::lookAt(center - dir * 150.0f, center, up);
    shadowVP = glm::ortho(-r, r, -r, r, 1.0f, 300.0f) * view;
    // Casters: everything enabled that casts and is inside the light's box (sphere test).
    std::vector<const MeshRenderer*> casters;
    for (const MeshRenderer* m : all) {
      if (!m->castShadows || m->material.transparent() || m->material.unlit) continue;
      Bounds b = m->worldBounds();
      Vec3 c = Vec3(view * Vec4(b.center(), 1));
      float rad = glm::length(b.extents());
      if (std::abs(c.x) > r + rad || std::abs(c.y) > r + rad) continue;
      casters.push_back(m);
    }
    std::sort(casters.begin(), casters.end(), [](auto* a, auto* b) { return a->meshData().serial < b->meshData().serial; });
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    // glClear obeys the scissor and the depth mask, so either one left over from another pass
    // would keep old depths in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, more on slanted faces, so that lit surfaces do
    // not shadow themselves. kLitVS helps by shifting the lookup 0.04 along the normal.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth);
    glUniformMatrix4fv(loc(depth, "uViewProj"), 1, GL_FALSE, glm::value_ptr(shadowVP));
    RenderStats dummy;
    drawList(casters, dummy);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
};

GLRenderer::GLRenderer() : d_(std::make_unique<Impl>()) {}

// Needs the GL context still current, unless the lit program was never built, in which case it
// makes no GL calls. Names that are still 0 are ignored by GL.
GLRenderer::~GLRenderer() {
  if (!d_->lit) return;
  for (auto& [k, g] : d_->meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  // font may be the same name as white; GL ignores a name that is already deleted, so the repeat
  // has no effect.
  GLuint tex[] = {d_->textureArray, d_->white, d_->disc, d_->ring, d_->vignette, d_->font, d_->shadowTex, d_->sceneCopy};
  glDeleteTextures(8, tex);
  glDeleteFramebuffers(1, &d_->shadowFbo);
  GLuint bufs[] = {d_->instanceVbo, d_->quadVbo, d_->spriteVbo, d_->spriteIbo};
  glDeleteBuffers(4, bufs);
  GLuint vaos[] = {d_->quadVao, d_->spriteVao};
  glDeleteVertexArrays(2, vaos);
  for (GLuint p : {d_->lit, d_->depth, d_->sky, d_->sprite, d_->post}) glDeleteProgram(p);
}

// Needs a current GL context and has to succeed before anything is drawn. A program that fails to
// build makes it return false, while a missing font or an incomplete shadow framebuffer just costs
// text or shadows.
bool GLRenderer::init(bool gles) {
  Impl& d = *d_;
  d.gles = gles;
  d.lit = d.program(kLitVS, kLitFS);
  d.depth = d.program(kDepthVS, kDepthFS);
  d.sky = d.program(kSkyVS, kSkyFS);
  d.sprite = d.program(kSpriteVS, kSpriteFS);
  d.post = d.program(kPostVS, kPostFS);
  if (!d.lit || !d.depth || !d.sky || !d.sprite || !d.post) return false;

  // Procedural surface textures, one array layer per kind.
  glGenTextures(1, &d.textureArray);
  glBindTexture(GL_TEXTURE_2D_ARRAY, d.textureArray);
  const int S = ProceduralTexture::kSize;
  // Made side by side with their mip chains (each kind is a pure function of its kind), uploaded
  // here on the GL thread.
  std::vector<std::future<std::vector<ProceduralTexture::Level>>> layers;
  for (int k = 0; k < kTextureKinds; ++k)
    layers.push_back(std::async(std::launch::async, [k] {
      return ProceduralTexture::mipChain(ProceduralTexture::generate(static_cast<TextureKind>(k)), S, S, 4);
    }));
  // glTexSubImage3D can fill only storage that exists, so the levels are allocated first, halving
  // down to 1; a size of 256 would make nine.
  for (int l = 0, size = S; size >= 1; ++l, size /= 2)
    glTexImage3D(GL_TEXTURE_2D_ARRAY, l, GL_RGBA8, size, size, kTextureKinds, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  for (int k = 0; k < kTextureKinds; ++k) {
    // Waits for this kind's task. The layer is k, the same enum value that pushInstance writes.
    const auto levels = layers[k].get();
    for (size_t l = 0; l < levels.size(); ++l)
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, static_cast<GLint>(l), 0, 0, k, levels[l].width, levels[l].height, 1,
                      GL_RGBA, GL_UNSIGNED_BYTE, levels[l].pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);

  d.white = d.mask({255}, 1, 1, false);
  d.disc = d.mask(ProceduralTexture::softDisc(64), 64, 64, true);
  d.ring = d.mask(ProceduralTexture::ring(128), 128, 128, true);
  d.vignette = d.mask(ProceduralTexture::vignette(128), 128, 128, false);
  const FontAtlas& fa = FontAtlas::instance();
  d.font = fa.ok() ? d.mask(fa.bitmap(), FontAtlas::kWidth, FontAtlas::kHeight, true) : d.white;

  // Shadow map.
  glGenTextures(1, &d.shadowTex);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // sampler2DShadow needs compare mode: a lookup tests the point's depth against the stored one
  // and gives 1 where it is not farther, blended by the linear filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &d.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::warning("GLRenderer: shadow map framebuffer incomplete; shadows off");
    glDeleteFramebuffers(1, &d.shadowFbo);
    d.shadowFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glGenBuffers(1, &d.instanceVbo);

  // Full-screen triangle.
  const float tri[] = {-1, -1, 3, -1, -1, 3};
  // The corners at 3 lie off screen, so one triangle covers the -1 to 1 square without a diagonal
  // seam. It winds counter-clockwise, a back face under setLitUniforms, so culling has to be off
  // when it is drawn.
  glGenVertexArrays(1, &d.quadVao);
  glBindVertexArray(d.quadVao);
  glGenBuffers(1, &d.quadVbo);
  glBindBuffer(GL_ARRAY_BUFFER, d.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  glGenVertexArrays(1, &d.spriteVao);
  glBindVertexArray(d.spriteVao);
  glGenBuffers(1, &d.spriteVbo);
  glBindBuffer(GL_ARRAY_BUFFER, d.spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Sprite), reinterpret_cast<void*>(offsetof(Sprite, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Sprite), reinterpret_cast<void*>(offsetof(Sprite, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite), reinterpret_cast<void*>(offsetof(Sprite, color)));
  glGenBuffers(1, &d.spriteIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.spriteIbo);
  glBindVertexArray(0);
  d.ensureSpriteIndices(4096);
  return true;
}

// Call once per frame, as the mesh clean-up counts these calls. Sizes below 1 become 1, which
// keeps later divisions by them defined.
void GLRenderer::beginFrame(int w, int h) {
  Impl& d = *d_;
  d.width = std::max(1, w);
  d.height = std::max(1, h);
  ++d.frame;
  if (d.frame % 120 == 0) d.freeStaleMeshes();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, d.width, d.height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// ---- the passes of one camera ----------------------------------------------------------------

// The camera's viewport in drawable pixels, and what its passes share.
GLRenderer::Impl::View GLRenderer::Impl::beginView(const Camera& cam, const Light* sun, bool shadowOn) {
  // pixelRect is in window pixels, while the drawable can be larger on high-density displays: a
  // window 800 wide with a drawable of 1600 gives sx = 2.
  const Vec4 pr = cam.pixelRect();
  const float sx = static_cast<float>(width) / std::max(1, Input::windowWidth());
  const float sy = static_cast<float>(height) / std::max(1, Input::windowHeight());
  View v{cam};
  v.x = static_cast<GLint>(pr.x * sx);
  v.y = static_cast<GLint>(pr.y * sy);
  v.w = std::max(1, static_cast<GLsizei>(pr.z * sx));
  v.h = std::max(1, static_cast<GLsizei>(pr.w * sy));
  glViewport(v.x, v.y, v.w, v.h);
  glScissor(v.x, v.y, v.w, v.h);
  // glClear ignores the viewport but obeys the scissor, so this confines the camera's clear to its
  // own rectangle.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  v.vp = cam.viewProjection();
  v.camPos = cam.transform().position();
  // Without a sun the direction has no effect, since sunColor is black, but the shaders still need
  // a valid vector.
  v.sunDir = sun ? glm::normalize(sun->transform().forward()) : glm::normalize(Vec3(0.3f, -1, 0.4f));
  v.sunColor = sun ? linear(sun->color) * sun->intensity : Vec3(0);
  v.shadowOn = shadowOn;
  return v;
}

// The camera's clear: a solid colour, the sky gradient with the sun, depth only, or nothing.
void GLRenderer::Impl::clearView(const View& v, const RenderLook& look, const Light* sun, RenderStats& stats) {
  const Camera& cam = v.cam;
  const Mat4& vp = v.vp;
  const Vec3& camPos = v.camPos;
  const Vec3& sunDir = v.sunDir;
  switch (cam.clearFlags) {
    case CameraClear::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClear::Skybox: {
      glClear(GL_DEPTH_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glUseProgram(sky);
      glUniformMatrix4fv(Impl::loc(sky, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(vp)));
      glUniform3fv(Impl::loc(sky, "uCamPos"), 1, glm::value_ptr(camPos));
      glUniform3fv(Impl::loc(sky, "uTop"), 1, glm::value_ptr(rgb(look.skyTop)));
      glUniform3fv(Impl::loc(sky, "uHorizon"), 1, glm::value_ptr(rgb(look.skyHorizon)));
      // With fog on, the sky below the horizon takes nearly the fog colour, so distant ground
      // faded by fog runs into it.
      Vec3 ground = rgb(look.fogMode != FogMode::Off ? look.fogColor : look.ambientGround) * 0.9f;
      glUniform3fv(Impl::loc(sky, "uGround"), 1, glm::value_ptr(ground));
      glUniform3fv(Impl::loc(sky, "uSunDir"), 1, glm::value_ptr(sunDir));
      Vec3 sc = sun ? rgb(sun->color) * std::min(sun->intensity, 1.5f) : Vec3(0);
      glUniform3fv(Impl::loc(sky, "uSunColor"), 1, glm::value_ptr(sc));
      glBindVertexArray(quadVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats.drawCalls;
      glDepthMask(GL_TRUE);
      break;
    }
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
  }

}

// The lit program with its uniforms: camera, sun and shadow map, ambient, fog and the point lights
// nearest to the camera.
void GLRenderer::Impl::setLitUniforms(const View& v, const RenderLook& look) {
  const Mat4& vp = v.vp;
  const Vec3& camPos = v.camPos;
  const Vec3& sunDir = v.sunDir;
  const Vec3& sunColor = v.sunColor;
  const bool shadowOn = v.shadowOn;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // left-handed world: outward faces wind clockwise on screen
  glUseProgram(lit);
  GLuint p = lit;
  glUniformMatrix4fv(Impl::loc(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(vp));
  glUniformMatrix4fv(Impl::loc(p, "uShadowVP"), 1, GL_FALSE, glm::value_ptr(shadowVP));
  glUniform1i(Impl::loc(p, "uShadowOn"), shadowOn ? 1 : 0);
  glUniform3fv(Impl::loc(p, "uSunDir"), 1, glm::value_ptr(sunDir));
  glUniform3fv(Impl::loc(p, "uSunColor"), 1, glm::value_ptr(sunColor));
  glUniform3fv(Impl::loc(p, "uAmbSky"), 1, glm::value_ptr(linear(look.ambientSky) * look.ambientIntensity));
  glUniform3fv(Impl::loc(p, "uAmbGround"), 1, glm::value_ptr(linear(look.ambientGround) * look.ambientIntensity));
  glUniform3fv(Impl::loc(p, "uCamPos"), 1, glm::value_ptr(camPos));
  const float fogMode = static_cast<float>(look.fogMode);
  // The shader tells the modes apart by thresholds of 0.5, 1.5 and 2.5. In mode 1, with start 20
  // and end 100, a point 60 m away keeps (100 - 60) / 80, half of its colour.
  glUniform4f(Impl::loc(p, "uFog"), fogMode, look.fogDensity, look.fogStart, look.fogEnd);
  glUniform3fv(Impl::loc(p, "uFogColor"), 1, glm::value_ptr(rgb(look.fogColor)));
  // The point lights nearest to the camera.
  std::vector<const Light*> points;
  for (const Light* l : Light::all())
    if (l->type == LightType::Point && l->intensity > 0 && l->range > 0) points.push_back(l);
  // Orders by distance to the edge of a light's range: one 20 m off with range 15 scores 5 and
  // comes before one 8 m off with range 2, which scores 6. Lights past the eighth are left out.
  std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
    return glm::distance(a->transform().position(), camPos) - a->range <
           glm::distance(b->transform().position(), camPos) - b->range;
  });
  const int np = std::min<int>(kMaxPointLights, static_cast<int>(points.size()));
  std::array<Vec4, kMaxPointLights> pp{};
  std::array<Vec3, kMaxPointLights> pc{};
  for (int i = 0; i < np; ++i) {
    // w carries the range, where the falloff reaches 0. The falloff is squared, so halfway out a
    // quarter of the light is left.
    pp[i] = Vec4(points[i]->transform().position(), points[i]->range);
    pc[i] = linear(points[i]->color) * points[i]->intensity;
  }
  glUniform1i(Impl::loc(p, "uPointCount"), np);
  glUniform4fv(Impl::loc(p, "uPointPos"), kMaxPointLights, glm::value_ptr(pp[0]));
  glUniform3fv(Impl::loc(p, "uPointColor"), kMaxPointLights, glm::value_ptr(pc[0]));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, textureArray);
  glUniform1i(Impl::loc(p, "uTex"), 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glUniform1i(Impl::loc(p, "uShadowMap"), 1);
  glActiveTexture(GL_TEXTURE0);

}

// Opaque renderers batched by mesh, then transparent ones back to front in runs of one blend mode.
void GLRenderer::Impl::drawGeometry(const View& v, const std::vector<MeshRenderer*>& visible, RenderStats& stats) {
  const Vec3& camPos = v.camPos;
  std::vector<const MeshRenderer*> opaque, blended;
  for (const MeshRenderer* m : visible) (m->material.transparent() ? blended : opaque).push_back(m);
  // Brings equal meshes together for drawList to merge; depth testing lets opaque objects be drawn
  // in whatever order suits.
  std::sort(opaque.begin(), opaque.end(), [](auto* a, auto* b) { return a->meshData().serial < b->meshData().serial; });
  glDisable(GL_BLEND);
  drawList(opaque, stats);

  if (!blended.empty()) {
    std::vector<std::pair<float, const MeshRenderer*>> byDist;
    for (auto* m : blended) byDist.push_back({glm::distance(m->transform().position(), camPos), m});
    std::sort(byDist.begin(), byDist.end(), [](auto& a, auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    // Transparent surfaces are still tested against opaque depth but write none, so one does not
    // hide another drawn after it.
    glDepthMask(GL_FALSE);
    // Draw runs of the same blend mode in back-to-front order.
    size_t i = 0;
    while (i < byDist.size()) {
      // Alpha, alpha, additive, alpha makes three runs; gathering the additive ones together would
      // break the back-to-front order.
      const bool add = byDist[i].second->material.additive;
      std::vector<const MeshRenderer*> run;
      while (i < byDist.size() && byDist[i].second->material.additive == add) run.push_back(byDist[i++].second);
      glBlendFunc(GL_SRC_ALPHA, add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
      drawList(run, stats);
    }
    glDepthMask(GL_TRUE);
  }

}

// 3-D text meshes on the camera's layers.
void GLRenderer::Impl::drawText(const View& v, RenderStats& stats) {
  const Camera& cam = v.cam;
  const Mat4& vp = v.vp;
  // Culling off, blending on and depth writes off carry over to drawParticles and drawLines, which
  // do not set them. The depth test stays on, so geometry hides text behind it.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const FontAtlas& atlas = FontAtlas::instance();
  for (const TextMesh* t : TextMesh::all()) {
    if (t->text.empty() || !cam.drawsLayer(t->gameObject().layer())) continue;
    TextLayout lay = atlas.layout(t->text, static_cast<int>(t->alignment), t->lineSpacing);
    const int a = static_cast<int>(t->anchor);
    // Anchors count by rows from the top left: a % 3 is the column, a / 3 the row. Anchor 4 on a
    // block 6 wide and 1 high gives ox = 3 and oy = -0.5, which puts the block's middle on the
    // object's origin.
    const float ox = (a % 3) * 0.5f * lay.width, oy = -(a / 3) * 0.5f * lay.height;
    const Mat4& m = t->transform().localToWorld();
    const float s = t->characterSize;
    // Text reads left to right for a viewer looking along +Z: local x to the right.
    auto P = [&](float x, float y) { return Vec3(m * Vec4((x - ox) * s, (y - oy) * s, 0, 1)); };
    for (const GlyphQuad& q : lay.quads)
      quad(P(q.min.x, q.min.y), P(q.max.x, q.min.y), P(q.max.x, q.max.y), P(q.min.x, q.max.y), q.uvMin, q.uvMax,
             t->color);
  }
  flushSprites(font, vp, stats);

}

// Particles as camera-facing quads: alpha-blended systems first, then additive ones.
void GLRenderer::Impl::drawParticles(const View& v, RenderStats& stats) {
  const Camera& cam = v.cam;
  const Mat4& vp = v.vp;
  const Quat camRot = cam.transform().rotation();
  const Vec3 right = camRot * Vec3(1, 0, 0), up = camRot * Vec3(0, 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    const ParticleBlend blend = pass == 0 ? ParticleBlend::Alpha : ParticleBlend::Additive;
    for (const ParticleSystem* ps : ParticleSystem::all()) {
      if (ps->blend != blend || ps->particleCount() == 0 || !cam.drawsLayer(ps->gameObject().layer())) continue;
      const bool local = ps->space == ParticleSpace::Local;
      const Mat4& m = ps->transform().localToWorld();
      for (const Particle& pt : ps->particles()) {
        const float age = 1 - std::clamp(pt.remainingLifetime / pt.startLifetime, 0.0f, 1.0f);
        // endSize is a factor reached at the end of life, and the last 0.5 makes a half-width.
        // Size 2 with endSize 0.5 at age 0.5 gives 2 * 0.75 * 0.5 = 0.75.
        const float size = pt.size * (1 + (ps->endSize - 1) * age) * 0.5f;
        const Color& e = ps->endColor;
        Color c{pt.color.r * (1 + (e.r - 1) * age), pt.color.g * (1 + (e.g - 1) * age), pt.color.b * (1 + (e.b - 1) * age),
                pt.color.a * (1 + (e.a - 1) * age)};
        const Vec3 pos = local ? Vec3(m * Vec4(pt.position, 1)) : pt.position;
        const float ca = std::cos(glm::radians(pt.rotation)) * size, sa = std::sin(glm::radians(pt.rotation)) * size;
        // The camera's axes turned by the particle's angle, at half size: at 90 degrees r points
        // up and u points left.
        const Vec3 r = right * ca + up * sa, u = -right * sa + up * ca;
        quad(pos - r - u, pos + r - u, pos + r + u, pos - r + u, {0, 0}, {1, 1}, c);
        ++stats.particles;
      }
    }
    glBlendFunc(GL_SRC_ALPHA, blend == ParticleBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    flushSprites(disc, vp, stats);
  }

}

// Takes world-space end points, two vertices to a line. The blend function is set again because
// drawParticles ends on the additive one; the depth test is still on, so geometry hides lines
// behind it.
void GLRenderer::Impl::drawLines(const View& v, const std::vector<DebugLine>& lines, RenderStats& stats) {
  const Mat4& vp = v.vp;
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const DebugLine& l : lines) {
    sprites.push_back({l.from, {0, 0}, l.color});
    sprites.push_back({l.to, {0, 0}, l.color});
  }
  flushSprites(white, vp, stats, true);
}

// The camera's colour correction (desaturate, tint, brightness) over its own picture.
void GLRenderer::Impl::correctColour(const View& v, RenderStats& stats) {
  const Camera& cam = v.cam;
  const GLint vx = v.x, vy = v.y;
  const GLsizei vw = v.w, vh = v.h;
  const ColorCorrection* cc = cam.gameObject().getComponent<ColorCorrection>();
  if (cc && cc->enabled()) {
    if (sceneCopyW != width || sceneCopyH != height) {
      if (!sceneCopy) glGenTextures(1, &sceneCopy);
      glBindTexture(GL_TEXTURE_2D, sceneCopy);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      sceneCopyW = width;
      sceneCopyH = height;
    }
    glBindTexture(GL_TEXTURE_2D, sceneCopy);
    // A shader cannot sample the window's framebuffer, so the rectangle is copied to the same
    // place in a texture first. The copy holds whatever is on screen there, including what earlier
    // cameras drew beneath a DepthOnly one.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, vx, vy, vx, vy, vw, vh);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(post);
    glUniform4f(Impl::loc(post, "uRect"), static_cast<float>(vx) / width, static_cast<float>(vy) / height,
                static_cast<float>(vw) / width, static_cast<float>(vh) / height);
    glUniform1i(Impl::loc(post, "uScene"), 0);
    glUniform1f(Impl::loc(post, "uDesaturate"), std::clamp(cc->desaturate, 0.0f, 1.0f));
    glUniform3f(Impl::loc(post, "uTint"), cc->tint.r, cc->tint.g, cc->tint.b);
    glUniform1f(Impl::loc(post, "uBrightness"), cc->brightness);
    // The viewport from beginView still applies, so the triangle fills this camera's rectangle. It
    // relies on drawText having turned culling off.
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
  }
}

// Meshes in visible are drawn as given, so the caller has to filter them by layer and view; text
// and particles are checked against the culling mask here.
void GLRenderer::drawCamera(const Camera& cam, const std::vector<MeshRenderer*>& visible, const RenderLook& look,
                            bool shadows, const std::vector<DebugLine>* lines, RenderStats& stats) {
  Impl& d = *d_;
  ++stats.cameras;
  const Light* sun = Light::sun();
  // Cameras that clear depth only, or nothing, get no shadow pass, and their meshes are lit as
  // unshadowed.
  const bool drawsScene = cam.clearFlags == CameraClear::Skybox || cam.clearFlags == CameraClear::SolidColor;
  bool shadowOn = false;
  if (shadows && sun && sun->shadows && d.shadowFbo && drawsScene) {
    d.shadowPass(cam, *sun, look, MeshRenderer::all());
    shadowOn = true;
  }
  const Impl::View v = d.beginView(cam, sun, shadowOn);
  d.clearView(v, look, sun, stats);
  d.setLitUniforms(v, look);
  d.drawGeometry(v, visible, stats);
  d.drawText(v, stats);
  d.drawParticles(v, stats);
  if (lines && !lines->empty()) d.drawLines(v, *lines, stats);
  // Undoes the state from drawText; with blending left on, correctColour would mix with the
  // picture under it.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  d.correctColour(v, stats);
  glDisable(GL_SCISSOR_TEST);
}

// Draws over the finished cameras in window pixels. Quads collect while the texture stays the same
// and go out when it changes, which keeps the drawing order yet lets neighbours share a call:
// white, white, font, white makes three.
void GLRenderer::drawOverlays(RenderStats& stats) {
  Impl& d = *d_;
  std::vector<const ScreenOverlay*> list(ScreenOverlay::all().begin(), ScreenOverlay::all().end());
  glViewport(0, 0, d.width, d.height);
  if (list.empty()) return;
  // Stable, so overlays of equal order keep their places in the list and do not swap between
  // frames.
  std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->order < b->order; });
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const int ww = Input::windowWidth(), wh = Input::windowHeight();
  const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(ww), 0.0f, static_cast<float>(wh), -1.0f, 1.0f);
  const FontAtlas& font = FontAtlas::instance();
  GLuint current = 0;
  for (const ScreenOverlay* o : list) {
    const Vec4 r = o->pixelRect(ww, wh);
    GLuint tex = d.white;
    if (!o->text.empty()) {
      tex = d.font;
      TextLayout lay = font.layout(o->text, 0, 1);
      const int a = static_cast<int>(o->anchor);
      const float s = o->fontSize;
      // Anchor point inside the rect, and the same point of the text block.
      const float ax = r.x + (a % 3) * 0.5f * r.z, ay = r.y + r.w - (a / 3) * 0.5f * r.w;
      // Anchor 4 in a rect at 100, 50 of size 200 by 40 gives ax = 200 and ay = 70. Text 3 wide
      // and 1 high at fontSize 20 has ox = 30 and oy = -10, so it spans x 170 to 230 and y 60 to
      // 80.
      const float ox = (a % 3) * 0.5f * lay.width * s, oy = -(a / 3) * 0.5f * lay.height * s;
      if (current && current != tex) d.flushSprites(current, ortho, stats);
      for (const GlyphQuad& q : lay.quads) {
        const float x0 = ax - ox + q.min.x * s, x1 = ax - ox + q.max.x * s;
        const float y0 = ay - oy + q.min.y * s, y1 = ay - oy + q.max.y * s;
        d.quad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, q.uvMin, q.uvMax, o->color);
      }
    } else {
      switch (o->shape) {
        case OverlayShape::Solid: tex = d.white; break;
        case OverlayShape::Vignette: tex = d.vignette; break;
        case OverlayShape::Disc: tex = d.disc; break;
        case OverlayShape::Ring: tex = d.ring; break;
      }
      if (current && current != tex) d.flushSprites(current, ortho, stats);
      d.quad({r.x, r.y, 0}, {r.x + r.z, r.y, 0}, {r.x + r.z, r.y + r.w, 0}, {r.x, r.y + r.w, 0}, {0, 0}, {1, 1}, o->color);
    }
    current = tex;
  }
  d.flushSprites(current, ortho, stats);
  glDisable(GL_BLEND);
}

// Copies the frame out as packed RGBA, top row first, at the size given to beginFrame. An error
// still pending from earlier GL calls also makes it return false.
bool GLRenderer::readPixels(int& w, int& h, std::vector<uint8_t>& rgba) {
  w = d_->width;
  h = d_->height;
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows start at the bottom; images start at the top.
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows in pairs from both ends: with h = 5, rows 0 and 4, then 1 and 3, while the middle
  // one stays.
  for (int y = 0; y < h / 2; ++y) {
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (h - 1 - y) * row);
  }
  return glGetError() == GL_NO_ERROR;
}

}  // namespace eng
