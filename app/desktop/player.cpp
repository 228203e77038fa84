/*
 * Runs the game in an SDL window with OpenGL 3.3, sound and Dear ImGui until the window closes or
 * the session ends. RunDesktop sets everything up and then repeats one frame: SDL events go
 * through DesktopInput into the world's input state and UI, the session advances, and the scene,
 * UI, overlay and minimap are drawn. Pictures are read from the back buffer before it is swapped.
 * Teardown leans on declaration order, since each guard object releases what it owns while the
 * things it depends on still exist. The audio callback runs on SDL's own thread, and the rest
 * happens on the caller's.
 */
#include "desktop/player.h"

#include <GL/gl.h>
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

#include "bot/bot.h"
#include "desktop/overlay.h"
#include "desktop/scene_view.h"
#include "desktop/ui_view.h"
#include "level/progress_keys.h"
#include "platform/core/engine.h"
#include "platform/kits/input.h"
#include "platform/kits/ui.h"
#include "platform/media/audio.h"
#include "platform/media/render.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/ad_sim.h"
#include "platform/services/application.h"
#include "png.h"
#include "scene_watch.h"
#include "session.h"

namespace bv {
namespace {

constexpr float kLookPerPixel = 0.1f;     // "Mouse X"/"Mouse Y" per pixel of drag, as the touch pad
constexpr float kLookPerStick = 6.0f;     // per frame at full tilt of the right stick, at 60 fps
constexpr float kStickDeadZone = 0.2f;
constexpr float kAdSeconds = 4;
constexpr const char* kTaskPointerKey = "TaskPointer";  // in the save: 0 hides the task pointer  // how long the picture of a full-screen ad stays up by itself

// The three ranges map by offset, so D, three after A, becomes Key::A + 3. That needs the letters,
// digits and function keys of Key to be consecutive and in SDL's order. Scancodes name physical
// positions, so W A S D stays in place on other keyboard layouts.
Key KeyOf(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL places the scancode for 0 after 9, so it can't join the range that starts at 1.
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        // Handle skips Key::None, so an unmapped key never reaches the game.
        default: return Key::None;
    }
}

// The named buttons that keys stand for.
const char* ButtonOf(SDL_Scancode sc) {
    // A key can act twice: E reaches the game both as Key::E and as the button Fire1. Null means
    // the key stands for no button.
    switch (sc) {
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return "Sprint";
        case SDL_SCANCODE_SPACE: return "Jump";
        case SDL_SCANCODE_E: return "Fire1";
        default: return nullptr;
    }
}

const char* ButtonOf(Uint8 padButton) {
    switch (padButton) {
        case SDL_CONTROLLER_BUTTON_A: return "Fire1";
        case SDL_CONTROLLER_BUTTON_X: return "Jump";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Sprint";
        default: return nullptr;
    }
}

// Together with ButtonOf this makes the pad's A act as the E key does, sending Key::E and Fire1 at
// once.
Key PadKeyOf(Uint8 padButton) {
    switch (padButton) {
        case SDL_CONTROLLER_BUTTON_A: return Key::E;
        case SDL_CONTROLLER_BUTTON_START: return Key::Return;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK: return Key::Escape;
        default: return Key::None;
    }
}

void ToggleFullscreen(SDL_Window* win) {
    // SDL's desktop full-screen flag contains the plain full-screen bit, so a window in either
    // mode counts as full and goes back to windowed.
    const bool full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

float Stick(Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    // Small values are cut to zero so a worn stick at rest doesn't drift. Raw 6000 is about 0.18
    // and becomes 0, while 8000 passes unscaled as about 0.24.
    return std::fabs(v) < kStickDeadZone ? 0.0f : v;
}

void AudioCallback(void* user, Uint8* stream, int bytes) {
    // SDL gives a size in bytes, and the mixer takes stereo frames of two floats, or 8 bytes. A
    // buffer of 8192 bytes is therefore 1024 frames.
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

// Reads the frame just drawn (before it is shown) as a top-down RGBA image.
RgbaImage ReadFrame(int width, int height) {
    RgbaImage img;
    img.width = width;
    img.height = height;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are read without padding, which the copy below counts on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.pixels.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // OpenGL delivers the bottom row first, so the rows are copied in reverse: with a height of
    // 720, output row 0 comes from raw row 719.
    for (int y = 0; y < height; ++y)
        std::copy_n(&raw[static_cast<size_t>(height - 1 - y) * row], row, &img.pixels[static_cast<size_t>(y) * row]);
    // Blending leaves arbitrary alpha in the frame, so each pixel is made opaque to keep the
    // picture from showing holes.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

// Everything SDL hands over, turned into the game's input: keys, the named axes and buttons, the
// pointer on the UI, and the look axes.
class DesktopInput {
public:
    // Keeps references to the world's input state and UI, so it must not outlive the world.
    DesktopInput(World& world, UI& ui) : in_(Input::Of(world).state()), ui_(ui) {}

    // Takes one event at a time. The two imgui flags tell whether an ImGui window wants the mouse
    // or keyboard, in which case new clicks and all key events stay away from the game.
    void Handle(const SDL_Event& e, Vec2 window, bool imguiMouse, bool imguiKeys, SDL_Window* win) {
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (imguiKeys) return;
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Scancode sc = e.key.keysym.scancode;
                // Handled before the key mapping so that Alt+Enter doesn't also press Return in
                // the game. Ignoring repeats stops a held key from flipping the window back and
                // forth.
                if (down && !e.key.repeat && sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                    ToggleFullscreen(win);
                    return;
                }
                // The key is already down in the input state, so auto-repeat adds nothing.
                if (e.key.repeat) return;
                const Key k = KeyOf(sc);
                if (k != Key::None) down ? in_.PressKey(k) : in_.ReleaseKey(k);
                if (const char* b = ButtonOf(sc)) down ? in_.PressButton(b) : in_.ReleaseButton(b);
                return;
            }
            case SDL_MOUSEBUTTONDOWN: {
                // Mouse events that SDL makes out of touches are dropped, because the finger
                // events below already deliver them.
                if (e.button.which == SDL_TOUCH_MOUSEID) return;
                const Vec2 p = Ui(e.button.x, e.button.y, window);
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // A full-screen ad takes the click before ImGui or the game's UI can see it.
                    if (AdsSdk::screen().fullScreen) return void(AdsSdk::DismissFullScreen());
                    if (imguiMouse) return;
                    // The press decides who owns the drag until release: the UI if a graphic lies
                    // under the pointer, else the camera. Crossing a button while looking around
                    // therefore doesn't press it.
                    if (ui_.PickGraphic(p)) {
                        ui_.PointerDown(p, 0);
                        leftOnUi_ = true;
                    } else {
                        leftLook_ = true;
                    }
                } else if (e.button.button == SDL_BUTTON_RIGHT && !imguiMouse) {
                    rightLook_ = true;
                }
                return;
            }
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) return;
                const Vec2 p = Ui(e.button.x, e.button.y, window);
                if (e.button.button == SDL_BUTTON_LEFT) {
                    // The UI hears of a release only if it got the press. ImGui's flag isn't
                    // consulted here, so a drag that ends over one of its windows still ends.
                    if (leftOnUi_) ui_.PointerUp(p, 0);
                    leftOnUi_ = leftLook_ = false;
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    rightLook_ = false;
                }
                return;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) return;
                // Followed even with no button held, because the UI is drawn with this position.
                pointer_.position = Ui(e.motion.x, e.motion.y, window);
                if (leftOnUi_) ui_.PointerMove(pointer_.position, 0);
                if (leftLook_ || rightLook_) {
                    // A drag of 50 pixels to the right adds 5. SDL counts y downwards, so the
                    // second axis is negated and dragging up gives a positive value.
                    in_.AddAxisDelta("Mouse X", static_cast<float>(e.motion.xrel) * kLookPerPixel);
                    in_.AddAxisDelta("Mouse Y", -static_cast<float>(e.motion.yrel) * kLookPerPixel);
                }
                return;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL reports fingers as fractions of the window from the top. The UI counts
                // pixels from the bottom, so y 0.25 in a window 800 high becomes 600.
                const Vec2 p(e.tfinger.x * window.x, (1.0f - e.tfinger.y) * window.y);
                const int id = Finger(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    if (AdsSdk::screen().fullScreen) return void(AdsSdk::DismissFullScreen());
                    ui_.PointerDown(p, id);
                } else if (e.type == SDL_FINGERMOTION) {
                    ui_.PointerMove(p, id);
                } else {
                    ui_.PointerUp(p, id);
                    // Frees the number for the next finger that touches.
                    fingers_.erase(e.tfinger.fingerId);
                }
                return;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device, which is an index to open; for a removed one it is an
                // instance id. That is why the removal below compares joystick instance ids.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
                return;
            case SDL_CONTROLLERDEVICEREMOVED:
                for (size_t i = 0; i < pads_.size(); ++i)
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
                        SDL_GameControllerClose(pads_[i]);
                        pads_.erase(pads_.begin() + static_cast<long>(i));
                        break;
                    }
                return;
            case SDL_CONTROLLERAXISMOTION: {
                const float v = Stick(e.caxis.value);
                // The left stick is passed on as it changes. The right one is only stored here,
                // since a stick held still sends no events and Update has to apply it every frame.
                // Both y axes are negated because SDL reports up as negative.
                switch (e.caxis.axis) {
                    case SDL_CONTROLLER_AXIS_LEFTX: SetPadAxis("Horizontal", padMove_.x, v); break;
                    case SDL_CONTROLLER_AXIS_LEFTY: SetPadAxis("Vertical", padMove_.y, -v); break;
                    case SDL_CONTROLLER_AXIS_RIGHTX: padLook_.x = v; break;
                    case SDL_CONTROLLER_AXIS_RIGHTY: padLook_.y = -v; break;
                    default: break;
                }
                return;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                if (const char* b = ButtonOf(e.cbutton.button)) down ? in_.PressButton(b) : in_.ReleaseButton(b);
                // The pad's buttons stand for the keys that press on-screen buttons (KeyShortcuts).
                if (const Key k = PadKeyOf(e.cbutton.button); k != Key::None) down ? in_.PressKey(k) : in_.ReleaseKey(k);
                return;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Key releases made while another window has the focus don't arrive here, so
                    // everything is let go at once. The remembered movement goes to zero too, so
                    // that the next real input counts as a change.
                    in_.ReleaseAll();
                    keyMove_ = padMove_ = padLook_ = Vec2(0);
                    leftOnUi_ = leftLook_ = rightLook_ = false;
                }
                // Minimising and restoring the window is the game going to the background and back
                // (the app-open ad shows on the return).
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::SimulatePause(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::SimulatePause(false);
                return;
            default: return;
        }
    }

    // Once per frame, after the events: the movement keys and the right stick.
    void Update(float dt, bool imguiKeys) {
        // SDL owns this array and keeps it current as events are pumped. It must not be freed.
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        Vec2 move(0);
        if (!imguiKeys) {
            // Opposite keys cancel: D alone gives 1, A alone -1, both together 0.
            move.x = static_cast<float>((keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT]) -
                                        (keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT]));
            move.y = static_cast<float>((keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP]) -
                                        (keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN]));
        }
        // Written only when the keys change, so the on-screen stick and the gamepad are not overridden.
        if (move.x != keyMove_.x) in_.SetAxis("Horizontal", move.x);
        if (move.y != keyMove_.y) in_.SetAxis("Vertical", move.y);
        // Remembered even when nothing was written, so the next frame compares with what the keys
        // last asked for.
        keyMove_ = move;
        // Makes the turn per second independent of the frame rate: at full tilt it adds 6 per
        // frame at 60 fps and 12 at 30 fps.
        const float k = kLookPerStick * dt * 60.0f;
        if (padLook_.x != 0) in_.AddAxisDelta("Mouse X", padLook_.x * k);
        if (padLook_.y != 0) in_.AddAxisDelta("Mouse Y", padLook_.y * k);
        pointer_.down = leftOnUi_;
    }

    const PointerView& pointer() const { return pointer_; }

    ~DesktopInput() {
        // Has to run before SDL_Quit. RunDesktop sees to that by creating this object in an inner
        // scope.
        for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    }

