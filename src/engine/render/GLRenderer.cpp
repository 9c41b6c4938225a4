#include "engine/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/ImageData.h"
#include "engine/core/Log.h"
#include "engine/render/ColourTarget.h"
#include "engine/render/Material.h"
#include "engine/render/text/GlyphAtlas.h"

namespace Engine {
namespace {

// The attributes of a Vertex, for the vertex array and buffer bound now.
void VertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
}

// Smooth filtering, edges clamped: how every texture of the frame is sampled.
void SetSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_px;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_px = a_pos;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kDefaultFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_px;
uniform sampler2D u_tex;
out vec4 o_color;
void main() { o_color = texture(u_tex, v_uv) * v_color; }
)";

const char* kGreyFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_px;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
    vec4 c = texture(u_tex, v_uv) * v_color;
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o_color = vec4(vec3(l), c.a);
}
)";

// The picture is drawn only outside the circle: inside it is clear, so what lies under shows.
const char* kCircleFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_px;
uniform sampler2D u_tex;
uniform float u_canvasScale;
uniform vec2 u_canvasOrigin;
uniform vec4 u_center;
uniform float u_radius;
out vec4 o_color;
void main() {
    vec4 c = texture(u_tex, v_uv) * v_color;
    vec2 p = (v_px - u_canvasOrigin) / u_canvasScale;
    float d = distance(p, u_center.xy);
    float edge = 2.0;
    c.a *= smoothstep(u_radius - edge, u_radius + edge, d);
    o_color = c;
}
)";

unsigned Compile(unsigned kind, const char* source, std::string* error) {
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<GLRenderer> GLRenderer::Create(std::string* error) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    if (!r->Init(error)) return nullptr;
    return r;
}

