#include "engine/render/GLRenderer.h"

#include <epoxy/gl.h>

#include <cstring>

#include "engine/assets/ImageData.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"

namespace Engine {
namespace {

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
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

GLRenderer::~GLRenderer() {
    for (auto& [key, t] : _textures) glDeleteTextures(1, &t.id);
    if (_white) glDeleteTextures(1, &_white);
    if (_colour) glDeleteTextures(1, &_colour);
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    for (auto& p : _programs)
        if (p.id) glDeleteProgram(p.id);
}

void GLRenderer::EnsureTarget(int width, int height) {
    if (_fbo && width == _targetWidth && height == _targetHeight) return;
    if (_colour) glDeleteTextures(1, &_colour);
    if (!_fbo) glGenFramebuffers(1, &_fbo);
    glGenTextures(1, &_colour);
    glBindTexture(GL_TEXTURE_2D, _colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colour, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GLRenderer: the offscreen framebuffer is not complete");
    _targetWidth = width;
    _targetHeight = height;
}

unsigned GLRenderer::TextureFor(const std::shared_ptr<const ImageData>& image, uint64_t version) {
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() < static_cast<size_t>(image->width) * image->height * 4)
        return _white;
    CachedTexture& t = _textures[image.get()];
    // The same address may come back for a new picture after the old one died: check identity.
    const bool same = !t.image.expired() && t.image.lock() == image;
    if (same && t.id && t.version == version) return t.id;
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.image = image;
    t.version = version;
    ++_stats.textureUploads;
    return t.id;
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

void GLRenderer::Render(const DrawList& list, int screenWidth, int screenHeight, Color clear) {
    _stats = {};
    EnsureTarget(screenWidth, screenHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    if (!list.Commands().empty()) {
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(Vertex)),
                     list.Vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                     list.Indices().data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);

        const Program* current = nullptr;
        for (const DrawCommand& cmd : list.Commands()) {
            if (cmd.indexCount == 0) continue;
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
            glBindTexture(GL_TEXTURE_2D, TextureFor(cmd.state.texture, cmd.state.textureVersion));
            if (cmd.state.clip.enabled) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(cmd.state.clip.x, cmd.state.clip.y, cmd.state.clip.w, cmd.state.clip.h);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
            ++_stats.drawCalls;
            _stats.triangles += static_cast<int>(cmd.indexCount / 3);
        }
        glDisable(GL_SCISSOR_TEST);
    }
    PruneTextures();
}

void GLRenderer::Present(int windowWidth, int windowHeight) {
    if (!_fbo || windowWidth <= 0 || windowHeight <= 0) return;
    const float scale = std::min(static_cast<float>(windowWidth) / _targetWidth,
                                 static_cast<float>(windowHeight) / _targetHeight);
    const int w = static_cast<int>(_targetWidth * scale + 0.5f), h = static_cast<int>(_targetHeight * scale + 0.5f);
    const int x = (windowWidth - w) / 2, y = (windowHeight - h) / 2;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    glBlitFramebuffer(0, 0, _targetWidth, _targetHeight, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLRenderer::ReadPixels(ImageData& out) {
    if (!_fbo) return false;
    out.width = _targetWidth;
    out.height = _targetHeight;
    out.rgba.assign(static_cast<size_t>(_targetWidth) * _targetHeight * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _targetWidth, _targetHeight, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL rows run bottom to top; pictures run top to bottom.
    const size_t row = static_cast<size_t>(_targetWidth) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < _targetHeight / 2; ++y) {
        uint8_t* a = out.rgba.data() + y * row;
        uint8_t* b = out.rgba.data() + (_targetHeight - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The frame is opaque to whoever looks at it.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace Engine
