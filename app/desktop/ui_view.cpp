/*
 * Paints the game's UI through Dear ImGui's background draw list, item by item in the order
 * CollectDrawList delivers them, then lays the simulated ads over the result. UiView only forwards
 * to Impl, which keeps the font and two scratch lists between frames to reuse their memory.
 * LoadFont belongs before the first frame, and Draw inside a running one, since it takes the
 * display size and draw list from ImGui. Each item's y-up rectangle is flipped once, and
 * everything after that works in window coordinates.
 */
#include "desktop/ui_view.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/core/engine.h"
#include "platform/kits/ui.h"
#include "platform/services/ad_sim.h"

namespace bv {
namespace {

// Pixel height at which LoadFont rasterises the face. Label scales from it, so a 24-pixel text
// draws the glyphs at half size.
constexpr float kAtlasFontSize = 48;

ImU32 ToU32(const Color& c) {
    // Clamping comes first because IM_COL32 shifts each channel into its own byte, and a value
    // above 255 would spill into its neighbour. 0.5 becomes 127.5 and rounds to 128.
    auto b = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// Alpha stays as it is. Channels clamp one by one, so 0.9 times 1.15 ends at 1, and a white button
// looks the same under a brightening tint.
Color Tint(Color c, float k) { return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a}; }

// Dark text on light colours, light on dark.
Color Readable(const Color& bg) {
    // Green weighs most: pure green scores 0.587 and gets dark text, pure red 0.299 and gets
    // white. The background's alpha is handed on, so a label fades with its image.
    const float lum = 0.299f * bg.r + 0.587f * bg.g + 0.114f * bg.b;
    return lum > 0.55f ? Color{0.1f, 0.1f, 0.1f, bg.a} : Color{1, 1, 1, bg.a};
}

}  // namespace

struct UiView::Impl {
    ImFont* font = nullptr;  // the game's text face; null until loaded
    std::vector<DrawItem> items;
    // Start and end pointers into the text Label is working on, valid only during that call.
    std::vector<std::pair<const char*, const char*>> lines;

    ImFont* Font() const { return font ? font : ImGui::GetFont(); }

