/*
 * Checks a web address and hands it to a launcher that starts the browser. Open refuses what
 * IsAllowedUrl rejects, then calls the launcher stored by SetLauncher, or LaunchXdgOpen when that
 * is empty. The stored launcher is shared between threads under g_mutex.
 */
#include "engine/platform/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace Engine {
namespace {

std::mutex g_mutex;
SystemBrowser::Launcher g_launcher;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Folds the text alone, so the prefix must be given in lower case.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool SystemBrowser::IsAllowedUrl(std::string_view url) {
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool SystemBrowser::Open(std::string_view url) {
    if (!IsAllowedUrl(url)) {
        Log::Warning("Browser: refused to open \"" + std::string(url.substr(0, 200)) + "\" (only http and https)");
        return false;
    }
    Launcher launcher;
    {
        // Copied under the lock and called after it is released, so a launcher may itself call
        // SetLauncher without deadlock.
        std::lock_guard lock(g_mutex);
        launcher = g_launcher;
    }
    const std::string text(url);
    const bool started = launcher ? launcher(text) : LaunchXdgOpen(text);
    if (!started) Log::Warning("Browser: could not open " + text);
    return started;
}

void SystemBrowser::SetLauncher(Launcher launcher) {
    std::lock_guard lock(g_mutex);
    g_launcher = std::move(launcher);
}

bool SystemBrowser::LaunchXdgOpen(const std::string& url) {
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning(std::string("Browser: xdg-open could not start: ") + std::strerror(rc));
        return false;
    }
    // Reap the child so it does not linger as a zombie; the game does not wait for the browser.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace Engine