private:
    // Flips y from SDL's top-down to the UI's bottom-up pixels: 100 in a window 720 high becomes
    // 620.
    static Vec2 Ui(int x, int y, Vec2 window) { return {static_cast<float>(x), window.y - static_cast<float>(y)}; }
    // Gives a finger the smallest free number from 1 up, since 0 is the mouse. The number stays
    // the same until the finger lifts.
    int Finger(SDL_FingerID f) {
        auto it = fingers_.find(f);
        if (it != fingers_.end()) return it->second;
        int id = 1;
        // With 1 and 3 taken, the first pass finds 1 in use and steps on, and the second finds 2
        // free and breaks before the increment.
        for (bool used = true; used; ++id) {
            used = false;
            for (auto& [k, v] : fingers_) used = used || v == id;
            if (!used) break;
        }
        fingers_[f] = id;
        return id;
    }
    void SetPadAxis(const char* axis, float& last, float v) {
        // A stick resting in its dead zone keeps reporting 0. Skipping equal values stops that
        // from wiping out movement made with the keys or the on-screen stick.
        if (v == last) return;
        last = v;
        in_.SetAxis(axis, v);
    }

    InputState& in_;
    UI& ui_;
    PointerView pointer_;
    // Which of the mouse's drags are in progress. A left press sets one of the two left flags,
    // never both.
    bool leftOnUi_ = false, leftLook_ = false, rightLook_ = false;
    // The last values from the movement keys and the two sticks, kept apart so that each source
    // can tell when it changed.
    Vec2 keyMove_{0}, padMove_{0}, padLook_{0};
    std::map<SDL_FingerID, int> fingers_;
    std::vector<SDL_GameController*> pads_;
};

