#include "platform/ui/ImGuiLayer.h"

#include <SDL.h>
#include <imgui.h>

#include <cstring>

#include "platform/core/Log.h"

// The GL3 back end is compiled into Debian's libimgui.a.
bool ImGui_ImplOpenGL3_Init(const char* glsl_version);
void ImGui_ImplOpenGL3_Shutdown();
void ImGui_ImplOpenGL3_NewFrame();
void ImGui_ImplOpenGL3_RenderDrawData(ImDrawData* draw_data);

namespace eng {
namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Atlas sizes in pixels: small text and large titles each draw from the nearer size.
constexpr float kSmallPx = 22, kLargePx = 52;
// Latin, Latin-1, general punctuation, arrows, geometric shapes, and the full-width forms.
const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x2190,
                           0x21FF, 0x25A0, 0x25FF, 0xFF08, 0xFF0C, 0};
// DejaVu Sans has no full-width glyphs: they are drawn from the ASCII ones, centred in a wider cell.
struct FullWidth {
  ImWchar wide, ascii;
};
constexpr FullWidth kFullWidth[] = {{0xFF08, '('}, {0xFF09, ')'}, {0xFF0C, ','}};

struct GlyphBox {
  int w = 0, h = 0;
  float x0 = 0, y0 = 0, advance = 0;
};
}  // namespace

ImGuiLayer& ImGuiLayer::instance() {
  static ImGuiLayer l;
  return l;
}

bool ImGuiLayer::ensureContext() {
  if (ctx_) return true;
  IMGUI_CHECKVERSION();
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGui::SetCurrentContext(ctx);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImFontAtlas& atlas = *io.Fonts;

  ImFontConfig cfg;
  cfg.OversampleH = 1;  // one atlas pixel per screen pixel: the full-width copies below rely on it
  cfg.OversampleV = 1;
  cfg.PixelSnapH = true;
  auto addFonts = [&]() -> bool {
    small_ = atlas.AddFontFromFileTTF(kFontPath, kSmallPx, &cfg, kRanges);
    large_ = small_ ? atlas.AddFontFromFileTTF(kFontPath, kLargePx, &cfg, kRanges) : nullptr;
    return small_ && large_;
  };
  if (!addFonts()) {
    Log::error(std::string("UI font not found: ") + kFontPath +
               " (install fonts-dejavu-core); using the built-in font");
    atlas.Clear();
    small_ = large_ = atlas.AddFontDefault();
    atlas.Build();
    ctx_ = ctx;
    return true;
  }
  // Pass 1: measure the ASCII glyphs the full-width forms copy.
  atlas.Build();
  GlyphBox boxes[2][3];
  ImFont* fonts[2] = {small_, large_};
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 3; ++i)
      if (const ImFontGlyph* g = fonts[f]->FindGlyphNoFallback(kFullWidth[i].ascii)) {
        boxes[f][i] = {static_cast<int>(g->X1 - g->X0 + 0.5f), static_cast<int>(g->Y1 - g->Y0 + 0.5f), g->X0,
                       g->Y0, g->AdvanceX};
      }
  // Pass 2: rebuild with custom glyph cells of those sizes, then copy the pixels.
  atlas.Clear();
  addFonts();
  fonts[0] = small_;
  fonts[1] = large_;
  int rectIds[2][3];
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 3; ++i) {
      const GlyphBox& b = boxes[f][i];
      const float cell = fonts[f]->FontSize;  // full width: one em
      rectIds[f][i] = b.w > 0 ? atlas.AddCustomRectFontGlyph(fonts[f], kFullWidth[i].wide, b.w, b.h, cell,
                                                             ImVec2((cell - b.w) / 2, b.y0))
                              : -1;
    }
  atlas.Build();
  unsigned char* px = nullptr;
  int tw = 0, th = 0;
  atlas.GetTexDataAsAlpha8(&px, &tw, &th);
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < 3; ++i) {
      if (rectIds[f][i] < 0) continue;
      const ImFontGlyph* src = fonts[f]->FindGlyphNoFallback(kFullWidth[i].ascii);
      const ImFontAtlasCustomRect* dst = atlas.GetCustomRectByIndex(rectIds[f][i]);
      if (!src || !dst) continue;
      const int sx = static_cast<int>(src->U0 * tw + 0.5f), sy = static_cast<int>(src->V0 * th + 0.5f);
      for (int y = 0; y < dst->Height && sy + y < th; ++y)
        std::memcpy(px + (dst->Y + y) * tw + dst->X, px + (sy + y) * tw + sx,
                    std::min<int>(dst->Width, tw - sx));
    }
  ctx_ = ctx;
  return true;
}

ImFont* ImGuiLayer::font(float sizePx) const {
  return sizePx > (kSmallPx * 1.4f) ? large_ : small_;
}

void ImGuiLayer::newFrame(float width, float height, float dt) {
  if (!ensureContext()) return;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width > 1 ? width : 1, height > 1 ? height : 1);
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  if (inFrame_) ImGui::EndFrame();
  if (gl_) ImGui_ImplOpenGL3_NewFrame();
  if (!io.Fonts->TexID) {
    // Without GL the atlas texture is never uploaded; a non-null id keeps the draw lists valid.
    unsigned char* px;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
  }
  ImGui::NewFrame();
  inFrame_ = true;
}

ImDrawList* ImGuiLayer::drawList() {
  return inFrame_ ? ImGui::GetBackgroundDrawList() : nullptr;
}

ImDrawData* ImGuiLayer::endFrame() {
  if (!inFrame_) return nullptr;
  ImGui::Render();
  inFrame_ = false;
  return ImGui::GetDrawData();
}

bool ImGuiLayer::initGL() {
  if (gl_) return true;
  if (!ensureContext()) return false;
  ImGui::GetIO().Fonts->SetTexID(nullptr);  // the back end uploads the atlas and sets the real id
  // The shaders' dialect follows the context: desktop core or OpenGL ES.
  int profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  gl_ = ImGui_ImplOpenGL3_Init(profile == SDL_GL_CONTEXT_PROFILE_ES ? "#version 300 es" : "#version 330 core");
  if (!gl_) Log::error("UI: the OpenGL 3 back end could not start; the UI is not drawn");
  return gl_;
}

void ImGuiLayer::renderGL() {
  if (!gl_) return;
  if (ImDrawData* d = ImGui::GetDrawData(); d && d->Valid) ImGui_ImplOpenGL3_RenderDrawData(d);
}

void ImGuiLayer::shutdown() {
  if (!ctx_) return;
  if (inFrame_) ImGui::EndFrame();
  inFrame_ = false;
  if (gl_) ImGui_ImplOpenGL3_Shutdown();
  gl_ = false;
  ImGui::DestroyContext(static_cast<ImGuiContext*>(ctx_));
  ctx_ = nullptr;
  small_ = large_ = nullptr;
}

}  // namespace eng