    // Lays `text` out in the box (window coordinates), wrapped to its width, per the anchor.
    void Label(ImDrawList* dl, const std::string& text, float size, ImVec2 min, ImVec2 max, TextAnchor anchor, ImU32 col) {
        ImFont* f = Font();
        const float width = std::max(1.0f, max.x - min.x);
        const float scale = size / f->FontSize;
        lines.clear();
        const char* s = text.c_str();
        const char* end = s + text.size();
        while (s < end) {
            const char* nl = std::find(s, end, '\n');
            // The wrap search stops at the newline, so each paragraph wraps by itself. An empty
            // paragraph skips the search and still yields an empty line: "a\n\nb" gives three
            // lines.
            const char* cut = nl == s ? s : f->CalcWordWrapPositionA(scale, s, nl, width);
            if (cut == s && nl != s) cut = s + 1;  // a word wider than the box still moves on
            lines.emplace_back(s, cut);
            s = cut;
            // In the last paragraph nl equals end, so s steps one past it; the loop's s < end
            // still stops there.
            if (s == nl) {
                ++s;
                continue;
            }
            while (s < end && *s == ' ') ++s;
        }
        // The anchor's number is read as row times three plus column: 5 is row 1, column 2, so
        // centred vertically and aligned right.
        const int a = static_cast<int>(anchor);
        const int row = a / 3, column = a % 3;
        const float lineHeight = size;
        const float total = lineHeight * static_cast<float>(lines.size());
        // Window y grows downwards, so min.y is the top. Three lines of 14 in a box from 100 to
        // 160 start at (260 - 42) / 2 = 109; a taller text runs over both edges equally.
        float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - total) * 0.5f : max.y - total;
        for (const auto& [b, e] : lines) {
            const float w = f->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
            const float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - w) * 0.5f : max.x - w;
            dl->AddText(f, size, ImVec2(x, y), col, b, e);
            y += lineHeight;
        }
    }

    // A sprite's shape inside its element's rectangle: a circle (an ellipse in a rectangle that is
    // not square, with a darker rim), or an arrow pointing down.
    static void Shape(ImDrawList* dl, SpriteShape shape, ImVec2 min, ImVec2 max, Color c) {
        const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
        const ImVec2 radius((max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f);
        switch (shape) {
            case SpriteShape::Rectangle: dl->AddRectFilled(min, max, ToU32(c)); break;
            case SpriteShape::Circle: {
                constexpr int kSegments = 40;
                ImVec2 rim[kSegments];
                for (int i = 0; i < kSegments; ++i) {
                    // Dividing by the full count keeps the first point from being repeated; the
                    // closed outline joins the last one to it. With y downwards the points run
                    // clockwise, which ImGui needs for smooth edges on filled shapes.
                    const float a = 6.2831853f * static_cast<float>(i) / kSegments;
                    rim[i] = ImVec2(centre.x + radius.x * std::cos(a), centre.y + radius.y * std::sin(a));
                }
                dl->AddConvexPolyFilled(rim, kSegments, ToU32(c));
                dl->AddPolyline(rim, kSegments, ToU32(Tint(c, 0.75f)), ImDrawFlags_Closed, std::max(1.0f, radius.y * 0.12f));
                break;
            }
            case SpriteShape::Arrow:
                dl->AddTriangleFilled(min, ImVec2(max.x, min.y), ImVec2(centre.x, max.y), ToU32(c));
                break;
        }
    }

    // The ads scale with the UI, so a banner covers the same part of the layout in any window.
    void Ads(ImDrawList* dl, float winW, float winH, float k) {
        const AdScreen& screen = AdsSdk::screen();
        for (const VisibleAd& b : screen.banners) {
            const AdRect r = BannerRect(b, winW, winH, k);
            const float x = r.x, y = r.y, w = r.w, h = r.h;
            dl->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(235, 235, 235, 255));
            dl->AddRect(ImVec2(x, y), ImVec2(x + w, y + h), IM_COL32(90, 90, 90, 255));
            Label(dl, "Ad: banner " + b.unitId, 14 * k, ImVec2(x + 4, y), ImVec2(x + w - 4, y + h), TextAnchor::MiddleCenter,
                 IM_COL32(60, 60, 60, 255));
        }
        // Comes after the banners so that the full-screen ad covers them.
        if (screen.fullScreen) {
            dl->AddRectFilled(ImVec2(0, 0), ImVec2(winW, winH), IM_COL32(20, 20, 30, 235));
            const std::string title = std::string("Ad: ") + AdFormatName(screen.fullScreen->format);
            const AdFormat f = screen.fullScreen->format;
            const bool pays = f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial;
            const char* hint = pays ? "\n\nwatch to the end for the reward, or click to cancel" : "\n\nclick to close";
            Label(dl, title + "\n" + screen.fullScreen->unitId + hint, 28 * k, ImVec2(0, 0),
                 ImVec2(winW, winH), TextAnchor::MiddleCenter, IM_COL32(240, 240, 240, 255));
        }
    }

    void Draw(UI& ui, const PointerView& pointer, float winH) {
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        const float winW = ImGui::GetIO().DisplaySize.x;
        items.clear();
        ui.CollectDrawList(items);
        // A negative x means there is no pointer, as in PointerView's default. The pick uses UI
        // coordinates, so the position is not flipped.
        const Button* hovered = pointer.position.x >= 0 ? ui.PickButton(pointer.position) : nullptr;
        for (const DrawItem& it : items) {
            // The flip swaps the edges: y from 10 to 50 in a 720-pixel window becomes 670 to 710,
            // with the old maximum on top.
            const ImVec2 min(it.rect.min.x, winH - it.rect.max.y), max(it.rect.max.x, winH - it.rect.min.y);
            if (it.image) {
                const Image& img = *it.image;
                Color c = it.color;
                std::string_view label;
                SpriteShape shape = SpriteShape::Rectangle;
                if (const Sprite* sp = img.sprite.get()) {
                    c = {c.r * sp->color.r, c.g * sp->color.g, c.b * sp->color.b, c.a * sp->color.a};
                    label = sp->label;
                    shape = sp->shape;
                }
                if (const Button* b = img.gameObject().GetComponent<Button>()) {
                    // A disabled button is dimmed even under the pointer; hover and press count
                    // only for one that can be used.
                    if (!b->IsInteractable()) c = Tint(c, 0.6f);
                    else if (b == hovered) c = Tint(c, pointer.down ? 0.7f : 1.15f);
                }
                ImVec2 fillMax = max;
                // Only the shape is cut, from the right: a fill of 0.25 on 200 pixels draws 50.
                // The label below keeps the full rectangle, so it stays still while the bar moves.
                if (img.type == ImageType::Filled) fillMax.x = min.x + (max.x - min.x) * img.fillAmount();
                if (c.a > 0 && fillMax.x > min.x) Shape(dl, shape, min, fillMax, c);
                if (!label.empty() && c.a > 0) {
                    const float size = std::clamp((max.y - min.y) * 0.3f, 10.0f, 28.0f);
                    Label(dl, std::string(label), size, min, max, TextAnchor::MiddleCenter, ToU32(Readable(c)));
                }
            } else if (it.text && !it.text->text.empty() && it.color.a > 0) {
                const Text& t = *it.text;
                // The absolute value keeps mirrored text at a positive size, and a scale of zero
                // counts as 1.
                const float scale = std::fabs(t.transform().lossyScale().y);
                const float size = std::max(1.0f, static_cast<float>(t.fontSize) * (scale > 0 ? scale : 1.0f));
                Label(dl, t.text, size, min, max, t.alignment, ToU32(it.color));
            }
        }
        Ads(dl, winW, winH, ui.screenScale());
    }
};

UiView::UiView() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where the type is complete.
UiView::~UiView() = default;

void UiView::LoadFont() {
    ImGuiIO& io = ImGui::GetIO();
    // Must come first: ImGui takes the first font of the atlas as its default.
    io.Fonts->AddFontDefault();  // the debug windows keep the compact default face
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                             "/usr/share/fonts/TTF/DejaVuSans.ttf"}) {
        // With an error code, a path that cannot be examined is skipped instead of throwing.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        impl_->font = io.Fonts->AddFontFromFileTTF(path, kAtlasFontSize);
        if (impl_->font) return;
    }
    LogWarning("no DejaVu Sans font found (Debian package fonts-dejavu-core): game texts use the small built-in face");
}

void UiView::Draw(UI& ui, const PointerView& pointer, float height) { impl_->Draw(ui, pointer, height); }

}  // namespace bv
