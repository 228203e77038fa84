// Application services the game calls: open a store link or web page, the share sheet, network
// reachability, quit, keep the screen awake, and the foreground/background notifications.
// Everything is recorded for tests and fed to the trace. Desktop integration (off in tests) really
// opens links with the desktop's opener and copies shared text to the clipboard; both run helper
// programs with a fixed argument vector, never through a shell.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace bv {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class AppState { Foreground, Background };

class Application {
public:
    // Opens http, https and store ("market") links; anything else is logged and refused. Returns
    // whether the link was accepted.
    static bool OpenURL(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);
    static const std::vector<std::string>& openedUrls();

    // On for the desktop player: links and shares reach the desktop. Off (the default) they are only
    // recorded.
    static void SetDesktopIntegration(bool on);
    static bool desktopIntegration();

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Asks the app to quit; the app's loop reads the flag.
    static void Quit();
    static bool quitRequested();

    static void SetKeepScreenOn(bool on);
    static bool keepScreenOn();

    // Foreground/background notifications, delivered through the main-thread executor. A handler
    // whose owner (an engine object, or null for none) is destroyed is dropped.
    using AppStateHandler = std::function<void(AppState)>;
    static int SubscribeAppState(const Object* owner, AppStateHandler handler);
    static void UnsubscribeAppState(int id);
    // The app goes to the background (true) or comes back (false); only a change is reported.
    static void SimulatePause(bool paused);
    static bool paused();

    static void Reset();
};

// A plain-text share, shaped like the platform's send intent with a chooser.
struct ShareRequest {
    std::string mimeType = "text/plain";
    std::string subject;
    std::string title;
    std::string text;
    std::string chooserTitle;
};

class ShareSheet {
public:
    // Records and logs the share; with desktop integration the text goes to the clipboard when a
    // clipboard tool is installed.
    static void Share(const ShareRequest& request);
    static const std::vector<ShareRequest>& shared();
};

}  // namespace bv
