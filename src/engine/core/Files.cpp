#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

// A temporary file of WriteAtomic: "." + the target's name + ".tmp-" + six letters or digits.
bool Files::IsTemporaryName(std::string_view name) {
    constexpr std::string_view kMark = ".tmp-";
    constexpr size_t kRandom = 6;
    if (name.size() < 1 + 1 + kMark.size() + kRandom || name.front() != '.') return false;
    if (name.substr(name.size() - kRandom - kMark.size(), kMark.size()) != kMark) return false;
    for (char c : name.substr(name.size() - kRandom))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view data, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const std::filesystem::path dir = path.parent_path();
    std::string hidden = path.filename().string();
    hidden.insert(hidden.begin(), '.');
    hidden.append(".tmp-XXXXXX");
    // The temporary file is locked from its creation to its rename, so that a start cleaning up
    // the leftovers of killed saves leaves it alone. A cleaner that got in between the creation
    // and the lock has removed it: then take a new one.
    int fd = -1;
    std::string tmp;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        std::string tmpl = (dir / hidden).string();
        fd = ::mkstemp(tmpl.data());
        if (fd < 0) return fail(Errno("cannot create a temporary file next to " + path.string()));
        tmp = tmpl;
        struct stat mine {}, named {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &mine) != 0 || ::stat(tmp.c_str(), &named) != 0 ||
            mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) return fail("cannot keep a temporary file next to " + path.string());
    ::fchmod(fd, 0644);
    if (!WriteFully(fd, data) || ::fsync(fd) != 0) {
        const std::string why = Errno("cannot write " + tmp);
        ::unlink(tmp.c_str());
        ::close(fd);
        return fail(why);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const std::string why = Errno("cannot replace " + path.string());
        ::unlink(tmp.c_str());
        ::close(fd);
        return fail(why);
    }
    // The data was synced before the rename; closing only lets go of the lock.
    ::close(fd);
    SyncDirectory(dir);
    return true;
}

std::vector<std::filesystem::path> Files::RemoveStaleTemporaries(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> removed;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path file = it->path();
        if (!IsTemporaryName(file.filename().string()) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A save in progress (this process or another) holds its lock: leave that file alone.
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(file.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev && ::unlink(file.c_str()) == 0) {
            removed.push_back(file);
        }
        ::close(fd);
    }
    return removed;
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = Errno("cannot open " + path.string());
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        if (error) *error = Errno("cannot read " + path.string());
        ::close(fd);
        return std::nullopt;
    }
    // A folder opens, and would read as an empty file.
    if (S_ISDIR(st.st_mode)) {
        if (error) *error = "it is a directory, not a file";
        ::close(fd);
        return std::nullopt;
    }
    // One read of the size the file has (what it holds at that moment); files whose size says
    // nothing (pipes, /proc) are read to their end.
    std::string bytes;
    size_t used = 0;
    bytes.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 4096);
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (error) *error = Errno("cannot read " + path.string());
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
        // The whole regular file in one read: no second call to see the end.
        if (S_ISREG(st.st_mode) && used == static_cast<size_t>(st.st_size) && st.st_size > 0) break;
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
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
