/*
 * Collects quads and triangles in CPU arrays and sends them to OpenGL ES as one indexed draw for
 * as long as texture and blend stay the same. Draw calls transform their vertices at once and
 * append them; flush uploads and draws what has gathered. Anything that changes the target, the
 * projection or a queued texture must flush first, or waiting geometry would be drawn under the
 * new state. A stack of targets sits above the screen, and bindTarget sets up the GL state that
 * flush relies on. One renderer may exist at a time, and a generation counter tells other objects
 * when their GL names have died.
 */
#include "engine/render/renderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"

namespace engine {

namespace {

// Set at the end of a successful setUp and cleared by the destructor; both factories refuse to run
// while it is set.
Renderer* g_current = nullptr;
// Goes up when a renderer is set up and again when it is destroyed: 1 for the first, 2 after it
// has gone, 3 for the next. A name stored with generation 1 therefore never matches a later
// context.
uint64_t g_generation = 0;

// Indices are 16-bit, so one batch holds at most this many vertices.
constexpr std::size_t kMaxBatchVertices = 65535;

// u_proj holds the scale in xy and the offset in zw, which is enough for a flat projection without
// a matrix.
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// Textured, tinted, with alpha: texture * colour. Plain colour draws use a
// white texel, so one program serves every batch.
const char* kFragmentShader = R"(
precision mediump float;
varying vec2 v_uv;
varying vec4 v_color;
uniform sampler2D u_tex;
void main() {
    gl_FragColor = texture2D(u_tex, v_uv) * v_color;
}
)";

GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        // The buffer starts zeroed and its last byte is kept out of reach, so the text ends
        // properly even when the log is cut short.
        glGetShaderInfoLog(s, sizeof info - 1, nullptr, info);
        log("renderer: shader does not compile: %s", info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Matches whole words in a space-separated list. A plain substring search would also accept a
// longer extension name that merely starts with the wanted one, so both neighbours of each hit are
// checked. A null list holds nothing.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

}  // namespace

// GL and EGL handles, kept here so that the header needs no GL types. Display and context are
// filled in only by createHeadless; otherwise the context belongs to the caller and is not
// destroyed here.
struct Renderer::Gl {
    bool headless = false;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint program = 0, vbo = 0, ibo = 0, white = 0;
    GLint aPos = -1, aUv = -1, aColor = -1, uProj = -1, uTex = -1;
    GLuint screenFbo = 0, screenTex = 0;  // headless only
};

// Makes the vertex colour fit the texture's alpha form. With premultiplied pixels the tint must be
// scaled by opacity too, or a fading sprite would stay too bright: 200 at opacity 128 gives (25600
// + 127) / 255 = 100. Otherwise the blend applies the alpha and the tint passes through.
Color4B vertexColor(Color3B tint, uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return {tint.r, tint.g, tint.b, opacity};
    auto mul = [opacity](uint8_t c) { return uint8_t((unsigned(c) * opacity + 127) / 255); };
    return {mul(tint.r), mul(tint.g), mul(tint.b), opacity};
}

Renderer* Renderer::current() { return g_current; }
uint64_t Renderer::contextGeneration() { return g_generation; }

Renderer::Renderer() : gl_(std::make_unique<Gl>()) {
    // Room for 1024 quads at 4 vertices and 6 indices each before the arrays have to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    targets_.reserve(8);
}

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height) {
    if (g_current) {
        log("%s", "renderer: a renderer already exists; not making a second one");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        log("renderer: bad headless size %d x %d", width, height);
        return nullptr;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        log("%s", "renderer: no EGL platform display support; no headless context");
        return nullptr;
    }
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
        log("renderer: no surfaceless EGL display (error 0x%x); no headless context", eglGetError());
        return nullptr;
    }
    const char* ext = eglQueryString(dpy, EGL_EXTENSIONS);
    // The context is made current below with no surface at all, which EGL permits only with this
    // extension.
    if (!hasExtension(ext, "EGL_KHR_surfaceless_context")) {
        log("%s", "renderer: EGL lacks surfaceless contexts; no headless context");
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    EGLConfig config = EGL_NO_CONFIG_KHR;
    // With either extension the context can be made without a config, so the NO_CONFIG value
    // stays. Otherwise one that can render GLES2 has to be chosen.
    if (!hasExtension(ext, "EGL_KHR_no_config_context") && !hasExtension(ext, "EGL_MESA_configless_context")) {
        const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
        EGLint n = 0;
        if (!eglChooseConfig(dpy, want, &config, 1, &n) || n < 1) {
            log("%s", "renderer: no EGL config for GLES2; no headless context");
            return nullptr;
        }
    }
    const EGLint attrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, attrs);
    if (ctx == EGL_NO_CONTEXT) {
        log("renderer: cannot create a GLES2 context (error 0x%x)", eglGetError());
        return nullptr;
    }
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        log("renderer: cannot make the GLES2 context current (error 0x%x)", eglGetError());
        eglDestroyContext(dpy, ctx);
        return nullptr;
    }
    // From here the renderer owns the context, so an early return destroys it through the
    // destructor.
    std::unique_ptr<Renderer> r(new Renderer());
    r->gl_->headless = true;
    r->gl_->display = dpy;
    r->gl_->context = ctx;
    r->fbWidth_ = width;
    r->fbHeight_ = height;
    if (!r->setUp()) return nullptr;

    // The off-screen "window": a texture-backed framebuffer object.
    Gl& g = *r->gl_;
    glGenTextures(1, &g.screenTex);
    glBindTexture(GL_TEXTURE_2D, g.screenTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &g.screenFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.screenFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.screenTex, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log("%s", "renderer: the off-screen framebuffer is incomplete");
        return nullptr;
    }
    // setUp leaves program, buffers and attributes unbound for drawing; bindTarget does that and
    // also sets the viewport.
    r->bindTarget(r->screenTarget());
    r->clearTarget({0, 0, 0, 1});
    return r;
}

