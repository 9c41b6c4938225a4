#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// Opens web pages in the system browser. Only http and https addresses are opened, and the
// browser is started without a shell, the address passed as one argument, so no address can
// turn into a command.
class SystemBrowser {
public:
    // Starts the browser on a checked address; answers whether it was started.
    using Launcher = std::function<bool(const std::string& url)>;

    // False (and a log line) when the address is refused or the browser could not be started.
    static bool Open(std::string_view url);
    // http:// or https:// (any case), a host, and no spaces or control characters.
    static bool IsAllowedUrl(std::string_view url);

    // Tests replace the launcher so that no browser starts; an empty one restores xdg-open.
    static void SetLauncher(Launcher launcher);
    // The default launcher: xdg-open through posix_spawnp, reaped on a background thread.
    static bool LaunchXdgOpen(const std::string& url);
};

}  // namespace Engine