// The level's minimap: the map canvas's frame shows the scenery from above, centred on what its
// controller follows (else the character), with the character and the level's shown markers on it.
class MinimapPicture {
public:
    // False when no map is up (no level, or the map canvas hidden).
    bool Fill(World& world, Vec2 window, int dw, int dh, MapView& out) {
        const std::string& scene = world.activeScene().name();
        // Searches again when the scene's name changes or the controller found earlier was
        // destroyed. A scene without a map leaves the reference unset, so it isn't searched every
        // frame.
        if (scene != scene_ || (controller_.WasSet() && !controller_)) {
            scene_ = scene;
            const std::vector<MinimapController*> all = world.FindObjectsOfType<MinimapController>(true);
            controller_ = all.empty() ? Ref<MinimapController>() : Ref<MinimapController>(all.front());
        }
        MinimapController* mc = controller_.get();
        // The frame is taken to be the controller's first child, so an empty list has to be ruled
        // out before front is called.
        if (!mc || !mc->isActiveAndEnabled() || mc->gameObject().children().empty()) return false;
        const GameObject* frame = mc->gameObject().children().front();
        const auto* rect = frame->GetComponent<RectTransform>();
        if (!frame->activeInHierarchy() || !rect) return false;
        const GameObject* player = world.FindWithTag("Player");
        // The character is the fallback when the controller has no target or its target is gone.
        const GameObject* centre = mc->target ? mc->target.get() : player;
        if (!centre) return false;
        // The frame's inside, in framebuffer pixels.
        const ScreenRect r = rect->screenRect();
        // Converts window to framebuffer pixels. On a high-density display with a 1280 window and
        // a 2560 drawable, sx is 2.
        const float sx = static_cast<float>(dw) / window.x, sy = static_cast<float>(dh) / window.y;
        // Leaves 4 window pixels free on every side for the frame's border. A rectangle 200 wide
        // at sx 2 gives a picture 400 - 16 = 384 wide.
        const float inset = 4 * sx;
        out.x = static_cast<int>(r.min.x * sx + inset);
        out.y = static_cast<int>(r.min.y * sy + inset);
        out.width = static_cast<int>(r.size().x * sx - 2 * inset);
        out.height = static_cast<int>(r.size().y * sy - 2 * inset);
        out.centre = centre->transform().position();
        // A zoom of 1 shows 18 units from the centre up, 2 shows 9, and car mode widens 18 to 45.
        // The lower limit on zoom prevents a division by zero.
        out.halfHeight = 18.0f / std::max(0.1f, mc->zoom) * (mc->carMode ? 2.5f : 1.0f);
        out.dots.clear();
        MinimapMarker::Visible(markers_);
        // A marker whose icon colour has zero alpha gets a red default instead of being invisible.
        for (const MinimapMarker* m : markers_)
            out.dots.push_back({m->transform().position(), m->iconColor.a > 0 ? m->iconColor : Color{0.95f, 0.25f, 0.2f, 1},
                                m->size});
        if (player) out.dots.push_back({player->transform().position(), Color{1, 0.85f, 0.1f, 1}, 1.3f});
        // The inset can use up a very small rectangle. The view is meant to be drawn only when
        // this returns true.
        return out.width > 0 && out.height > 0;
    }

private:
    std::string scene_;
    Ref<MinimapController> controller_;
    std::vector<MinimapMarker*> markers_;
};

