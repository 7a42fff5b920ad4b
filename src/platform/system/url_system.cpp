/*
 * Checks web addresses, hands them to an opener program in a child process and collects what went
 * wrong. `open` validates and records an address, then `SystemOpener::start` spawns the child and
 * keeps it in `children_`. Its outcome is learned only later, when `takeFailures` polls, so that
 * call has to be repeated for ended children to be reaped. Failures to start and failures on exit
 * meet in `failures_`, which each call hands over and empties.
 */
#include "platform/system/url_system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace rb::engine {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Every % begins a two-digit escape.
bool escapesWellFormed(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    // For "%4" the size is 2 and i + 2 is 2, so the cut-off escape is refused before s[i + 2] is
    // read.
    if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
  }
  return true;
}

bool hostWellFormed(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // The size check refuses "[]", which has nothing between its brackets.
    if (host.back() != ']' || host.size() < 3) return false;
    for (char c : host.substr(1, host.size() - 2)) {
      if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return true;
  }
  for (char c : host) {
    // A % is let through here because `isWebAddress` has already checked the escapes of the whole
    // address.
    if (!isUnreserved(c) && !isSubDelim(c) && c != '%') return false;
  }
  return true;
}

// Expects a status that `waitpid` filled in for an ended child. The text has no full stop, since
// `failed` sets it inside a sentence.
std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "the opener ended with exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "the opener was stopped by signal " + std::to_string(WTERMSIG(status));
  return "the opener ended abnormally";
}

} // namespace

// Strips the address from the outside in: scheme, then path, user part and port, until only the
// host is left to check. The scheme must be in lower case.
bool UrlSystem::isWebAddress(const std::string& url) {
  std::string_view rest;
  if (url.rfind("https://", 0) == 0) {
    rest = std::string_view(url).substr(8);
  } else if (url.rfind("http://", 0) == 0) {
    rest = std::string_view(url).substr(7);
  } else {
    return false;
  }
  if (url.size() > 2000) return false;
  // The characters an address may hold at all; the reserved ones among them are harmless here,
  // since no shell ever sees the address.
  for (char c : rest) {
    bool ok = isUnreserved(c) || isSubDelim(c) || std::string_view(":/?#[]@%").find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  if (!escapesWellFormed(rest)) return false;
  // Cutting at the first of / ? # comes first, so that an @ or a colon in the path or query is not
  // taken for a user part or a port.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  const auto colon = authority.rfind(':');
  // A colon with a ] after it belongs to a bracketed host and starts no port. In "[a::b]:80" the
  // last colon follows the bracket, so the port is "80" and the host "[a::b]".
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    for (char c : port) {
      if (!isDigit(c)) return false;
    }
    if (port.size() > 5) return false;
    host = authority.substr(0, colon);
  }
  return hostWellFormed(host);
}

bool UrlSystem::open(World& world, const std::string& url) {
  if (!isWebAddress(url)) {
    world.log().warning("refused to open \"" + url + "\": not a well-formed http or https address");
    return false;
  }
  // Recorded before the opener is tried, so `opened_` also holds addresses whose opener failed to
  // start. A true result means accepted or started, not that a page was shown.
  opened_.push_back(url);
  world.log().info("opening " + url);
  if (!opener_) return true;
  std::string why;
  if (!opener_->start(url, why)) {
    failed(world, url, why);
    return false;
  }
  return true;
}

std::vector<std::string> UrlSystem::takeFailures(World& world) {
  if (opener_ && opener_->running() > 0) {
    for (const auto& ended : opener_->poll()) {
      if (!ended.opened) failed(world, ended.url, ended.why);
    }
  }
  return std::exchange(failures_, {});
}

void UrlSystem::failed(World& world, const std::string& url, const std::string& why) {
  world.log().warning("could not open " + url + ": " + why);
  failures_.push_back("The page could not be opened: " + why + ".");
}

SystemOpener::SystemOpener(std::filesystem::path program) : program_(std::move(program)) {}

SystemOpener::~SystemOpener() {
  // Those still running are left to finish on their own; the ended ones are reaped here.
  poll();
}

bool SystemOpener::start(const std::string& url, std::string& why) {
  const std::string program = program_.string();
  if (::access(program.c_str(), X_OK) != 0) {
    why = "there is no opener at " + program + " (" + std::strerror(errno) + ")";
    return false;
  }
  // `posix_spawn` takes pointers to mutable, null-terminated strings, so both arguments are copied
  // into buffers that live until the call returns.
  std::vector<char> arg0(program.begin(), program.end());
  arg0.push_back('\0');
  std::vector<char> arg1(url.begin(), url.end());
  arg1.push_back('\0');
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  // The opener, and the browser it may start, outlive a tap: they get none of the game's files (the
  // store, its lock) and no input, so that nothing of the game stays held open by them.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  // Closing starts at 3, so the child keeps the game's output and error streams.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  // `posix_spawn` returns the error number itself, so the message is made from `rc` and not from
  // `errno`.
  if (rc != 0) {
    why = "the opener " + program + " could not be started (" + std::strerror(rc) + ")";
    return false;
  }
  children_.push_back({static_cast<int>(pid), url});
  return true;
}

std::vector<SystemOpener::Ended> SystemOpener::poll() {
  std::vector<Ended> ended;
  // The index moves on only past a child still running; erasing an ended one shifts the next into
  // its place.
  for (std::size_t i = 0; i < children_.size();) {
    int status = 0;
    pid_t r = ::waitpid(static_cast<pid_t>(children_[i].pid), &status, WNOHANG);
    if (r == 0) {
      ++i;
      continue;
    }
    Ended e{children_[i].url, false, {}};
    // A child that cannot be waited for is reported and dropped too, or it would be asked about at
    // every poll.
    if (r < 0) {
      e.why = "the opener's end could not be learned (" + std::string(std::strerror(errno)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      e.opened = true;
    } else {
      e.why = describeStatus(status);
    }
    ended.push_back(std::move(e));
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return ended;
}

} // namespace rb::engine
