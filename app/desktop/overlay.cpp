/*
 * Builds the desktop player's two Dear ImGui windows and the table of key bindings that one of
 * them lists. Draw is the entry point, called between ImGui's NewFrame and Render. It lays out the
 * help window, then the debug window with its costs, hierarchy, inspector and trace sections. A
 * click in the hierarchy stores a weak reference in selected_, and the inspector reads it back
 * later in the same Draw. Field values become text by walking the type descriptions, so a new
 * component needs no code here unless it brings a new kind of field.
 */
#include "desktop/overlay.h"

#include <algorithm>

#include <imgui.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/engine.h"
#include "platform/scene/template.h"
#include "trace.h"

namespace bv {

// Ends with a null pair, and readers loop until the first column is null, so new rows go above
// that one.
const char* const kKeyBindings[][2] = {
    {"W A S D / arrow keys", "move (\"Horizontal\", \"Vertical\")"},
    {"mouse drag (right button, or left on an empty spot)", "look around (\"Mouse X\", \"Mouse Y\")"},
    {"Shift", "sprint (\"Sprint\")"},
    {"Space", "jump (\"Jump\")"},
    {"E", "act (\"Fire1\") and press the shown ACTION, NEXT or OK button"},
    {"Enter", "confirm the box that is up (OK)"},
    {"left click / touch", "press UI buttons and the on-screen stick and buttons"},
    {"Escape", "back: close the box or settings, pause a level, close a full-screen ad"},
    {"N", "in a level: leave it for the level selection"},
    {"gamepad left stick / right stick", "move / look"},
    {"gamepad A / X / shoulder / B or Back / Start", "as E / jump / sprint / Escape / Enter"},
    {"F1", "show or hide these bindings"},
    {"F3", "show or hide the debug overlay"},
    {"F11 / Alt+Enter", "full screen on or off"},
    {nullptr, nullptr},
};

namespace {

// Appends n floats that lie next to each other in memory, starting at v. Three significant digits
// are kept, so 0.12345 prints as 0.123 and 1234.5 as 1.23e+03.
void Vec(std::string& out, const float* v, int n) {
    char buf[32];
    out += '(';
    for (int i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, i ? ", %.3g" : "%.3g", v[i]);
        out += buf;
    }
    out += ')';
}

// A field's value as text, for the read-only inspector.
std::string FieldText(const TypeDesc& type, const void* at, int depth = 0) {
    // The kind decides how the memory behind at is cast, so type and at must belong to the same
    // field. Nested arrays and records call back in here with depth raised by one.
    std::string out;
    char buf[64];
    switch (type.kind) {
        case TypeKind::Bool: return *static_cast<const bool*>(at) ? "true" : "false";
        case TypeKind::Int: return std::to_string(*static_cast<const int*>(at));
        case TypeKind::Float: std::snprintf(buf, sizeof buf, "%g", *static_cast<const float*>(at)); return buf;
        case TypeKind::String: return "\"" + *static_cast<const std::string*>(at) + "\"";
        case TypeKind::Vec2: Vec(out, &static_cast<const Vec2*>(at)->x, 2); return out;
        case TypeKind::Vec3: Vec(out, &static_cast<const Vec3*>(at)->x, 3); return out;
        case TypeKind::Vec4: Vec(out, &static_cast<const Vec4*>(at)->x, 4); return out;
        case TypeKind::Quat: {
            // Shown as Euler angles, since four quaternion components are hard to read.
            const Vec3 e = QuatToEuler(*static_cast<const Quat*>(at));
            Vec(out, &e.x, 3);
            return out + " deg";
        }
        case TypeKind::Color: Vec(out, &static_cast<const Color*>(at)->r, 4); return "rgba" + out;
        case TypeKind::ObjectRef: {
            const auto* r = static_cast<const Ref<GameObject>*>(at);
            if (const GameObject* go = r->get()) return go->Path();
            // A reference that was set but no longer resolves points at a destroyed object, which
            // is told apart from a field left empty.
            return r->WasSet() ? "(destroyed)" : "(none)";
        }
        case TypeKind::ComponentRef: {
            // Every Ref holds the same handle, whatever its target class.
            Handle h;
            std::memcpy(&h, at, sizeof h);
            // The cast gives null both for a handle that resolves to nothing and for one that
            // isn't a component. A non-zero index then marks a reference that was once set.
            const auto* c = dynamic_cast<const Component*>(HandleTable::Resolve(h));
            if (c) return c->gameObject().Path() + " (" + c->className() + ")";
            return h.index ? "(destroyed)" : "(none)";
        }
        case TypeKind::AssetRef: {
            const void* p = nullptr;
            // Reads the field as a bare pointer, whatever asset class it is declared for. This
            // relies on the reference beginning with that pointer.
            std::memcpy(&p, at, sizeof p);
            return p ? "\"" + static_cast<const Asset*>(p)->name + "\"" : "(none)";
        }
        case TypeKind::Enum: {
            const int v = type.getEnum(at);
            const char* name = type.enumDesc ? type.enumDesc->NameOf(v) : nullptr;
            // A value without a name in the description, or an enum without a description, falls
            // back to its number.
            return name ? name : std::to_string(v);
        }
        case TypeKind::Array: {
            const size_t n = type.arraySize(at);
            out = "[" + std::to_string(n) + "]";
            // Levels 0 and 1 are expanded. From depth 2 on just the count is shown, such as [3],
            // which also bounds the recursion.
            if (depth > 1 || n == 0) return out;
            out += " ";
            // At most six elements are written out, so an array of eight reads [8], six values and
            // then an ellipsis.
            for (size_t i = 0; i < n && i < 6; ++i)
                out += (i ? ", " : "") + FieldText(*type.element, type.arrayAt(const_cast<void*>(at), i), depth + 1);
            if (n > 6) out += ", ...";
            return out;
        }
        case TypeKind::Record: {
            // The same depth limit as for arrays keeps records that nest from filling the window.
            if (depth > 1 || !type.record) return "{...}";
            out = "{";
            bool first = true;
            for (const FieldDesc& f : type.record->fields) {
                out += (first ? "" : ", ") + f.name + ": " + FieldText(*f.type, f.Address(const_cast<void*>(at)), depth + 1);
                first = false;
            }
            return out + "}";
        }
        case TypeKind::Original: {
            const auto* o = static_cast<const Original*>(at);
            // A live object wins over a template when both are present.
            if (const GameObject* go = o->object.get()) return go->Path();
            if (o->tmpl) return "template \"" + std::string(o->tmpl.name()) + "\"";
            return "(none)";
        }
        case TypeKind::Binding: {
            const auto* b = static_cast<const CallBinding*>(at);
            const Component* target = b->target.get();
            // Both halves are needed: the target may be destroyed or unset, and the operation may
            // never have been bound.
            if (!target || !b->op) return "(none)";
            return target->gameObject().Path() + " " + target->className() + "." + b->op->name;
        }
    }
    // Reached only when the kind is none of the cases above, because each of them returns.
    return "?";
}

}  // namespace

