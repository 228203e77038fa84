/*
 * Turns the world's object tree into OpenGL draw calls. A walk from the root objects makes a
 * DrawCall for each visible part and queues it as opaque or blended, and Render then submits both
 * lists through one shader program. Init must succeed, with a GL context current, before anything
 * is drawn. Scene meshes and textures are uploaded on first use and stay cached by asset address
 * until the view is destroyed. Draw keeps its view-projection matrix for Project to use later,
 * while DrawMap goes through the same Render step with a matrix of its own.
 */
#include "desktop/scene_view.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/media/render.h"
#include "platform/physics/collider.h"
#include "png.h"

namespace bv {
namespace {

// The attribute locations 0, 1 and 2 must match the ones Upload sets up. Normals go through the
// inverse transpose of the model matrix so that they stay perpendicular to the surface when an
// object is scaled unevenly.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(transpose(inverse(uModel))) * aNormal;
    vUV = aUV;
    gl_Position = uViewProj * w;
}
)";

// The steps run in order: colour times texture, round mask, light, then fog, so fog also covers
// lit colour. The round mask is opaque up to 0.3 from the middle of the UV square and gone at 0.5.
// Fog keeps exp(-(density * distance)^2) of the surface colour: density 0.01 at distance 100 keeps
// exp(-1), about 37 percent.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uCamPos;
uniform int uRound;
out vec4 fragColor;
void main() {
    vec4 c = uColor;
    if (uUseTex != 0) c *= texture(uTex, vUV);
    if (uRound != 0) {
        float d = length(vUV - vec2(0.5));
        if (d > 0.5) discard;
        c.a *= 1.0 - smoothstep(0.3, 0.5, d);
    }
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        float fill = 0.5 + 0.5 * n.y;
        c.rgb *= uAmbient + vec3(0.15) * fill + vec3(0.75) * diffuse;
    }
    if (uFog != 0) {
        float dist = length(vWorld - uCamPos);
        float f = exp(-pow(uFogDensity * dist, 2.0));
        c.rgb = mix(uFogColor, c.rgb, clamp(f, 0.0, 1.0));
    }
    fragColor = c;
}
)";

// One interleaved vertex as it lies in the GL buffer. Upload describes it with offsetof and
// sizeof, so a new field also needs an attribute there and an input in the vertex shader.
struct Vertex {
    Vec3 p, n;
    Vec2 uv;
};

// Plain GL names with no ownership of their own: a copy shares the same buffers, and only Impl's
// destructor deletes them. The count is of indices, not vertices.
struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