// Wraps a context that the caller has already made current and goes on owning. Sizes below 1
// become 1 instead of failing, so the viewport is never empty; setFramebufferSize can give the
// real size later.
std::unique_ptr<Renderer> Renderer::createForCurrentContext(int width, int height) {
    if (g_current) {
        log("%s", "renderer: a renderer already exists; not making a second one");
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    r->fbWidth_ = width > 0 ? width : 1;
    r->fbHeight_ = height > 0 ? height : 1;
    if (!r->setUp()) return nullptr;
    r->bindTarget(r->screenTarget());
    return r;
}

bool Renderer::setUp() {
    Gl& g = *gl_;
    // A null version string means no context is current, and nothing below would work.
    if (!glGetString(GL_VERSION)) {
        log("%s", "renderer: no current GL context");
        return false;
    }
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    g.program = glCreateProgram();
    glAttachShader(g.program, vs);
    glAttachShader(g.program, fs);
    // Locations take effect only at link time, so they are bound before glLinkProgram. The fixed
    // numbers are stored in aPos, aUv and aColor below.
    glBindAttribLocation(g.program, 0, "a_pos");
    glBindAttribLocation(g.program, 1, "a_uv");
    glBindAttribLocation(g.program, 2, "a_color");
    glLinkProgram(g.program);
    // The linked program keeps what it needs; the shaders go away once nothing uses them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(g.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("%s", "renderer: shader program does not link");
        return false;
    }
    g.aPos = 0;
    g.aUv = 1;
    g.aColor = 2;
    g.uProj = glGetUniformLocation(g.program, "u_proj");
    g.uTex = glGetUniformLocation(g.program, "u_tex");
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);

    // Reached only when everything above succeeded. The destructor compares g_current with this to
    // tell a finished renderer from a failed one, so it must not be set earlier.
    ++g_generation;
    g_current = this;
    return true;
}

