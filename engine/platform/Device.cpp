/*
 * Decides whether a link may be opened, and on the desktop hands it to xdg-open.
 * DesktopDevice::OpenURL first passes the address to IsAllowedUrl, which checks its characters,
 * its scheme and, for web links, its host and port. A refused link is only logged; an accepted one
 * is recorded, logged and, if spawning is on, given to SpawnOpener. Callers reach a device through
 * Device::Current, which falls back to a desktop device that opens nothing.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

extern char** environ;

namespace engine {
namespace {

// Not owned: whoever calls SetCurrent must keep the device alive until another one, or null, takes
// its place.
std::atomic<Device*> g_current{nullptr};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Changes ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// Scheme syntax: a letter, then letters, digits, '+', '-' or '.'.
bool IsScheme(std::string_view s) {
    if (s.empty() || !IsAlpha(s[0])) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.'; });
}

bool IsHostChar(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%';
}

// `rest` is what follows "http:" or "https:".
bool HasWebAuthority(std::string_view rest) {
    // For "//user@host:80/x" the authority is cut to "user@host:80", then to "host:80", which
    // gives host "host" and port "80".
    if (rest.substr(0, 2) != "//") return false;
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        // Refuses a bracket that is never closed, and "[]", whose closing bracket sits at index 1
        // and leaves no host.
        if (close == std::string_view::npos || close == 1) return false;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && after[0] != ':') return false;
        if (!after.empty()) port = after.substr(1);
        // Dots pass because an IPv6 address may end in IPv4 notation.
        const bool ipv6 = std::all_of(host.begin(), host.end(), [](char c) {
            return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'f') || c == ':' || c == '.';
        });
        if (!ipv6) return false;
    } else {
        // Outside brackets the first colon ends the host. In "host:80:1" the port becomes "80:1",
        // and its colon fails the digit test at the end.
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar)) return false;
    }
    // An empty port passes, so both "host" and "host:" are accepted.
    return std::all_of(port.begin(), port.end(), IsDigit);
}

// Never opened, even when a caller lists them as app-link schemes.
bool IsDangerousScheme(const std::string& scheme) {
    // Expects a scheme already in lower case, as IsAllowedUrl passes it.
    return scheme == "javascript" || scheme == "vbscript" || scheme == "data" || scheme == "file";
}

// Control characters in a logged address would forge or garble log lines.
std::string Printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
    }
    return out;
}

// Starts xdg-open without a shell; a detached thread reaps it so no zombie is left.
bool SpawnOpener(const std::string& url) {
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return false;
    // The child would inherit this thread's blocked signals and any ignored ones, even across
    // exec. It starts with nothing blocked and with SIGPIPE and SIGCHLD back at their defaults.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // Group 0 gives the child a process group of its own, so signals sent to the game's group,
    // such as Ctrl-C in a terminal, do not reach it.
    posix_spawnattr_setpgroup(&attr, 0);
    // The attributes set above take effect only when their flags are named here.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::string program = "xdg-open";
    // argv wants writable strings, so the constant address is copied.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so rc is used and not errno.
        Log::Error("cannot start xdg-open: {}", std::strerror(rc));
        return false;
    }
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        // The opener is already running at this point, so a thread that cannot start does not turn
        // the result into a failure.
        Log::Warning("xdg-open (pid {}) started but cannot be reaped: {}", pid, e.what());
    }
    return true;
}

}  // namespace

bool IsAllowedUrl(const std::string& url, const std::vector<std::string>& appLinkSchemes) {
    if (url.empty()) return false;
    // The unsigned cast keeps bytes above 0x7f from turning negative and being refused as control
    // characters.
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return false;
    const std::string_view rawScheme(url.data(), colon);
    if (!IsScheme(rawScheme)) return false;
    const std::string scheme = LowerCopy(rawScheme);
    const std::string_view rest = std::string_view(url).substr(colon + 1);

    if (scheme == "http" || scheme == "https") return HasWebAuthority(rest);
    // Tested before the caller's list, so listing one of these schemes has no effect. A bare "fb:"
    // with nothing after it is refused too.
    if (IsDangerousScheme(scheme) || rest.empty()) return false;
    for (const std::string& allowed : appLinkSchemes) {
        // Entries may be written as "fb", "fb:" or "fb://".
        const std::string_view name = std::string_view(allowed).substr(0, allowed.find(':'));
        if (!name.empty() && LowerCopy(name) == scheme) return true;
    }
    return false;
}

DesktopDevice::DesktopDevice(std::vector<std::string> appLinkSchemes, bool spawnLinks)
    : schemes_(std::move(appLinkSchemes)), spawn_(spawnLinks) {}

bool DesktopDevice::OpenURL(const std::string& url) {
    if (!IsAllowedUrl(url, schemes_)) {
        Log::Error("refusing to open link: {}", Printable(url));
        return false;
    }
    // Recorded before the opener starts, so openedUrls also holds links whose opener then failed
    // to start.
    opened_.push_back(url);
    Log::Info("open link: {}", url);
    if (!spawn_) return true;
    return SpawnOpener(url);
}

Device& Device::Current() {
    // Has no app-link schemes and spawning off: web links are logged and recorded, and OpenURL
    // still returns true for them.
    static DesktopDevice fallback({}, false);
    Device* d = g_current.load();
    return d ? *d : fallback;
}

void Device::SetCurrent(Device* device) { g_current.store(device); }

}  // namespace engine
