/*
 * Keeps the app-level state in one static struct and turns the game's requests into records, log
 * lines and trace events; helper programs are started only while the desktop flag is on. Pausing
 * takes a longer path: SimulatePause ignores repeats, then posts a task to the main-thread queue,
 * and that task walks the subscribers. Cancelling a subscription only marks its entry, and the
 * walk removes marked entries once it is done. Nothing here is locked.
 */
#include "platform/services/application.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/core/log.h"
#include "platform/services/launch.h"
#include "platform/services/main_thread.h"
#include "platform/services/service_events.h"

namespace bv {
namespace {

// An id of 0 marks a cancelled entry, which is why real ids start at 1. An owner that was set but
// is now null has been destroyed; one that was never set means the subscription has no owner and
// lasts until it is cancelled.
struct Subscriber {
    int id;
    Ref<Object> owner;
    Application::AppStateHandler handler;
};

struct AppServices {
    std::vector<std::string> opened;
    std::vector<ShareRequest> shares;
    bool desktop = false;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool quit = false;
    bool keepScreenOn = false;
    bool paused = false;
    std::vector<Subscriber> subscribers;
    int nextId = 1;
};

AppServices& A() {
    static AppServices a;
    return a;
}

// Only `s` is lowered, so `prefix` must already be in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Notifies the subscribers alive now; the list is read again at delivery, so a handler that
// unsubscribes (or an owner destroyed meanwhile) is skipped.
void Notify(AppState state) {
    MainThread::Post([state] {
        AppServices& a = A();
        // The count is fixed before the first call, so with two subscribers a third one added by a
        // handler waits for the next notification. The second bound in the loop covers a handler
        // that shrinks the list, as Reset does.
        const size_t count = a.subscribers.size();
        for (size_t i = 0; i < count && i < a.subscribers.size(); ++i) {
            Subscriber& s = a.subscribers[i];
            if (s.id == 0 || (s.owner.WasSet() && !s.owner)) continue;
            Application::AppStateHandler handler = s.handler;  // the list may change under the call
            handler(state);
        }
        // Erasing waits until the walk is over, because removing an entry earlier would shift the
        // later ones and skip a subscriber.
        std::erase_if(a.subscribers, [](const Subscriber& s) { return s.id == 0 || (s.owner.WasSet() && !s.owner); });
    });
}

}  // namespace

bool Application::IsOpenableUrl(std::string_view url) {
    if (url.size() > 4096) return false;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be refused as controls.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;  // no spaces or controls
    for (std::string_view scheme : {"https://", "http://", "market://"})
        if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

// True means the link passed the check and was recorded. A missing or failing desktop opener is
// only logged and does not change the result.
bool Application::OpenURL(std::string_view url) {
    AppServices& a = A();
    if (!IsOpenableUrl(url)) {
        LogWarning("refused to open \"" + std::string(url) + "\": only http, https and store links are opened");
        EmitServiceEvent({"url", "refused", url, ""});
        return false;
    }
    a.opened.emplace_back(url);
    LogInfo("open URL " + std::string(url));
    EmitServiceEvent({"url", "open", url, ""});
    if (a.desktop) {
        if (!launch::OnPath("xdg-open")) {
            LogWarning("no desktop opener (xdg-open) to open " + std::string(url));
        } else {
            std::string error;
            // The link is an argument of its own, and since it has to begin with an accepted
            // scheme it cannot start with a dash and be taken for an option.
            if (!launch::Detached({"xdg-open", std::string(url)}, {}, error))
                LogWarning("cannot open " + std::string(url) + ": " + error);
        }
    }
    return true;
}

const std::vector<std::string>& Application::openedUrls() { return A().opened; }
void Application::SetDesktopIntegration(bool on) { A().desktop = on; }
bool Application::desktopIntegration() { return A().desktop; }
NetworkReachability Application::internetReachability() { return A().reachability; }

void Application::SetInternetReachability(NetworkReachability reachability) { A().reachability = reachability; }

void Application::Quit() {
    A().quit = true;
    LogInfo("quit requested");
    EmitServiceEvent({"app", "quit", "", ""});
}

bool Application::quitRequested() { return A().quit; }

void Application::SetKeepScreenOn(bool on) {
    if (A().keepScreenOn == on) return;
    A().keepScreenOn = on;
    EmitServiceEvent({"app", "keep_screen_on", on ? "on" : "off", ""});
}

bool Application::keepScreenOn() { return A().keepScreenOn; }

// The returned id is the handle for UnsubscribeAppState. Numbering restarts at 1 after Reset, so
// ids from before it must not be used again.
int Application::SubscribeAppState(const Object* owner, AppStateHandler handler) {
    AppServices& a = A();
    a.subscribers.push_back({a.nextId, Ref<Object>(owner), std::move(handler)});
    return a.nextId++;
}

void Application::UnsubscribeAppState(int id) {
    // Marked, not erased: a notification may be walking the list right now.
    for (Subscriber& s : A().subscribers)
        if (s.id == id) s.id = 0;
}

// The app starts in the foreground, so a first call with false does nothing.
void Application::SimulatePause(bool paused) {
    AppServices& a = A();
    if (a.paused == paused) return;
    a.paused = paused;
    EmitServiceEvent({"app", paused ? "background" : "foreground", "", ""});
    Notify(paused ? AppState::Background : AppState::Foreground);
}

bool Application::paused() { return A().paused; }

// Also turns desktop integration off and drops every subscriber; a notification still queued then
// finds only those added since.
void Application::Reset() {
    A() = AppServices{};
}

// ---- share sheet

namespace {

// The first clipboard tool this desktop has, with its arguments; empty when there is none.
std::vector<std::string> ClipboardCommand() {
    // Wayland is tried first because its sessions often set DISPLAY too, for X11 programs. The X
    // tools need their extra arguments since both use the primary selection by default.
    if (std::getenv("WAYLAND_DISPLAY") && launch::OnPath("wl-copy")) return {"wl-copy"};
    if (std::getenv("DISPLAY")) {
        if (launch::OnPath("xclip")) return {"xclip", "-selection", "clipboard"};
        if (launch::OnPath("xsel")) return {"xsel", "--clipboard", "--input"};
    }
    return {};
}

}  // namespace

void ShareSheet::Share(const ShareRequest& request) {
    AppServices& a = A();
    a.shares.push_back(request);
    LogInfo("share \"" + request.subject + "\": " + request.text);
    EmitServiceEvent({"share", "share", request.subject, request.text});
    // Detached gives the program /dev/null when the input is empty, so there would be nothing to
    // copy.
    if (!a.desktop || request.text.empty()) return;
    const std::vector<std::string> command = ClipboardCommand();
    if (command.empty()) return;  // no clipboard here: the log line is the share
    std::string error;
    if (launch::Detached(command, request.text, error)) LogInfo("shared text copied to the clipboard");
    else LogWarning("cannot copy the shared text to the clipboard: " + error);
}

const std::vector<ShareRequest>& ShareSheet::shared() { return A().shares; }

}  // namespace bv