// The small pointer that leads to the level's next task: above the task while it is on screen,
// else at the screen's edge in its direction. "TaskPointer" 0 in the save switches it off.
void DrawTaskPointer(World& world, const SceneView& view, Vec2 window) {
    // Nothing is drawn over a full-screen ad. The setting counts as on when the save has no entry
    // for it.
    if (Prefs::GetInt(kTaskPointerKey, 1) == 0 || AdsSdk::screen().fullScreen) return;
    GameObject* character = nullptr;
    const GameObject* task = NextTask(world, character);
    if (!task) return;
    // Aims 2.2 units above the task's origin, so the arrow floats over it.
    const Vec3 p = view.Project(task->transform().position() + Vec3(0, 2.2f, 0));
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const ImU32 colour = IM_COL32(255, 210, 40, 235), edge = IM_COL32(40, 30, 10, 235);
    // Maps -1..1 with y up to window pixels with y down: (0, 0) lands in the middle and (1, 1) in
    // the top right corner.
    auto toScreen = [&](Vec2 ndc) { return ImVec2((ndc.x + 1) * 0.5f * window.x, (1 - ndc.y) * 0.5f * window.y); };
    // The limits sit a little inside the screen, so the arrow switches to its edge form before the
    // task is cut off.
    if (p.z > 0 && std::fabs(p.x) < 0.95f && std::fabs(p.y) < 0.9f) {
        const ImVec2 tip = toScreen(Vec2(p.x, p.y));
        // The tip touches the projected point, and the body stands above it, 28 pixels wide and 26
        // high.
        const ImVec2 a(tip.x - 14, tip.y - 26), b(tip.x + 14, tip.y - 26);
        draw->AddTriangleFilled(a, b, tip, colour);
        draw->AddTriangle(a, b, tip, edge, 2);
        return;
    }
    // Off screen (or behind the camera, where the projection mirrors): at the edge, pointing out.
    Vec2 dir = p.z > 0 ? Vec2(p.x, p.y) : -Vec2(p.x, p.y);
    // A task almost exactly on the view axis gives no usable direction, and normalizing a zero
    // vector would yield NaN. Down is used instead.
    if (glm::length(dir) < 1e-4f) dir = Vec2(0, -1);
    dir = glm::normalize(dir);
    // Stretches the direction until it meets a box of 0.93 by 0.88 around the centre. For (0.6,
    // 0.8) the larger ratio is 0.8 / 0.88, so reach is 1.1 and the arrow sits at (0.66, 0.88).
    const float reach = 1.0f / std::max(std::fabs(dir.x) / 0.93f, std::fabs(dir.y) / 0.88f);
    const ImVec2 at = toScreen(dir * reach);
    // Flips y for ImGui's top-down pixels; side is perpendicular to d and spans the arrow's base.
    const ImVec2 d(dir.x, -dir.y), side(-d.y, d.x);
    const ImVec2 tip(at.x + d.x * 18, at.y + d.y * 18), a(at.x + side.x * 14, at.y + side.y * 14),
        b(at.x - side.x * 14, at.y - side.y * 14);
    draw->AddTriangleFilled(a, b, tip, colour);
    draw->AddTriangle(a, b, tip, edge, 2);
}