// Draws one object and, when its node is open, its children by recursion. The object's address
// serves as the ImGui id, so siblings with equal names keep separate open states.
void Overlay::Hierarchy(GameObject& go) {
    // Opening on the arrow alone leaves a click on the label free to mean selection.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (go.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_ == &go) flags |= ImGuiTreeNodeFlags_Selected;
    const bool on = go.activeInHierarchy();
    if (!on) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    // The mark shows the object's own switch. A child that is on under a parent that is off is
    // grey but has no mark.
    const std::string label = go.name + (go.activeSelf() ? "" : "  [off]");
    const bool open = ImGui::TreeNodeEx(static_cast<void*>(&go), flags, "%s", label.c_str());
    if (!on) ImGui::PopStyleColor();
    // Asks about the last item submitted, so it has to come before the children are drawn. A click
    // that toggled the arrow does not change the selection.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &go;
    if (open) {
        for (GameObject* child : go.children()) Hierarchy(*child);
        ImGui::TreePop();
    }
}

void Overlay::Inspector(GameObject& go) {
    ImGui::Text("%s", go.Path().c_str());
    ImGui::Text("tag %s, %s", go.tag.c_str(), go.activeInHierarchy() ? "active" : go.activeSelf() ? "inactive (a parent is off)" : "switched off");
    const Transform& t = go.transform();
    const Vec3 p = t.position(), s = t.localScale;
    // Rounding -0.3 gives -0, and adding +0 turns that into a plain 0.
    const Vec3 e = glm::round(t.eulerAngles()) + Vec3(0.0f);  // no "-0"

    ImGui::Text("position (%.2f, %.2f, %.2f)  rotation (%.0f, %.0f, %.0f)  scale (%.2f, %.2f, %.2f)", p.x, p.y, p.z, e.x,
                e.y, e.z, s.x, s.y, s.z);
    for (const auto& comp : go.components()) {
        const Component& c = *comp;
        const ClassInfoBase& cls = c.classInfo();
        const std::string header = cls.name + (c.enabled() ? "" : "  (disabled)");
        // A collapsed component skips the work of turning its fields into text.
        if (!ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        if (cls.fields.empty()) ImGui::TextDisabled("no fields");
        for (const FieldDesc& f : cls.fields) {
            // Address takes a non-const pointer; the cast is for that call, and the value is only
            // read.
            const std::string value = FieldText(*f.type, f.Address(const_cast<Component*>(&c)));
            ImGui::TextWrapped("%s = %s", f.name.c_str(), value.c_str());
        }
    }
}

// The help window is drawn first because the function returns early when the debug window is off.
// Both flags are also passed to Begin, so a window's close button clears them.
void Overlay::Draw(World& world, const Trace& trace, float frameSeconds) {
    if (showHelp) {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        // The pivot (1, 1) puts the window's lower right corner 20 pixels in from the corner of
        // the display. The condition lets the user move it afterwards.
        ImGui::SetNextWindowPos(ImVec2(display.x - 20, display.y - 20), ImGuiCond_FirstUseEver, ImVec2(1, 1));
        // A size given up front: a window left to fit itself is hidden in the frame it opens.
        const ImGuiStyle& style = ImGui::GetStyle();
        float keys = 0, actions = 0;
        int rows = 0;
        for (; kKeyBindings[rows][0]; ++rows) {
            keys = std::max(keys, ImGui::CalcTextSize(kKeyBindings[rows][0]).x);
            actions = std::max(actions, ImGui::CalcTextSize(kKeyBindings[rows][1]).x);
        }
        // Two columns with padding on both sides make four cell paddings.
        const float width = keys + actions + style.CellPadding.x * 4 + style.WindowPadding.x * 2 + style.ItemSpacing.x;
        const float height = ImGui::GetFrameHeight() + style.WindowPadding.y * 2 +
                             static_cast<float>(rows) * (ImGui::GetTextLineHeight() + style.CellPadding.y * 2);
        // The size is set again every frame and capped, leaving 20 pixels free on either side of a
        // narrow display.
        ImGui::SetNextWindowSize(ImVec2(std::min(width, display.x - 40), height), ImGuiCond_Always);
        ImGui::Begin("Controls (F1)", &showHelp, ImGuiWindowFlags_NoResize);
        if (ImGui::BeginTable("keys", 2, ImGuiTableFlags_RowBg)) {
            for (int i = 0; kKeyBindings[i][0]; ++i) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                ImGui::TextUnformatted(kKeyBindings[i][0]);
                ImGui::TableSetColumnIndex(1);
                ImGui::TextUnformatted(kKeyBindings[i][1]);
            }
            ImGui::EndTable();
        }
        ImGui::End();
    }
    if (!showDebug) return;
    // A moving average that starts at the first frame's time. With 16 ms so far, a single 36 ms
    // frame moves it to 17 ms, so the figures stay readable.
    smoothedFrame_ = smoothedFrame_ <= 0 ? frameSeconds : smoothedFrame_ * 0.95f + frameSeconds * 0.05f;
    const Clock& clock = world.clock();
    ImGui::SetNextWindowPos(ImVec2(20, 20), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(470, 560), ImGuiCond_FirstUseEver);
    // Until something else is picked, the overlay follows the active character.
    if (!selected_.WasSet())
        if (GameObject* player = world.FindWithTag("Player")) selected_ = player;
    ImGui::Begin("Debug (F3)", &showDebug);
    ImGui::Text("frame %llu   %.2f ms (%.0f fps)   time %.2f s   time scale %g",
                static_cast<unsigned long long>(clock.frameCount), smoothedFrame_ * 1000.0f,
                smoothedFrame_ > 0 ? 1.0f / smoothedFrame_ : 0.0f, clock.time, clock.timeScale);
    ImGui::Text("scene \"%s\", %zu objects", world.activeScene().name().c_str(), world.objectCount());
    // The profile is null while nothing is being recorded, and the graph is then left out.
    if (const FrameProfile* profile = world.profile()) Costs(*profile);
    if (ImGui::CollapsingHeader("Hierarchy", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("hierarchy", ImVec2(0, 200), true);
        for (GameObject* root : world.RootObjects()) Hierarchy(*root);
        ImGui::EndChild();
    }
    if (ImGui::CollapsingHeader("Selected object", ImGuiTreeNodeFlags_DefaultOpen)) {
        if (GameObject* go = selected_.get()) Inspector(*go);
        else ImGui::TextDisabled("click an object in the hierarchy");
    }
    if (ImGui::CollapsingHeader("Trace", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("trace", ImVec2(0, 160), true, ImGuiWindowFlags_HorizontalScrollbar);
        for (const std::string& line : trace.recent()) ImGui::TextUnformatted(line.c_str());
        // Follows new lines only while the view is at the bottom, within a pixel, so scrolling up
        // to read is not undone.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1) ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }
    ImGui::End();
}

// The last frames' times as a graph, and the five costliest phases over them.
void Overlay::Costs(const FrameProfile& profile) {
    constexpr size_t kFrames = 240;
    const std::vector<float>& times = profile.frameTimes();
    const size_t n = std::min(kFrames, times.size());
    if (n == 0) return;
    // With 1000 frames recorded, n is 240 and the window starts at index 760.
    const size_t from = times.size() - n;
    graph_.resize(n);
    float worst = 0;
    // Converts seconds to milliseconds into graph_ and tracks the peak in the same pass.
    for (size_t i = 0; i < n; ++i) worst = std::max(worst, graph_[i] = times[from + i] * 1000.0f);
    // The scale reaches at least 1 ms, so tiny variations in a light scene don't fill the graph.
    ImGui::PlotLines("##frames", graph_.data(), static_cast<int>(n), 0, "game logic, ms per frame", 0.0f,
                     std::max(worst, 1.0f), ImVec2(0, 60));
    top_.clear();
    for (const FrameProfile::Phase& p : profile.phases()) {
        double sum = 0;
        // Phase records are indexed like the frame times. The sum is divided by all n frames, so a
        // phase that ran in few of them gets a low mean.
        for (size_t i = from; i < p.frames.size(); ++i) sum += p.frames[i];
        top_.push_back({&p, sum / double(n)});
    }
    std::sort(top_.begin(), top_.end(), [](const Cost& a, const Cost& b) { return a.mean > b.mean; });
    for (size_t i = 0; i < top_.size() && i < 5; ++i)
        ImGui::Text("%8.1f us  %s", top_[i].mean * 1e6, top_[i].phase->name.c_str());
}

}  // namespace bv