Renderer::~Renderer() {
    if (g_current != this) {
        // Set-up failed half way: release what was made in the context.
        if (gl_->headless && gl_->context != EGL_NO_CONTEXT) {
            eglMakeCurrent(gl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(gl_->display, gl_->context);
        }
        return;
    }
    // Draw what is still queued while the program and buffers exist.
    flush();
    Gl& g = *gl_;
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteTextures(1, &g.white);
    glDeleteProgram(g.program);
    if (g.screenFbo) glDeleteFramebuffers(1, &g.screenFbo);
    if (g.screenTex) glDeleteTextures(1, &g.screenTex);
    g_current = nullptr;
    // Names made in this context are dead from now on.
    ++g_generation;
    if (g.headless) {
        eglMakeCurrent(g.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(g.display, g.context);
        eglReleaseThread();
    }
}

bool Renderer::isHeadless() const { return gl_->headless; }

void Renderer::setFramebufferSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Queued geometry belongs to the old size, so it is drawn before the storage or viewport
    // changes.
    flush();
    fbWidth_ = width;
    fbHeight_ = height;
    Gl& g = *gl_;
    if (g.headless) {
        glBindTexture(GL_TEXTURE_2D, g.screenTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // While another target is pushed, the screen must not be bound under it. popTarget builds the
    // screen target afresh and so picks up the new size then.
    if (targets_.empty()) bindTarget(screenTarget());
}

void Renderer::setDesignSize(Size size) {
    if (size.width <= 0 || size.height <= 0) return;
    // Waiting vertices are in the old design units and must be drawn with the old projection.
    flush();
    design_ = size;
    if (targets_.empty()) bindTarget(screenTarget());
}

// Built on each call from the current sizes, so it is never stale. Outside headless mode
// framebuffer 0, the window's own, is the screen.
Renderer::Target Renderer::screenTarget() const {
    return {gl_->headless ? gl_->screenFbo : 0u, fbWidth_, fbHeight_, design_.width, design_.height};
}

void Renderer::bindTarget(const Target& t) {
    Gl& g = *gl_;
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, t.width, t.height);
    // The window side may have touched any state: set all we rely on.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glUseProgram(g.program);
    glUniform1i(g.uTex, 0);
    // Maps 0 to -1 and the full width or height to 1. With 960 units across, x = 480 gives 480 * 2
    // / 960 - 1 = 0, the middle. The origin is at the bottom left.
    glUniform4f(g.uProj, 2.0f / t.unitsWide, 2.0f / t.unitsHigh, -1.0f, -1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(g.aPos);
    glEnableVertexAttribArray(g.aUv);
    glEnableVertexAttribArray(g.aColor);
    // The pointers are offsets into the buffer bound to GL_ARRAY_BUFFER at this moment, so the
    // vertex buffer must be bound first. flush refills that same buffer and need not set them
    // again.
    glVertexAttribPointer(g.aPos, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(g.aUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(g.aColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    // A value that matches no real blend, so the next setBlend always reaches GL. It also differs
    // from disable(), which agrees with GL_BLEND having just been enabled.
    glBlend_ = {0xffffffff, 0xffffffff};
}

void Renderer::beginFrame() {
    flush();
    // Targets left pushed from the last frame are dropped, so a frame starts on the screen. The
    // flush comes first because their geometry belongs to the target still bound.
    targets_.clear();
    // Reset after the flush, so leftover draws are not counted in the new frame.
    stats_ = {};
    bindTarget(screenTarget());
    clearTarget(clear_);
}

void Renderer::endFrame() {
    flush();
}

void Renderer::presentHeadless() {
    flush();
    // There is no surface to swap, so the commands are only handed on to the driver; this does not
    // wait for them to finish.
    glFlush();
}

void Renderer::setBlend(BlendFunc b) {
    if (b == glBlend_) return;
    // (ONE, ZERO) replaces the target: a software rasterizer still reads and
    // blends for it unless blending is off.
    const bool on = b != BlendFunc::disable();
    // Compares the wanted on or off state with the one in force, so GL_BLEND is switched only when
    // it changes.
    if (on != (glBlend_ != BlendFunc::disable())) {
        if (on)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    // Factors are left alone while blending is off. Coming back from disable() always differs from
    // glBlend_, so they are set again then.
    if (on) glBlendFunc(b.src, b.dst);
    glBlend_ = b;
}

BlendFunc Renderer::effectiveBlend(const Texture2D* texture, BlendFunc blend, const Vertex* vertices,
                                   std::size_t count) const {
    // An opaque picture at full alpha over anything gives the same pixels
    // with either alpha blend as with none, and none costs half the fill.
    if (blend != BlendFunc::premultiplied() && blend != BlendFunc::alphaNonPremultiplied()) return blend;
    // No texture means the white texel, which is opaque, so only the vertex alphas decide.
    if (texture && !texture->isOpaque()) return blend;
    for (std::size_t i = 0; i < count; ++i)
        if (vertices[i].color.a != 255) return blend;
    return BlendFunc::disable();
}

void Renderer::prepare(unsigned texName, BlendFunc blend, std::size_t vertices, std::size_t indices) {
    (void)indices;
    // Factors that GL would reject fall back to premultiplied blending before the comparison, so
    // bad values do not split the batch by themselves.
    if (!blend::isFactor(blend.src) || !blend::isFactor(blend.dst)) blend = BlendFunc::premultiplied();
    // With 65531 vertices waiting a quad still fits, and its last index is 65534. With one more it
    // would pass the limit, so the batch is drawn first.
    if (texName != batchTexture_ || blend != batchBlend_ || vertices_.size() + vertices > kMaxBatchVertices) {
        // flush draws with the old batchTexture_ and batchBlend_, so they are overwritten only
        // afterwards.
        flush();
        batchTexture_ = texName;
        batchBlend_ = blend;
    }
}

void Renderer::drawQuad(const Texture2D* texture, const Vertex quad[4], BlendFunc blend,
                        const AffineTransform& t) {
    // Uploading comes first because it supplies the GL name and works out again whether the pixels
    // are opaque. It may also flush a batch that uses this texture.
    unsigned name = texture ? texture->ensureUploaded() : gl_->white;
    if (!name) return;
    prepare(name, effectiveBlend(texture, blend, quad, 4), 4, 6);
    // Taken after prepare, which may have emptied the arrays and so moved the start back to 0.
    auto base = uint16_t(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        Vertex v = quad[i];
        // Transforming here on the CPU lets quads with different transforms share one draw call.
        Point p = t.apply({v.x, v.y});
        v.x = p.x;
        v.y = p.y;
        vertices_.push_back(v);
    }
    // Two triangles that share the edge between corners 1 and 2, so those must be opposite corners
    // of the quad.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    for (uint16_t i : idx) indices_.push_back(uint16_t(base + i));
}

void Renderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, std::size_t vertexCount,
                             const uint16_t* indices, std::size_t indexCount, BlendFunc blend,
                             const AffineTransform& t) {
    // A mesh too large for one batch is refused whole, as it cannot be split without rewriting its
    // indices.
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3 || vertexCount > kMaxBatchVertices) return;
    unsigned name = texture ? texture->ensureUploaded() : gl_->white;
    if (!name) return;
    prepare(name, effectiveBlend(texture, blend, vertices, vertexCount), vertexCount, indexCount);
    auto base = uint16_t(vertices_.size());
    for (std::size_t i = 0; i < vertexCount; ++i) {
        Vertex v = vertices[i];
        Point p = t.apply({v.x, v.y});
        v.x = p.x;
        v.y = p.y;
        vertices_.push_back(v);
    }
    // Leftover indices that do not complete a triangle are dropped: 8 indices give 6.
    std::size_t whole = indexCount - indexCount % 3;
    for (std::size_t i = 0; i < whole; ++i) {
        // An index past the vertices would read another mesh's data.
        uint16_t k = indices[i] < vertexCount ? indices[i] : 0;
        indices_.push_back(uint16_t(base + k));
    }
}

// Draws the batch and empties it, and does nothing when no indices wait. It counts on bindTarget
// having left the program, both buffers and the attribute pointers bound.
void Renderer::flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    Gl& g = *gl_;
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    setBlend(batchBlend_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint16_t)), indices_.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    (void)g;
    stats_.drawCalls++;
    stats_.triangles += unsigned(indices_.size() / 3);
    vertices_.clear();
    indices_.clear();
}

// Must be called before a texture's pixels or filter change or its name is deleted. Quads already
// queued with that name are drawn while it still looks as it did when they were added.
void Renderer::textureChanging(unsigned glName) {
    if (glName != 0 && glName == batchTexture_) {
        flush();
        batchTexture_ = 0;
    }
}

// Units equal pixels in an off-screen target, so the design size plays no part there.
void Renderer::pushTarget(unsigned framebuffer, int width, int height) {
    flush();
    targets_.push_back({framebuffer, width, height, float(width), float(height)});
    bindTarget(targets_.back());
}

void Renderer::popTarget() {
    flush();
    // An extra pop is harmless: the stack stays empty and the screen is bound again.
    if (!targets_.empty()) targets_.pop_back();
    bindTarget(targets_.empty() ? screenTarget() : targets_.back());
}

void Renderer::clearTarget(Color4F c) {
    flush();
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

Image Renderer::readTarget() const {
    // Queued geometry belongs in the picture, so it has to be drawn before the pixels are read.
    const_cast<Renderer*>(this)->flush();
    const Target t = targets_.empty() ? screenTarget() : targets_.back();
    Image img(unsigned(t.width), unsigned(t.height));
    if (img.empty()) return img;
    std::vector<uint8_t> rows(img.dataSize());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL hands the bottom row first.
    std::size_t stride = std::size_t(t.width) * 4;
    // Rows are turned over to put the top first: with height 3, row 0 comes from GL row 2.
    for (int y = 0; y < t.height; ++y) {
        std::memcpy(img.data() + std::size_t(y) * stride, rows.data() + std::size_t(t.height - 1 - y) * stride,
                    stride);
    }
    return img;
}

Image Renderer::readFramebuffer() {
    flush();
    const bool inTarget = !targets_.empty();
    if (inTarget) bindTarget(screenTarget());
    std::vector<Target> saved;
    // With the stack swapped out, readTarget takes the screen's size rather than that of the
    // pushed target. The screen is bound before this, since readTarget binds nothing itself.
    saved.swap(targets_);
    Image img = readTarget();
    targets_.swap(saved);
    if (inTarget) bindTarget(targets_.back());
    return img;
}

}  // namespace engine