// `--watch`: twice a second, looks whether a file of the running scene changed; if so it loads the
// scene again on the mode and level that were being played when it came up.
class WatchReload {
public:
    void Check(World& world, float realSeconds) {
        const std::string& scene = world.activeScene().name();
        // Mode and level are noted when a scene comes up, because playing on can change the saved
        // values before a file does.
        if (scene != scene_) {
            scene_ = scene;
            mode_ = Prefs::GetInt(keys::kSavedMode);
            level_ = Prefs::GetInt(keys::NextLevelKey(mode_));
        }
        // Counts real seconds, so a fixed game step doesn't change how often the files are looked
        // at.
        since_ += realSeconds;
        if (since_ < 0.5f) return;
        since_ = 0;
        if (!watch_.Changed(scene)) return;
        LogInfo("--watch: a file of \"" + scene + "\" changed; loading it again");
        // Puts the noted mode and level back before loading, so the scene starts where it did,
        // even if the level was finished in the meantime.
        Prefs::SetInt(keys::kSavedMode, mode_);
        Prefs::SetInt(keys::NextLevelKey(mode_), level_);
        SceneLoader::ForgetReadScenes();  // a template that changed is read again too
        SceneLoader::Of(world).Load(scene);
    }

private:
    SceneWatch watch_;
    std::string scene_;
    int mode_ = 0, level_ = 0;
    float since_ = 0;
};