bool GLRenderer::Init(std::string* error) {
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is needed, the context has " + std::to_string(epoxy_gl_version() / 10) + "." +
                            std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    const char* fragments[3] = {kDefaultFragment, kGreyFragment, kCircleFragment};
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    for (int i = 0; i < 3; ++i) {
        const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragments[i], error);
        if (!fs) return false;
        Program& p = _programs[i];
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
        glDeleteShader(fs);
        int ok = 0;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
            if (error) *error = std::string("shader program does not link: ") + log;
            return false;
        }
        p.screen = glGetUniformLocation(p.id, "u_screen");
        p.tex = glGetUniformLocation(p.id, "u_tex");
        p.canvasScale = glGetUniformLocation(p.id, "u_canvasScale");
        p.canvasOrigin = glGetUniformLocation(p.id, "u_canvasOrigin");
        p.center = glGetUniformLocation(p.id, "u_center");
        p.radius = glGetUniformLocation(p.id, "u_radius");
    }
    glDeleteShader(vs);

    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    VertexLayout();

    const uint8_t white[4] = {255, 255, 255, 255}, none[4] = {0, 0, 0, 0};
    for (auto [id, pixel] : {std::pair{&_white, white}, std::pair{&_none, none}}) {
        glGenTextures(1, id);
        glBindTexture(GL_TEXTURE_2D, *id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return true;
}

GLRenderer::~GLRenderer() {
    DropBackdrop();
    for (auto& [key, t] : _textures) glDeleteTextures(1, &t.id);
    if (_white) glDeleteTextures(1, &_white);
    if (_none) glDeleteTextures(1, &_none);
    DeleteTarget(_offscreen);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    for (auto& p : _programs)
        if (p.id) glDeleteProgram(p.id);
}

Letterbox Letterbox::Fit(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
    const float scale = std::min(static_cast<float>(windowWidth) / screenWidth,
                                 static_cast<float>(windowHeight) / screenHeight);
    const int w = std::max(1, static_cast<int>(screenWidth * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(screenHeight * scale + 0.5f));
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

namespace {

// A rectangle of screen pixels as window pixels: every window pixel whose centre lies in it.
PixelRect ToWindow(const PixelRect& r, int screenWidth, int screenHeight, const Letterbox& box) {
    const double sx = static_cast<double>(box.w) / screenWidth, sy = static_cast<double>(box.h) / screenHeight;
    const int x0 = box.x + static_cast<int>(std::floor(r.x * sx)), y0 = box.y + static_cast<int>(std::floor(r.y * sy));
    const int x1 = box.x + static_cast<int>(std::ceil((r.x + r.w) * sx));
    const int y1 = box.y + static_cast<int>(std::ceil((r.y + r.h) * sy));
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void GLRenderer::EnsureTarget(Target& t, int width, int height) {
    if (t.fbo && width == t.width && height == t.height) return;
    AllocateColourTarget(t.fbo, t.colour, width, height, true, "GLRenderer: the offscreen target");
    t.width = width;
    t.height = height;
}

void GLRenderer::DeleteTarget(Target& t) {
    if (t.colour) glDeleteTextures(1, &t.colour);
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    t = {};
}

unsigned GLRenderer::TextureId(const ImageData* image) const {
    if (!image) return _white;
    auto it = _textures.find(image);
    if (it != _textures.end() && it->second.id) return it->second.id;
    // A page found damaged when it was first drawn shows nothing rather than white boxes.
    return image->UnpackError().empty() ? _white : _none;
}

unsigned GLRenderer::Upload(const std::shared_ptr<const ImageData>& image, uint64_t version) {
    if (!image || image->width <= 0 || image->height <= 0) return _white;
    CachedTexture& t = _textures[image.get()];
    // The same address may come back for a new picture after the old one died: check identity.
    const bool same = t.id && !t.image.expired() && t.image.lock() == image;
    if (same && t.version == version) return t.id;
    const GlyphAtlas* atlas = GlyphAtlas::Find(image.get());
    if (!atlas && !same && (image->IsPacked() || !image->UnpackError().empty())) {
        // A page kept compressed since loading is unpacked on its first draw.
        const bool reported = !image->UnpackError().empty();
        std::string why;
        if (!image->Unpack(&why)) {
            if (!reported)
                Log::Error("Render: the page \"" + image->source + "\" cannot be drawn: " + why +
                           "; its sprites stay empty");
            _textures.erase(image.get());
            return _none;
        }
    }
    const bool hasPixels = atlas ? atlas->Coverage().size() >= static_cast<size_t>(image->width) * image->height
                                 : image->rgba.size() >= static_cast<size_t>(image->width) * image->height * 4;
    if (!hasPixels) {
        // Dropped after an earlier upload (or never there): what is on the GPU is all there is.
        if (!same) {
            if (t.id) glDeleteTextures(1, &t.id);
            _textures.erase(image.get());
            return _white;
        }
        return t.id;
    }
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    AtlasRegion changed;
    if (atlas) {
        // Glyphs are coverage alone, one byte a pixel, read by the shaders as white with that alpha.
        const bool grow = !(same && t.atlasGeneration == atlas->Generation() && t.width == image->width &&
                            t.height == image->height && atlas->ChangedSince(t.atlasVersion, &changed));
        if (grow) changed = {0, 0, image->width, image->height};
        if (changed.width > 0 && changed.height > 0) {
            const uint8_t* coverage = atlas->Coverage().data();
            if (grow) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, image->width, image->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                             coverage);
                const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
                glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
                SetSampling();
            } else {
                // New glyphs in an atlas of the same size: only the box round them.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, image->width);
                glTexSubImage2D(GL_TEXTURE_2D, 0, changed.x, changed.y, changed.width, changed.height, GL_RED,
                                GL_UNSIGNED_BYTE, coverage + static_cast<size_t>(changed.y) * image->width + changed.x);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            }
            ++_stats.textureUploads;
        }
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->rgba.data());
        const GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        SetSampling();
        ++_stats.textureUploads;
    }
    t.image = image;
    t.version = version;
    t.width = image->width;
    t.height = image->height;
    if (atlas) {
        t.atlasVersion = atlas->Version();
        t.atlasGeneration = atlas->Generation();
    } else if (_releasePixels && version == 0) {
        // A picture that never changes lives on in the GPU's copy. The picture was made to be
        // changed by whoever held it first; nobody reads its pixels after the upload.
        auto& pixels = const_cast<ImageData&>(*image).rgba;
        std::vector<uint8_t>().swap(pixels);
    }
    return t.id;
}

void GLRenderer::PrepareTextures(const DrawList& list) {
    // Each picture goes up at most once a frame, as the newest version the list asks for: a label
    // laid out earlier in the frame may still name the glyph atlas as it was before a later one
    // added glyphs, and every glyph it uses is still where it was.
    _frameTextures.clear();
    for (const DrawCommand& cmd : list.Commands()) {
        if (!cmd.state.texture || cmd.indexCount == 0) continue;
        auto it = std::find_if(_frameTextures.begin(), _frameTextures.end(),
                               [&](const auto& e) { return e.first == cmd.state.texture; });
        if (it == _frameTextures.end())
            _frameTextures.emplace_back(cmd.state.texture, cmd.state.textureVersion);
        else
            it->second = std::max(it->second, cmd.state.textureVersion);
    }
    for (const auto& [image, version] : _frameTextures) Upload(image, version);
}

void GLRenderer::PruneTextures() {
    if (++_framesSincePrune < 120) return;
    _framesSincePrune = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void GLRenderer::DrawRects(const DrawList& list, int screenWidth, int screenHeight, Color clear, const Letterbox& box,
                           const std::vector<PixelRect>& rects, const std::vector<PixelRect>* commandBounds,
                           const Pass& pass) {
    const bool backdrop = pass.backdrop && _backdrop.texture;
    const uint32_t from = backdrop ? std::max(pass.from, _backdrop.endIndex) : pass.from;
    glViewport(box.x, box.y, box.w, box.h);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    const bool any = !list.Commands().empty();
    if (any) {
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(Vertex)),
                     list.Vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                     list.Indices().data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
    }
    for (const PixelRect& rect : rects) {
        const PixelRect area = ToWindow(rect, screenWidth, screenHeight, box);
        if (area.Empty()) continue;
        glScissor(area.x, area.y, area.w, area.h);
        if (backdrop) {
            DrawBackdrop(box, area);
        } else if (pass.clear) {
            glClearColor(clear.r, clear.g, clear.b, clear.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (!any) continue;
        const Program* current = nullptr;
        bool blending = true;
        const auto& commands = list.Commands();
        for (size_t i = 0; i < commands.size(); ++i) {
            const DrawCommand& cmd = commands[i];
            const uint32_t first = std::max(cmd.firstIndex, from);
            const uint32_t end = std::min(cmd.firstIndex + cmd.indexCount, pass.to);
            if (end <= first) continue;
            if (commandBounds && i < commandBounds->size() && !(*commandBounds)[i].Overlaps(rect)) continue;
            PixelRect scissor = area;
            if (cmd.state.clip.enabled) {
                const PixelRect clip{cmd.state.clip.x, cmd.state.clip.y, cmd.state.clip.w, cmd.state.clip.h};
                scissor = Intersect(area, ToWindow(clip, screenWidth, screenHeight, box));
                if (scissor.Empty()) continue;
            }
            const Material* m = cmd.state.material ? cmd.state.material : Material::Default().get();
            const Program& p = _programs[static_cast<int>(m->Shader())];
            if (&p != current) {
                glUseProgram(p.id);
                glUniform2f(p.screen, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
                glUniform1i(p.tex, 0);
                current = &p;
            }
            if (m->Shader() == ShaderKind::Circle) {
                const Vec4 c = m->GetVector("_Center");
                glUniform4f(p.center, c.x, c.y, c.z, c.w);
                glUniform1f(p.radius, m->GetFloat("_Slider"));
                glUniform1f(p.canvasScale, cmd.state.canvasScale);
                glUniform2f(p.canvasOrigin, cmd.state.canvasOrigin.x, cmd.state.canvasOrigin.y);
            }
            // An opaque run covers what is under it: blending would give the same pixels, slower.
            const bool blend = !cmd.state.opaque || m->Shader() == ShaderKind::Circle;
            if (blend != blending) {
                if (blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
                blending = blend;
            }
            if (!blend) ++_stats.unblendedDrawCalls;
            glBindTexture(GL_TEXTURE_2D, TextureId(cmd.state.texture.get()));
            glScissor(scissor.x, scissor.y, scissor.w, scissor.h);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - first), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
            ++_stats.drawCalls;
            _stats.triangles += static_cast<int>((end - first) / 3);
        }
        if (!blending) glEnable(GL_BLEND);
    }
    glDisable(GL_SCISSOR_TEST);
}

void GLRenderer::Render(const DrawList& list, int screenWidth, int screenHeight, Color clear) {
    _stats = {};
    EnsureTarget(_offscreen, screenWidth, screenHeight);
    PrepareTextures(list);
    glBindFramebuffer(GL_FRAMEBUFFER, _offscreen.fbo);
    DrawRects(list, screenWidth, screenHeight, clear, {0, 0, screenWidth, screenHeight},
              {PixelRect{0, 0, screenWidth, screenHeight}}, nullptr, Pass{});
    // Left bound: whatever draws over the frame (the debug console) draws into it too.
    _offscreenCurrent = true;
    _lastList = nullptr;
    PruneTextures();
}

void GLRenderer::Present(int windowWidth, int windowHeight) {
    if (!_offscreen.fbo || windowWidth <= 0 || windowHeight <= 0) return;
    const Letterbox box = Letterbox::Fit(_offscreen.width, _offscreen.height, windowWidth, windowHeight);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _windowFbo);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _offscreen.fbo);
    glBlitFramebuffer(0, 0, _offscreen.width, _offscreen.height, box.x, box.y, box.x + box.w, box.y + box.h,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window now shows something the damage of the window frames does not know about.
    _damage.Invalidate();
}

bool GLRenderer::BuildBackdrop(const DrawList& list, size_t draws, uint64_t key, const Letterbox& box,
                               int windowWidth, int windowHeight) {
    const int w = box.w, h = box.h;
    const PixelRect inside = Intersect({box.x, box.y, w, h}, {0, 0, windowWidth, windowHeight});
    if (w <= 1 || h <= 0 || !(inside == PixelRect{box.x, box.y, w, h})) return false;
    // Read once, in bands of rows, so that no copy of the whole window is ever made: where, in
    // each band, a column differs from the one left of it in any row, then the first column of
    // each run of equal ones, whose pixels the band keeps. A band keeps its own columns: the
    // corners and the board's top edge need many, the long sides between them few.
    constexpr int kBand = Backdrop::kBand;
    const int bands = (h + kBand - 1) / kBand;
    std::vector<uint8_t> band(static_cast<size_t>(w) * kBand * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(_windowFbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    // The window's alpha is not shown (and a window may have none): colours alone count.
    auto rgb = [](const uint8_t* p) { return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16; };
    std::vector<std::vector<int>> first(static_cast<size_t>(bands));  // each band's runs' first columns
    // Each band's runs' colours, row by row (from the bottom, as GL reads rows), opaque.
    std::vector<std::vector<uint8_t>> colours(static_cast<size_t>(bands));
    std::vector<uint8_t> starts(static_cast<size_t>(w));
    size_t texels = 0, pieces = 0;
    const size_t most = static_cast<size_t>(w) * h / 4;
    for (int b = 0; b < bands; ++b) {
        const int y0 = b * kBand, rows = std::min(kBand, h - y0);
        glReadPixels(box.x, box.y + y0, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
        std::fill(starts.begin(), starts.end(), 0);
        starts[0] = 1;
        for (int r = 0; r < rows; ++r) {
            const uint8_t* row = band.data() + static_cast<size_t>(r) * w * 4;
            for (int x = 1; x < w; ++x)
                if (!starts[x] && rgb(row + x * 4) != rgb(row + (x - 1) * 4)) starts[x] = 1;
        }
        for (int x = 0; x < w; ++x)
            if (starts[x]) first[b].push_back(x);
        pieces += first[b].size();
        texels += first[b].size() * rows;
        if (texels > most) {
            Log::Debug("Render: no backdrop: the distinct columns of the backgrounds would take more than a quarter "
                       "of the " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
            return false;
        }
        colours[b].resize(first[b].size() * rows * 4);
        uint8_t* to = colours[b].data();
        for (int r = 0; r < rows; ++r) {
            const uint8_t* row = band.data() + static_cast<size_t>(r) * w * 4;
            for (const int x : first[b]) {
                std::memcpy(to, row + x * 4, 3);
                to[3] = 255;
                to += 4;
            }
        }
    }
    // The bands' columns side by side in shelves of kBand texel rows.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    size_t widest = 0;
    for (const auto& f : first) widest = std::max(widest, f.size());
    const int texWidth = static_cast<int>(std::min<size_t>(std::min<GLint>(maxSize, 4096), pieces));
    if (widest > static_cast<size_t>(texWidth)) return false;
    std::vector<int> offset(static_cast<size_t>(bands)), shelf(static_cast<size_t>(bands));
    int at = 0, shelves = 1;
    for (int b = 0; b < bands; ++b) {
        const int n = static_cast<int>(first[b].size());
        if (at + n > texWidth) at = 0, ++shelves;
        offset[b] = at;
        shelf[b] = shelves - 1;
        at += n;
    }
    const int texHeight = shelves * kBand;
    if (texHeight > maxSize) return false;

    // Texel (offset + k, shelf row r) is run k's colour in the band's row r, counted from the
    // bottom as GL reads rows.
    Backdrop& bd = _backdrop;
    glGenTextures(1, &bd.texture);
    glBindTexture(GL_TEXTURE_2D, bd.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texWidth, texHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int b = 0; b < bands; ++b) {
        const int rows = std::min(kBand, h - b * kBand);
        glTexSubImage2D(GL_TEXTURE_2D, 0, offset[b], shelf[b] * kBand, static_cast<int>(first[b].size()), rows,
                        GL_RGBA, GL_UNSIGNED_BYTE, colours[b].data());
    }

    // One quad a run of a band, in box pixels (DrawRects' viewport is the box): its columns all
    // sample the centre of the run's texel column, each row its own texel row. The quads go band
    // by band, so that a rectangle draws only the bands it crosses.
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    bd.bandFirstIndex.assign(1, 0);
    for (int b = 0; b < bands; ++b) {
        const int y0 = b * kBand, rows = std::min(kBand, h - y0);
        const int n = static_cast<int>(first[b].size());
        const float v0 = static_cast<float>(shelf[b] * kBand) / static_cast<float>(texHeight);
        const float v1 = static_cast<float>(shelf[b] * kBand + rows) / static_cast<float>(texHeight);
        const float py0 = static_cast<float>(y0), py1 = static_cast<float>(y0 + rows);
        for (int k = 0; k < n; ++k) {
            const float x0 = static_cast<float>(first[b][k]);
            const float x1 = static_cast<float>(k + 1 < n ? first[b][k + 1] : w);
            const float u = (static_cast<float>(offset[b] + k) + 0.5f) / static_cast<float>(texWidth);
            const auto base = static_cast<uint32_t>(vertices.size());
            vertices.push_back({x0, py0, u, v0});
            vertices.push_back({x0, py1, u, v1});
            vertices.push_back({x1, py1, u, v1});
            vertices.push_back({x1, py0, u, v0});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
        }
        bd.bandFirstIndex.push_back(static_cast<uint32_t>(indices.size()));
    }
    glGenVertexArrays(1, &bd.vao);
    glBindVertexArray(bd.vao);
    glGenBuffers(1, &bd.vbo);
    glGenBuffers(1, &bd.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, bd.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bd.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    VertexLayout();
    glBindVertexArray(_vao);
    bd.draws = draws;
    bd.endIndex = list.DrawEnd(draws - 1);
    bd.key = key;
    bd.pieces = pieces;
    bd.bytes = static_cast<size_t>(texWidth) * texHeight * 4;
    bd.boxY = box.y;
    bd.held = BackdropRun::Textures(list, draws);
    Log::Debug("Render: backdrop of " + std::to_string(draws) + " draws, " + std::to_string(pieces) +
               " columns in " + std::to_string(bands) + " bands of the " + std::to_string(w) + " x " +
               std::to_string(h) + " box (" + std::to_string(texWidth) + " x " + std::to_string(texHeight) +
               " texels, " + std::to_string(bd.bytes / 1024) + " KB)");
    return true;
}

void GLRenderer::DrawBackdrop(const Letterbox& box, const PixelRect& area) {
    const Backdrop& bd = _backdrop;
    // The bands the rectangle (window pixels) crosses.
    const int bands = static_cast<int>(bd.bandFirstIndex.size()) - 1;
    const int from = std::clamp((area.y - bd.boxY) / Backdrop::kBand, 0, bands);
    const int to = std::clamp((area.y + area.h - bd.boxY + Backdrop::kBand - 1) / Backdrop::kBand, from, bands);
    const uint32_t first = bd.bandFirstIndex[from], count = bd.bandFirstIndex[to] - first;
    if (count == 0) return;
    const Program& p = _programs[static_cast<int>(ShaderKind::Default)];
    glUseProgram(p.id);
    glUniform2f(p.screen, static_cast<float>(box.w), static_cast<float>(box.h));
    glUniform1i(p.tex, 0);
    glBindTexture(GL_TEXTURE_2D, bd.texture);
    glBindVertexArray(bd.vao);
    // Opaque, and in place of everything under it.
    glDisable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    glEnable(GL_BLEND);
    glBindVertexArray(_vao);
    ++_stats.drawCalls;
    ++_stats.backdropDrawCalls;
    _stats.triangles += static_cast<int>(count / 3);
}

void GLRenderer::DropBackdrop() {
    Backdrop& b = _backdrop;
    if (!b.texture) return;
    glDeleteTextures(1, &b.texture);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
    glDeleteVertexArrays(1, &b.vao);
    Log::Debug("Render: backdrop of " + std::to_string(b.draws) + " draws dropped");
    b = {};
}

const std::vector<PixelRect>& GLRenderer::RenderToWindow(const DrawList& list, int screenWidth, int screenHeight,
                                                         Color clear, int windowWidth, int windowHeight,
                                                         int backBufferAge) {
    _stats = {};
    _windowRects.clear();
    _windowFull = false;
    _lastList = &list;
    _lastWidth = screenWidth;
    _lastHeight = screenHeight;
    _lastClear = clear;
    _offscreenCurrent = false;
    if (windowWidth <= 0 || windowHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return _windowRects;
    // Another window size shows every pixel somewhere else.
    const Letterbox box = Letterbox::Fit(screenWidth, screenHeight, windowWidth, windowHeight);
    if (box.x != _windowBox.x || box.y != _windowBox.y || box.w != _windowBox.w || box.h != _windowBox.h ||
        windowWidth != _windowWidth || windowHeight != _windowHeight)
        _damage.Invalidate();
    _windowBox = box;
    _windowWidth = windowWidth;
    _windowHeight = windowHeight;

    PrepareTextures(list);
    // The backdrop stands while the draws it stands for are as they were, in the same place.
    const uint64_t place = (static_cast<uint64_t>(box.x) << 48) ^ (static_cast<uint64_t>(box.y) << 32) ^
                           (static_cast<uint64_t>(box.w) << 16) ^ static_cast<uint64_t>(box.h) ^
                           (static_cast<uint64_t>(windowWidth) << 40) ^ (static_cast<uint64_t>(windowHeight) << 24);
    _backdropRun.Update(list, screenWidth, screenHeight, clear, place);
    if (_backdrop.texture &&
        !(_backdropRun.Leading() >= _backdrop.draws && _backdropRun.Key(_backdrop.draws) == _backdrop.key))
        DropBackdrop();
    const size_t steady = _backdropRun.Steady();
    const bool build = steady > _backdrop.draws && _backdropRun.Key(steady) != _backdropRefused;
    // Nothing changed: the window already shows this frame and the back buffer is not swapped.
    if (!_damage.Update(list, screenWidth, screenHeight, clear)) {
        PruneTextures();
        return _windowRects;
    }
    std::vector<PixelRect> rects = _damage.DamageForAge(backBufferAge);
    if (rects.empty()) {
        PruneTextures();
        return _windowRects;
    }
    _windowFull = rects.size() == 1 && rects.front() == PixelRect{0, 0, screenWidth, screenHeight};
    glBindFramebuffer(GL_FRAMEBUFFER, _windowFbo);
    if (_windowFull) {
        // The bars round the letterbox too.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, windowWidth, windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        _windowRects.push_back({0, 0, windowWidth, windowHeight});
    } else {
        for (const PixelRect& r : rects) {
            const PixelRect w = Intersect(ToWindow(r, screenWidth, screenHeight, box), {0, 0, windowWidth, windowHeight});
            if (!w.Empty()) _windowRects.push_back(w);
        }
    }
    if (build) {
        // A new backdrop is read from the window's box: the clear and the run alone drawn over all
        // of it, read back, then the rest of the frame over them. Outside what changed the box
        // then shows what it showed, so only what changed need be shown.
        DropBackdrop();
        const uint32_t end = list.DrawEnd(steady - 1);
        const std::vector<PixelRect> whole{PixelRect{0, 0, screenWidth, screenHeight}};
        DrawRects(list, screenWidth, screenHeight, clear, box, whole, nullptr, {0, end, true, false});
        if (!BuildBackdrop(list, steady, _backdropRun.Key(steady), box, windowWidth, windowHeight))
            _backdropRefused = _backdropRun.Key(steady);
        glBindFramebuffer(GL_FRAMEBUFFER, _windowFbo);
        DrawRects(list, screenWidth, screenHeight, clear, box, whole, &_damage.CommandBounds(),
                  {end, UINT32_MAX, false, false});
    } else {
        DrawRects(list, screenWidth, screenHeight, clear, box, rects, &_damage.CommandBounds(),
                  {0, UINT32_MAX, true, true});
    }
    PruneTextures();
    return _windowRects;
}

void GLRenderer::ReadFramebuffer(int width, int height, ImageData& out) {
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL rows run bottom to top; pictures run top to bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = out.rgba.data() + y * row;
        uint8_t* b = out.rgba.data() + (height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The frame is opaque to whoever looks at it.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
}

bool GLRenderer::ReadPixels(ImageData& out) {
    if (!_offscreenCurrent) {
        if (!_lastList) return false;
        // The window frame, drawn again whole at the screen's size.
        EnsureTarget(_offscreen, _lastWidth, _lastHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, _offscreen.fbo);
        DrawRects(*_lastList, _lastWidth, _lastHeight, _lastClear, {0, 0, _lastWidth, _lastHeight},
                  {PixelRect{0, 0, _lastWidth, _lastHeight}}, nullptr, Pass{});
    }
    if (!_offscreen.fbo) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, _offscreen.fbo);
    ReadFramebuffer(_offscreen.width, _offscreen.height, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool GLRenderer::ReadWindowPixels(int windowWidth, int windowHeight, ImageData& out) {
    if (windowWidth <= 0 || windowHeight <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, _windowFbo);
    glReadBuffer(_windowFbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    ReadFramebuffer(windowWidth, windowHeight, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool GLRenderer::RedrawWindowWhole(int windowWidth, int windowHeight, ImageData& out) {
    if (!_lastList || windowWidth <= 0 || windowHeight <= 0) return false;
    // Into the back buffer itself: another target of another pixel format may round blends
    // differently.
    glBindFramebuffer(GL_FRAMEBUFFER, _windowFbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const Letterbox box = Letterbox::Fit(_lastWidth, _lastHeight, windowWidth, windowHeight);
    // With the backdrop the frames were drawn over, when there is one: the software driver picks
    // its rasterizer by what a tile holds, so the same draws over the backdrop and over the plain
    // backgrounds can round a ball's edge differently. That the backdrop itself equals the plain
    // backgrounds is a test of its own.
    Pass whole;
    whole.backdrop = true;
    DrawRects(*_lastList, _lastWidth, _lastHeight, _lastClear, box, {PixelRect{0, 0, _lastWidth, _lastHeight}},
              nullptr, whole);
    glReadBuffer(_windowFbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    ReadFramebuffer(windowWidth, windowHeight, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

}  // namespace Engine