// Corners run counter-clockwise as seen from the side the normal points to. Indices are offset by
// the vertices already present, so shapes can be appended to one another: a second quad starts at
// base 4 and adds 4, 5, 6, 4, 6, 7.
void AddQuad(std::vector<Vertex>& v, std::vector<uint32_t>& idx, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const uint32_t base = static_cast<uint32_t>(v.size());
    v.push_back({a, n, {0, 0}});
    v.push_back({b, n, {1, 0}});
    v.push_back({c, n, {1, 1}});
    v.push_back({d, n, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
}

// A unit cube centred on the origin.
void BuildBox(std::vector<Vertex>& v, std::vector<uint32_t>& idx) {
    // Each face gets four vertices of its own, 24 in all, because a corner shared between faces
    // could carry only one normal and the edges would look rounded.
    const float h = 0.5f;
    AddQuad(v, idx, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    AddQuad(v, idx, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    AddQuad(v, idx, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    AddQuad(v, idx, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    AddQuad(v, idx, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    AddQuad(v, idx, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
}

// A surface of revolution about Y: `profile(t)` gives (radius, height, normal radial, normal y) for t
// in 0..1 from bottom to top.
template <class F>
void BuildRevolved(std::vector<Vertex>& v, std::vector<uint32_t>& idx, int rings, int slices, F profile) {
    const uint32_t base = static_cast<uint32_t>(v.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const Vec4 p = profile(t);
        // The loop includes s == slices, which repeats the first position with u = 1. Without that
        // extra column the last slice would run its texture backwards from near 1 to 0.
        for (int s = 0; s <= slices; ++s) {
            const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(s) / static_cast<float>(slices);
            const float cx = std::cos(a), sz = std::sin(a);
            // The tiny offset keeps normalize from dividing by zero should a profile return a zero
            // normal.
            v.push_back({{p.x * cx, p.y, p.x * sz}, glm::normalize(Vec3(p.z * cx, p.w, p.z * sz) + Vec3(1e-6f)), {static_cast<float>(s) / static_cast<float>(slices), t}});
        }
    }
    const uint32_t row = static_cast<uint32_t>(slices + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < slices; ++s) {
            // Joins ring r to the ring above with two triangles per slice. With 24 slices a row is
            // 25 vertices, so r = 1, s = 2 gives a = base + 27 and the triangles 27, 52, 28 and
            // 28, 52, 53 past base.
            const uint32_t a = base + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            for (uint32_t i : {a, a + row, a + 1, a + 1, a + row, a + row + 1}) idx.push_back(i);
        }
}

// A fan around one hub vertex, with the first rim point repeated at the end to close it. The angle
// runs from +X towards +Z, which is clockwise seen from above, so the upward disc swaps its last
// two indices to face up.
void BuildDisc(std::vector<Vertex>& v, std::vector<uint32_t>& idx, float y, float radius, bool up, int slices) {
    const uint32_t centre = static_cast<uint32_t>(v.size());
    const Vec3 n(0, up ? 1 : -1, 0);
    v.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= slices; ++s) {
        const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(s) / static_cast<float>(slices);
        v.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < slices; ++s) {
        const uint32_t a = centre + 1 + static_cast<uint32_t>(s);
        if (up) for (uint32_t i : {centre, a + 1, a}) idx.push_back(i);
        else for (uint32_t i : {centre, a, a + 1}) idx.push_back(i);
    }
}

// One object to draw, with everything Submit needs. The mesh is borrowed and must stay in place
// until the frame is submitted; texture 0 means plain colour.
struct DrawCall {
    const Mesh* mesh = nullptr;
    Mat4 model{1};
    Color color;
    GLuint texture = 0;
    bool lit = true;
    bool round = false;
    bool wire = false;
    float depth = 0;  // distance to the camera, for back-to-front order
};

}  // namespace

struct SceneView::Impl {
    GLuint program = 0;
    // GL ignores a write to uniform location -1, so a uniform the shader compiler drops does no
    // harm.
    GLint uModel = -1, uViewProj = -1, uColor = -1, uTex = -1, uUseTex = -1, uLit = -1, uLightDir = -1,
          uAmbient = -1, uFog = -1, uFogColor = -1, uFogDensity = -1, uCamPos = -1, uRound = -1;
    Mesh box, sphere, cylinder, capsule, plane, quad;
    // DrawCalls point straight at these values. That holds because an unordered_map does not move
    // its elements when it grows; a container that does would leave queued calls dangling.
    std::unordered_map<const CollisionMesh*, Mesh> meshes;
    // An entry of 0 records an image that could not be read, so the file is not tried again on
    // each frame.
    std::unordered_map<const Texture*, GLuint> textures;
    std::unordered_set<std::string> warned;
    // Members rather than locals, so that their storage is reused from one frame to the next.
    std::vector<DrawCall> opaque, blended;
    // The camera position must be set before objects are collected, because Queue measures depth
    // from it; the two axes turn particles towards the viewer.
    Vec3 camPos{0}, camRight{1, 0, 0}, camUp{0, 1, 0};
    Mat4 sceneViewProj{1};  // the last Draw's, for Project

    // Needs the GL context to be current still if anything was created. Names that are zero are
    // skipped, so a view whose Init never ran makes no GL calls here.
    ~Impl() {
        auto drop = [](Mesh& m) {
            if (m.vao) glDeleteVertexArrays(1, &m.vao);
            if (m.vbo) glDeleteBuffers(1, &m.vbo);
            if (m.ebo) glDeleteBuffers(1, &m.ebo);
        };
        for (Mesh* m : {&box, &sphere, &cylinder, &capsule, &plane, &quad}) drop(*m);
        for (auto& [k, m] : meshes) drop(m);
        for (auto& [k, t] : textures)
            if (t) glDeleteTextures(1, &t);
        if (program) glDeleteProgram(program);
    }

    // The whole text is the key, so a problem met again on every frame is logged once, while a
    // different error for the same asset is still logged.
    void WarnOnce(const std::string& text) {
        if (warned.insert(text).second) LogWarning(text);
    }

    // The vertex array is bound first because it records the index buffer and attribute layout
    // bound after it. It is unbound at the end so that later buffer binds cannot change it.
    static Mesh Upload(const std::vector<Vertex>& v, const std::vector<uint32_t>& idx) {
        Mesh m;
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glBindVertexArray(0);
        m.count = static_cast<GLsizei>(idx.size());
        return m;
    }

    // Returns 0 and fills in the error on failure, after deleting the shader; otherwise the caller
    // owns the result.
    static GLuint Compile(GLenum kind, const char* source, std::string& error) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("the scene shader does not compile: ") + log;
            glDeleteShader(s);
            return 0;
        }
        return s;
    }

    bool Init(std::string& error) {
        const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, error);
        if (!vs) return false;
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
        if (!fs) return false;
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // Deleting an attached shader only marks it: GL keeps it until the program itself goes.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            error = std::string("the scene shader does not link: ") + log;
            return false;
        }
        uModel = glGetUniformLocation(program, "uModel");
        uViewProj = glGetUniformLocation(program, "uViewProj");
        uColor = glGetUniformLocation(program, "uColor");
        uTex = glGetUniformLocation(program, "uTex");
        uUseTex = glGetUniformLocation(program, "uUseTex");
        uLit = glGetUniformLocation(program, "uLit");
        uLightDir = glGetUniformLocation(program, "uLightDir");
        uAmbient = glGetUniformLocation(program, "uAmbient");
        uFog = glGetUniformLocation(program, "uFog");
        uFogColor = glGetUniformLocation(program, "uFogColor");
        uFogDensity = glGetUniformLocation(program, "uFogDensity");
        uCamPos = glGetUniformLocation(program, "uCamPos");
        uRound = glGetUniformLocation(program, "uRound");

        std::vector<Vertex> v;
        std::vector<uint32_t> idx;
        // The builders append and number their indices from the current vertex count, so both
        // lists must be emptied before each shape.
        auto make = [&](Mesh& m, auto build) {
            v.clear();
            idx.clear();
            build();
            m = Upload(v, idx);
        };
        make(box, [&] { BuildBox(v, idx); });
        make(sphere, [&] {
            BuildRevolved(v, idx, 16, 24, [](float t) {
                // The angle runs from -90 to 90 degrees. At t = 0.5 it is 0, giving radius 0.5 at
                // height 0: the equator of a sphere one unit across.
                const float a = static_cast<float>(M_PI) * (t - 0.5f);
                return Vec4(0.5f * std::cos(a), 0.5f * std::sin(a), std::cos(a), std::sin(a));
            });
        });
        make(cylinder, [&] {
            // The wall is 2 high with level normals. The caps are separate discs with their own
            // vertices, which keeps the rim a sharp edge.
            BuildRevolved(v, idx, 1, 24, [](float t) { return Vec4(0.5f, -1.0f + 2.0f * t, 1, 0); });
            BuildDisc(v, idx, 1, 0.5f, true, 24);
            BuildDisc(v, idx, -1, 0.5f, false, 24);
        });
        make(capsule, [&] {
            // Two half spheres of radius 0.5 joined by a tube: 2 high in all.
            BuildRevolved(v, idx, 24, 24, [](float t) {
                const float a = static_cast<float>(M_PI) * (t - 0.5f);
                // The two halves are pushed apart by half a unit each way, and the tube is just
                // the band between neighbouring rings. With 24 rings, ring 11 lies at about y =
                // -0.57 and ring 12, where t is exactly 0.5, at y = 0.5.
                const float y = 0.5f * std::sin(a) + (t < 0.5f ? -0.5f : 0.5f);
                return Vec4(0.5f * std::cos(a), y, std::cos(a), std::sin(a));
            });
        });
        make(plane, [&] { AddQuad(v, idx, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}, {0, 1, 0}); });
        make(quad, [&] { AddQuad(v, idx, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, 1}); });
        return true;
    }

    // None has no mesh, and Submit cannot take a null one, so Collect checks for None first and
    // looks the mesh up by name instead.
    const Mesh* Primitive(PrimitiveKind kind) {
        switch (kind) {
            case PrimitiveKind::Box: return &box;
            case PrimitiveKind::Sphere: return &sphere;
            case PrimitiveKind::Capsule: return &capsule;
            case PrimitiveKind::Cylinder: return &cylinder;
            case PrimitiveKind::Plane: return &plane;
            case PrimitiveKind::None: return nullptr;
        }
        return nullptr;
    }

    // A static mesh of the scene, flat shaded from its triangles.
    const Mesh* SceneMesh(const std::string& name) {
        std::string error;
        const CollisionMesh* asset = Assets::Get<CollisionMesh>(name, &error);
        if (!asset || !asset->triangles) {
            WarnOnce("mesh \"" + name + "\" cannot be drawn" + (error.empty() ? "" : ": " + error) + "; a box stands in for it");
            return &box;
        }
        auto it = meshes.find(asset);
        if (it != meshes.end()) return &it->second;
        std::vector<Vertex> v;
        std::vector<uint32_t> idx;
        const auto& t = *asset->triangles;
        // The i + 2 test drops an incomplete triangle at the end: 7 indices give two triangles.
        for (size_t i = 0; i + 2 < t.indices.size(); i += 3) {
            const Vec3 a = t.vertices[t.indices[i]], b = t.vertices[t.indices[i + 1]], c = t.vertices[t.indices[i + 2]];
            Vec3 n = glm::cross(b - a, c - a);
            // A triangle with no area has a cross product near zero, which normalize would turn
            // into NaN, so it gets an upward normal instead.
            n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0);
            const uint32_t base = static_cast<uint32_t>(v.size());
            v.push_back({a, n, {0, 0}});
            v.push_back({b, n, {1, 0}});
            v.push_back({c, n, {0, 1}});
            for (uint32_t k : {0u, 1u, 2u}) idx.push_back(base + k);
        }
        return &meshes.emplace(asset, Upload(v, idx)).first->second;
    }

    GLuint TextureOf(const Texture* tex) {
        if (!tex) return 0;
        auto it = textures.find(tex);
        if (it != textures.end()) return it->second;
        RgbaImage img;
        std::string error;
        GLuint id = 0;
        if (ReadImage(tex->path, img, error)) {
            // Image rows run top to bottom; texture coordinates start at the bottom.
            std::vector<uint8_t> flipped(img.pixels.size());
            const size_t row = static_cast<size_t>(img.width) * 4;
            for (int y = 0; y < img.height; ++y)
                std::copy_n(&img.pixels[static_cast<size_t>(y) * row], row, &flipped[static_cast<size_t>(img.height - 1 - y) * row]);
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            WarnOnce("texture \"" + tex->name + "\" cannot be drawn: " + error);
        }
        // Stored on failure too, with id still 0, which Submit draws as untextured.
        textures.emplace(tex, id);
        return id;
    }

    // Depth is taken to the object's origin, the translation column of its matrix, so a large
    // object is sorted by that one point. The call is copied, so the caller may change its own and
    // queue it again.
    void Queue(DrawCall call, bool transparent) {
        call.depth = glm::length(Vec3(call.model[3]) - camPos);
        (transparent ? blended : opaque).push_back(call);
    }

    void AddRenderer(const Renderer& r, const Mesh* mesh, const Mat4& model) {
        const Material* m = r.material();
        DrawCall call;
        call.mesh = mesh;
        call.model = model;
        call.color = m ? m->color : Color{0.8f, 0.8f, 0.8f, 1};
        call.texture = m ? TextureOf(m->mainTexture.get()) : 0;
        // An alpha below 1 is enough to blend, whatever the rendering mode: an opaque material
        // with alpha 0.5 still joins the sorted list.
        const bool transparent = (m && (m->renderingMode == RenderingMode::Fade ||
                                         m->renderingMode == RenderingMode::Transparent)) ||
                                 call.color.a < 1;
        Queue(call, transparent);
    }

    void AddTrigger(const Collider& c) {
        const Transform& t = c.transform();
        const phys::ShapeDesc s = c.Shape(t.lossyScale());
        // Only position and rotation, because the scale was already given to Shape; using
        // localToWorld here would apply it twice.
        Mat4 body = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
        Mat4 shape = glm::translate(Mat4(1), s.center) * glm::mat4_cast(s.rotation);
        const Mesh* mesh = &box;
        Vec3 size(1);
        switch (s.kind) {
            case phys::ShapeKind::Box: size = s.halfExtents * 2.0f; break;
            case phys::ShapeKind::Sphere: mesh = &sphere, size = Vec3(s.radius * 2); break;
            case phys::ShapeKind::Capsule:
                mesh = &capsule;
                // The capsule mesh is 1 wide and 2 high, hence the diameter across but half the
                // height along Y. Radius 0.5 and height 3 give a scale of (1, 1.5, 1), which is 3
                // high.
                size = Vec3(s.radius * 2, s.height * 0.5f, s.radius * 2);
                // The mesh stands along Y, so a quarter turn lays it along X here or along Z
                // below. Which end leads does not matter, as both are alike.
                if (s.axis == 0) shape = shape * glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(0, 0, 1));
                if (s.axis == 2) shape = shape * glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0));
                break;
            // Triggers with a mesh shape are not drawn.
            case phys::ShapeKind::Mesh: return;
        }
        DrawCall call;
        call.mesh = mesh;
        // Read from right to left: size the unit mesh, place it within the collider, then move it
        // with the body.
        call.model = body * shape * glm::scale(Mat4(1), size);
        call.color = {1.0f, 0.85f, 0.1f, 0.18f};
        call.lit = false;
        Queue(call, true);
        // The same shape goes in a second time as lines, giving a faint fill with a stronger
        // outline.
        call.wire = true;
        call.color.a = 0.7f;
        Queue(call, true);
    }

    // A few soft round sprites that rise and fade from the effect's object, facing the camera.
    void AddParticles(const ParticleSystem& ps, double time) {
        const Vec3 origin = ps.transform().position();
        constexpr int kCount = 24;
        for (int i = 0; i < kCount; ++i) {
            const float seed = static_cast<float>(i) * 12.9898f;
            // No particle state is stored: everything follows from the time and the index. Each
            // sprite loops about every 1.67 seconds, spaced 1/24 of a loop apart; at time 1,
            // sprite 12 has 0.6 + 0.5 = 1.1, which wraps to 0.1.
            const float phase = std::fmod(static_cast<float>(time) * 0.6f + static_cast<float>(i) / kCount, 1.0f);
            const float angle = seed * 7.0f;
            // Over one loop a sprite drifts from 0.15 to 0.65 away from the axis, climbs from 0.1
            // to 1.5 and shrinks from 0.18 to 0.09.
            const float spread = 0.15f + 0.5f * phase;
            const Vec3 p = origin + Vec3(std::cos(angle) * spread, 0.1f + 1.4f * phase, std::sin(angle) * spread);
            const float size = 0.18f * (1.0f - 0.5f * phase);
            Mat4 model(1);
            // The camera's own axes serve as the quad's X and Y columns, so it faces the viewer
            // without any rotation being worked out.
            model[0] = Vec4(camRight * size, 0);
            model[1] = Vec4(camUp * size, 0);
            model[2] = Vec4(glm::cross(camRight, camUp), 0);
            model[3] = Vec4(p, 1);
            DrawCall call;
            call.mesh = &quad;
            call.model = model;
            call.color = ps.startColor;
            call.color.a *= 1.0f - phase;
            call.lit = false;
            call.round = true;
            Queue(call, true);
        }
    }

    void Collect(const GameObject& go, double time) {
        // Returning here skips the children too, so an inactive object hides its whole subtree. A
        // disabled component further down hides only itself.
        if (!go.activeSelf()) return;
        if (const auto* skin = go.GetComponent<SkinnedMeshRenderer>(); skin && skin->skinsParts() && !skin->enabled())
            return;  // a hidden body hides every part of it
        for (const auto& comp : go.components()) {
            const Component* c = comp.get();
            if (!c->enabled()) continue;
            if (const auto* mr = dynamic_cast<const MeshRenderer*>(c)) {
                // A renderer without a primitive draws its named scene mesh, which falls back to
                // the box, so the result can always be queued.
                const Mesh* mesh = mr->primitive == PrimitiveKind::None ? SceneMesh(mr->mesh) : Primitive(mr->primitive);
                AddRenderer(*mr, mesh, go.transform().localToWorld());
            } else if (const auto* sk = dynamic_cast<const SkinnedMeshRenderer*>(c); sk && !sk->skinsParts()) {
                const Mesh* mesh = sk->primitive == PrimitiveKind::None ? SceneMesh(sk->mesh) : Primitive(sk->primitive);
                AddRenderer(*sk, mesh, go.transform().localToWorld());
            } else if (const auto* sr = dynamic_cast<const SpriteRenderer*>(c)) {
                DrawCall call;
                call.mesh = &quad;
                call.model = go.transform().localToWorld();
                Color base;
                if (const Sprite* sp = sr->sprite.get()) base = sp->color;
                // Sprites are drawn as a tinted quad: the sprite's colour times the renderer's,
                // channel by channel.
                call.color = {base.r * sr->color.r, base.g * sr->color.g, base.b * sr->color.b, base.a * sr->color.a};
                call.lit = false;
                Queue(call, true);
            } else if (const auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
                if (ps->isPlaying()) AddParticles(*ps, time);
            } else if (const auto* col = dynamic_cast<const Collider*>(c)) {
                if (showTriggers && col->isTrigger) AddTrigger(*col);
            }
        }
        for (const GameObject* child : go.children()) Collect(*child, time);
    }

    // Expects the program in use with its per-view uniforms set. It leaves the polygon mode and
    // vertex array as the last call had them, and Render resets both at the end.
    void Submit(const DrawCall& d) {
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniform4f(uColor, d.color.r, d.color.g, d.color.b, d.color.a);
        glUniform1i(uLit, d.lit ? 1 : 0);
        glUniform1i(uRound, d.round ? 1 : 0);
        glUniform1i(uUseTex, d.texture ? 1 : 0);
        if (d.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, d.texture);
        }
        glPolygonMode(GL_FRONT_AND_BACK, d.wire ? GL_LINE : GL_FILL);
        glBindVertexArray(d.mesh->vao);
        glDrawElements(GL_TRIANGLES, d.mesh->count, GL_UNSIGNED_INT, nullptr);
    }

    bool showTriggers = false;

    void Draw(World& world, int width, int height) {
        glViewport(0, 0, width, height);
        // A height of zero would divide by zero, so the aspect falls back to 1.
        const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
        const std::vector<Camera*> cams = Camera::InDrawOrder();
        // Just the last camera in draw order is used; with none, a fixed view from above and
        // behind the origin stands in.
        const Camera* cam = cams.empty() ? nullptr : cams.back();
        Mat4 view, proj;
        Color clear{0.19f, 0.30f, 0.47f, 1};
        if (cam) {
            const Transform& t = cam->transform();
            camPos = t.position();
            view = glm::lookAt(camPos, camPos + t.forward(), t.up());
            proj = glm::perspective(glm::radians(cam->fieldOfView), aspect, cam->nearClipPlane, cam->farClipPlane);
            clear = cam->backgroundColor;
        } else {
            camPos = Vec3(0, 6, -10);
            view = glm::lookAt(camPos, Vec3(0), kUp);
            proj = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
        }
        // glm's view looks down -Z with +X to the right; ours looks down +Z with +X to the right.
        view = glm::scale(Mat4(1), Vec3(-1, 1, 1)) * view;
        // A skybox material supplies only its colour, which takes the place of the camera's
        // background.
        if (const Material* sky = RenderSettings::skybox.get()) clear = sky->color;
        // The first two columns of the inverse view are the camera's right and up in world space.
        // They are taken after the mirroring above, so right really is right on screen.
        camRight = Vec3(glm::inverse(view)[0]);
        camUp = Vec3(glm::inverse(view)[1]);

        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sceneViewProj = proj * view;
        Render(world, sceneViewProj, RenderSettings::fog);
    }

    // Every renderer of the world through one view, opaque first, then the see-through ones back to front.
    void Render(World& world, const Mat4& viewProj, bool fog) {
        opaque.clear();
        blended.clear();
        for (GameObject* root : world.RootObjects()) Collect(*root, world.clock().time);

        glUseProgram(program);
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        // This is the direction the light travels, downwards; the shader negates it to compare
        // with normals.
        const Vec3 light = glm::normalize(Vec3(-0.4f, -1.0f, 0.3f));
        glUniform3f(uLightDir, light.x, light.y, light.z);
        const Color amb = RenderSettings::ambientLight;
        glUniform3f(uAmbient, amb.r, amb.g, amb.b);
        glUniform1i(uFog, fog ? 1 : 0);
        glUniform3f(uFogColor, RenderSettings::fogColor.r, RenderSettings::fogColor.g, RenderSettings::fogColor.b);
        glUniform1f(uFogDensity, RenderSettings::fogDensity);
        glUniform3f(uCamPos, camPos.x, camPos.y, camPos.z);
        // Texture unit 0, the one Submit binds to.
        glUniform1i(uTex, 0);

        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // The mirrored view reverses the winding of every triangle, so culling back faces with
        // GL's default settings would remove the sides that face the viewer.
        glDisable(GL_CULL_FACE);
        for (const DrawCall& d : opaque) Submit(d);

        // Blending mixes with what is already in the frame, so the farthest must go first.
        std::sort(blended.begin(), blended.end(), [](const DrawCall& a, const DrawCall& b) { return a.depth > b.depth; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through surfaces are still hidden by opaque ones, but write no depth, so they cannot
        // cut holes in one another.
        glDepthMask(GL_FALSE);
        for (const DrawCall& d : blended) Submit(d);
        // glClear obeys the depth mask, so leaving it off would keep the next clear from resetting
        // the depth buffer.
        glDepthMask(GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
    }

    // The scenery seen from straight above, north up, inside a rectangle of the framebuffer, with a
    // flat square for each marker drawn over everything.
    void DrawMap(World& world, const MapView& map, int width, int height) {
        // At least one pixel each way, which also keeps the aspect below from dividing by zero.
        const int w = std::max(1, map.width), h = std::max(1, map.height);
        // glClear ignores the viewport; only the scissor keeps it from wiping the rest of the
        // frame.
        glEnable(GL_SCISSOR_TEST);
        glScissor(map.x, map.y, w, h);
        glViewport(map.x, map.y, w, h);
        glClearColor(0.25f, 0.42f, 0.22f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const float half = map.halfHeight, aspect = static_cast<float>(w) / static_cast<float>(h);
        camPos = map.centre + Vec3(0, 150, 0);
        // Looking straight down, the usual Y up would be parallel to the view and leave lookAt
        // without a sideways axis, so +Z is up on the map.
        Mat4 view = glm::scale(Mat4(1), Vec3(-1, 1, 1)) * glm::lookAt(camPos, map.centre, Vec3(0, 0, 1));
        // The half height sets the zoom and the width follows the aspect. From 150 up, planes at 1
        // and 400 show everything from 149 above the centre to 250 below it.
        const Mat4 viewProj = glm::ortho(-half * aspect, half * aspect, -half, half, 1.0f, 400.0f) * view;
        // No fog, since its distance would be measured from the raised viewpoint.
        Render(world, viewProj, false);

        // Render released the program, so it is bound again. Its other uniforms keep their values,
        // and the depth test is now off, so markers cover the scenery and later ones cover earlier
        // ones.
        glUseProgram(program);
        glUniformMatrix4fv(uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        // A marker of size 1 is 9 percent of the half height wide, so it looks equally large at
        // any zoom: a half height of 100 gives 9 units on a map 200 high.
        const float dot = half * 0.09f;
        for (const MapDot& d : map.dots) {
            DrawCall call;
            call.mesh = &box;
            // The marker's own height is ignored: it is placed 5 below the viewpoint, inside the
            // near plane at 1, so it is never clipped away for being too high or low.
            call.model = glm::scale(glm::translate(Mat4(1), Vec3(d.position.x, camPos.y - 5, d.position.z)),
                                    Vec3(dot * d.size, 0.1f, dot * d.size));
            call.color = d.color;
            call.lit = false;
            Submit(call);
        }
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
    }
};

SceneView::SceneView() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
SceneView::~SceneView() = default;

bool SceneView::Init(std::string& error) { return impl_->Init(error); }

void SceneView::Draw(World& world, int width, int height) {
    impl_->showTriggers = showTriggers;
    impl_->Draw(world, width, height);
}

// Gives x and y from -1 to 1 across the view of the last Draw, or beyond that range for points off
// to the side. The z is only a flag: 1 in front of the camera, -1 when the point cannot be placed.
Vec3 SceneView::Project(Vec3 point) const {
    const Vec4 clip = impl_->sceneViewProj * Vec4(point, 1);
    // For a perspective view, w is the distance ahead of the camera. At or behind it, the division
    // would blow up or mirror the point onto the screen.
    if (clip.w <= 1e-4f) return Vec3(0, 0, -1);
    return Vec3(clip.x / clip.w, clip.y / clip.w, 1);
}

void SceneView::DrawMap(World& world, const MapView& map, int width, int height) {
    // Draw sets this flag again from the public one, so hiding triggers on the map does not affect
    // the main view.
    impl_->showTriggers = false;
    impl_->DrawMap(world, map, width, height);
}

}  // namespace bv