// Points stderr at /dev/null until Restore (or the end of the scope).
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered belongs on the real stderr, so it is written out before the
        // switch.
        std::fflush(stderr);
        // Keeps a copy of the real stderr on a descriptor of 3 or higher, closed on exec so that
        // child processes don't inherit it. If this fails, stderr is not redirected at all.
        saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
        // Descriptor 2 now refers to /dev/null on its own, so this one is no longer needed.
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() { Restore(); }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    void Restore() {
        // Makes a second call harmless: the destructor runs after an explicit Restore and finds
        // -1.
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

private:
    int saved_ = -1;
};

// The sound device, pulling from the mixer on SDL's audio thread.
class SoundOutput {
public:
    // A failure at any step logs one warning and leaves device_ at 0, and the game plays on
    // without sound.
    SoundOutput() {
        // On a machine without sound the audio libraries below SDL print lines of their own on
        // stderr; the game says it once, in its log.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            // Stderr comes back before the warning is logged, or the message could vanish with the
            // noise.
            quiet.Restore();
            LogWarning(std::string("no sound: ") + SDL_GetError());
            return;
        }
        auto backend = std::make_unique<MixerBackend>(48000);
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = AudioCallback;
        // Moving the backend's unique_ptr into Audio later doesn't move the object it points to,
        // so this address stays good for the callback.
        want.userdata = &backend->mixer();
        // No format changes are allowed (the last 0), so SDL converts as needed and the callback
        // can count on stereo floats at 48000 Hz.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        quiet.Restore();
        if (!device_) {
            LogWarning(std::string("no sound: ") + SDL_GetError());
            return;
        }
        Audio::SetBackend(std::move(backend));
        // SDL opens devices paused. The callback starts here, once the backend has its lasting
        // owner.
        SDL_PauseAudioDevice(device_, 0);
    }
    ~SoundOutput() {
        if (!device_) return;
        SDL_CloseAudioDevice(device_);  // stops the callback before the mixer goes
        // Puts a silent backend in place of the mixer, so sounds started later still have
        // somewhere to go.
        Audio::SetBackend(std::make_unique<SilentAudioBackend>());
    }

private:
    SDL_AudioDeviceID device_ = 0;
};

// Owns the window and the OpenGL context and ends SDL. It is declared before everything that uses
// them in RunDesktop, so it is destroyed last.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

}  // namespace

