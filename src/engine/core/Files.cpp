#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/Clock.h"

namespace Engine {
namespace {

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

bool WriteFully(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::mutex g_dirMutex;
std::filesystem::path g_dataDir;

}  // namespace

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::filesystem::path dir = path.parent_path();
    std::string hidden = path.filename().string();
    hidden.insert(hidden.begin(), '.');
    hidden.append(".tmp-XXXXXX");
    std::string tmpl = (dir / hidden).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return fail(Errno("cannot create a temporary file next to " + path.string()));
    const std::string tmp = tmpl;
    ::fchmod(fd, 0644);
    if (!WriteFully(fd, data) || ::fsync(fd) != 0) {
        const std::string why = Errno("cannot write " + tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::close(fd) != 0) {
        const std::string why = Errno("cannot close " + tmp);
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string why = Errno("cannot replace " + path.string());
        ::unlink(tmp.c_str());
        return fail(why);
    }
    SyncDirectory(dir);
    return true;
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = Errno("cannot open " + path.string());
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    return buffer.str();
}

std::optional<std::filesystem::path> Files::SetAside(const std::filesystem::path& path) {
    // The time only makes the name easy to read: the simulated clock gives the same time to every
    // start, so a counter keeps the names apart, and the rename never replaces a file already
    // set aside, whatever other process is setting files aside at the same moment.
    const std::string stamp = std::to_string(Clock::UtcMilliseconds());
    for (uint64_t attempt = 0;; ++attempt) {
        std::filesystem::path aside = path;
        aside += ".bad-" + stamp + (attempt ? "-" + std::to_string(attempt) : "");
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system without the no-replace rename: look first, then rename.
        std::error_code ec;
        const bool taken = std::filesystem::exists(aside, ec);
        if (ec) return std::nullopt;
        if (taken) continue;
        std::filesystem::rename(path, aside, ec);
        if (ec) return std::nullopt;
        return aside;
    }
}

bool Files::EnsureDirectory(const std::filesystem::path& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        if (error) *error = "cannot create the folder " + dir.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

std::filesystem::path DataDirectory::Default() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "plumory";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "plumory";
    return std::filesystem::current_path() / "plumory-data";
}

std::filesystem::path DataDirectory::Get() {
    std::lock_guard lock(g_dirMutex);
    if (g_dataDir.empty()) g_dataDir = Default();
    return g_dataDir;
}

void DataDirectory::Set(std::filesystem::path dir) {
    std::lock_guard lock(g_dirMutex);
    g_dataDir = std::move(dir);
}

}  // namespace Engine