// Returns 0 for a normal end, 1 when the session reports failure, and 2 when setup fails or a file
// can't be written.
int RunDesktop(const RunOptions& options, std::ostream& out, std::ostream& err) {
    const std::string name = "barkvale " + options.command;
    // `run` without --headless is `play`: tell its user the one word that was missing.
    const std::string fix = options.command == "run" ? "add --headless (barkvale run --headless ...)"
                                                     : "try: barkvale run --headless";
    // A variable that is set but empty counts as unset.
    auto set = [](const char* var) {
        const char* v = std::getenv(var);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        err << name << ": no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); " << fix << "\n";
        return 2;
    }
    // With both conversions off, a touch arrives only as finger events and a click only as mouse
    // events, so neither is handled twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        err << name << ": cannot open a window: " << SDL_GetError() << "; no display? " << fix << "\n";
        return 2;
    }
    SdlWindow sdl;
    // Without a display SDL falls back to drawing nowhere; unless asked for, that is no window.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // A driver that draws nowhere is accepted only when the environment names that same driver, as
    // an automated run on a machine without a display may do.
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        !(asked && std::string_view(asked) == driver)) {
        err << name << ": cannot open a window: no display answers";
        if (set("DISPLAY")) err << " at DISPLAY=" << std::getenv("DISPLAY");
        err << "; " << fix << "\n";
        return 2;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // A recording keeps the window at the size its replay plays at (its pointer is in window pixels).
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.record.empty() ? static_cast<Uint32>(SDL_WINDOW_RESIZABLE) : 0u);
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("Barkvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!sdl.window) {
        err << name << ": cannot open a window: " << SDL_GetError() << "\n";
        return 2;
    }
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context) {
        err << name << ": cannot get OpenGL 3.3: " << SDL_GetError() << "\n";
        return 2;
    }
    SDL_GL_MakeCurrent(sdl.window, sdl.context);
    // False when the driver refuses to wait for the display; the loop then limits its own speed.
    const bool vsync = SDL_GL_SetSwapInterval(1) == 0;

    // Declared before the session so that it is destroyed after it, which keeps an audio backend
    // in place until the session is gone.
    SoundOutput sound;
    GameSession session(options);
    // Like `run`, a scripted window closes at the script's end unless --stay keeps it open.
    session.SetEndWithScript(!options.stay || !options.screenshot.empty());
    std::string error;
    if (!session.Start(out, error)) {
        err << name << ": " << error << "\n";
        return 2;
    }
    Application::SetDesktopIntegration(true);
    // A full-screen ad stays up a few seconds, so it can be seen: watched to the end it pays its
    // reward, a click closes it early and pays nothing.
    // A recorded session keeps the scripted timing, so that its replay sees the same ads.
    if (!session.script() && options.record.empty()) AdsSdk::settings().showSeconds = kAdSeconds;
    std::vector<std::string> shots;  // pictures asked for by the script, taken after this frame
    // The script runs inside session.Frame, before anything is drawn, so it only queues the file
    // name here.
    if (ScriptPlayer* script = session.script()) script->screenshot = [&shots](const std::string& f) { shots.push_back(f); };

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No settings file is read or written, so the windows open at their default places in every
    // run.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    UiView uiView;
    uiView.LoadFont();
    ImGui_ImplSDL2_InitForOpenGL(sdl.window, sdl.context);
    ImGui_ImplOpenGL3_Init("#version 330");
    // Shuts down the two backends before the context they hang on. It runs while the OpenGL
    // context is still alive, because sdl was declared earlier.
    struct ImGuiEnd {
        ~ImGuiEnd() {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
    } imguiEnd;

    int code = 0;
    {
        // The scope ends these objects before ImGui and the OpenGL context are torn down.
        SceneView sceneView;
        MinimapPicture minimap;
        MapView mapView;
        if (!sceneView.Init(error)) {
            err << name << ": " << error << "\n";
            return 2;
        }
        Overlay overlay;
        World& world = session.world();
        UI& ui = UI::Of(world);
        DesktopInput input(world, ui);
        WatchReload reload;

        const Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        bool open = true;
        while (open) {
            // Read every frame because the window can be resized. Pointer and UI work in window
            // pixels, drawing in drawable pixels, and the two differ on high-density displays.
            int ww = 0, wh = 0, dw = 0, dh = 0;
            SDL_GetWindowSize(sdl.window, &ww, &wh);
            SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
            const Vec2 window(static_cast<float>(ww), static_cast<float>(wh));
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                // ImGui sees every event, even those the game takes as well, so that it can work
                // out which input it wants.
                ImGui_ImplSDL2_ProcessEvent(&e);
                if (e.type == SDL_QUIT ||
                    (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                     e.window.windowID == SDL_GetWindowID(sdl.window))) {
                    open = false;
                }
                input.Handle(e, window, io.WantCaptureMouse, io.WantCaptureKeyboard, sdl.window);
            }
            const Uint64 now = SDL_GetPerformanceCounter();
            const float real = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(freq));
            last = now;
            // Real time still drives the watch timer and the overlay's frame rate when the game
            // step is fixed.
            const float dt = options.fixedDt ? options.dt : real;  // the world's clock clamps the game step

            input.Update(dt, io.WantCaptureKeyboard);
            ui.SetScreenSize(window);
            if (options.watch) reload.Check(world, real);
            // Input, screen size and any reload are settled by now, so the frame works with this
            // frame's values.
            session.Frame(dt);
            // The player's own keys come through the game's input, so a script can press them too.
            const InputState& keys = Input::Of(world).state();
            if (keys.GetKeyDown(Key::F1)) overlay.showHelp = !overlay.showHelp;
            if (keys.GetKeyDown(Key::F3)) overlay.showDebug = !overlay.showDebug;
            if (keys.GetKeyDown(Key::F11)) ToggleFullscreen(sdl.window);
            std::string message;
            // Acted on only after drawing, so the final picture shows the frame in which the
            // session ended.
            const GameSession::Outcome outcome = session.Check(message);

            // The F3 overlay shows the frame's costs live: profiling runs while it is open.
            if (overlay.showDebug && !world.profile()) world.StartProfiling();
            // Profiling asked for on the command line keeps running when the overlay closes,
            // because its record is written at the end.
            if (!overlay.showDebug && !options.profile && world.profile()) world.StopProfiling();
            if (!options.profile && world.profile() && world.profile()->frames() > 36000) world.StartProfiling();  // F3 only: 10 min kept
            const FrameProfile::Ticks drawStart = FrameProfile::Now();
            sceneView.showTriggers = options.showTriggers || overlay.showDebug;
            sceneView.Draw(world, dw, dh);
            // The backends go first, as ImGui::NewFrame uses the display size and input they
            // provide.
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            uiView.Draw(ui, input.pointer(), window.y);
            // The pointer shows with the map: both are hidden during intros and cutscenes.
            const bool mapShown = minimap.Fill(world, window, dw, dh, mapView);
            if (mapShown) DrawTaskPointer(world, sceneView, window);
            // Gets the real frame time, so the overlay shows the true speed under a fixed step
            // too.
            overlay.Draw(world, session.trace(), real);
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            // Drawn after ImGui's output, so the map's picture lies on top of the frame that the
            // UI painted for it.
            if (mapShown) sceneView.DrawMap(world, mapView, dw, dh);
            // Drawing comes after the world's frame: it is counted in the next frame's record.
            if (FrameProfile* profile = world.profile())
                profile->Add(profile->Slot("drawing"), FrameProfile::Now() - drawStart);

            // Has to happen before the swap, after which the back buffer's content is undefined. A
            // picture that can't be written ends the run with code 2.
            for (const std::string& file : shots) {
                if (WritePng(file, ReadFrame(dw, dh), error)) continue;
                err << name << ": screenshot: " << error << "\n";
                code = 2;
                open = false;
            }
            shots.clear();
            if (outcome != GameSession::Outcome::Running) {
                if (outcome == GameSession::Outcome::Failed) {
                    err << name << ": " << message << "\n";
                    code = 1;
                }
                // Taken for a failed session as well. If writing fails, 2 replaces the 1 set
                // above.
                if (!options.screenshot.empty() && !WritePng(options.screenshot, ReadFrame(dw, dh), error)) {
                    err << name << ": " << error << "\n";
                    code = 2;
                }
                open = false;
            }
            SDL_GL_SwapWindow(sdl.window);
            // Without vsync this sleeps for the rest of a 60th of a second: after 10 ms of work
            // 6.67 ms remain, cut to 6. A fixed step runs as fast as it can.
            if (!vsync && !options.fixedDt) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
                if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
            }
        }
        // The profile and the recording are finished even after a failed run. If the profile
        // fails, the recording isn't attempted.
        if (!session.FinishProfile(err, error) || !session.FinishRecording(error)) {
            err << name << ": " << error << "\n";
            code = 2;
        }
        // The trace and the kept save are finished only when nothing has gone wrong so far.
        if (code == 0 && (!session.FinishTrace(error) || !session.SaveKept(error))) {
            err << name << ": " << error << "\n";
            code = 2;
        }
    }
    return code;
}

}  // namespace bv
