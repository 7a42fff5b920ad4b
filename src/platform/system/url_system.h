#pragma once

#include "platform/engine/world.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rb::engine {

// The desktop's opener, at a fixed place rather than wherever PATH points.
inline constexpr const char* kSystemOpener = "/usr/bin/xdg-open";

// Runs an opener program on addresses, each in a child process of its own, started without a
// shell (the address is one argument) and never waited for: poll() reaps the children that have
// ended, without blocking, and tells how each went.
class SystemOpener {
public:
  struct Ended {
    std::string url;
    bool opened = false;
    std::string why; // when not opened
  };

  explicit SystemOpener(std::filesystem::path program = kSystemOpener);
  ~SystemOpener();
  SystemOpener(const SystemOpener&) = delete;
  SystemOpener& operator=(const SystemOpener&) = delete;

  // False, with `why` set, when the opener cannot be started.
  bool start(const std::string& url, std::string& why);
  std::vector<Ended> poll();
  std::size_t running() const { return children_.size(); }
  const std::filesystem::path& program() const { return program_; }

private:
  struct Child {
    int pid = 0;
    std::string url;
  };
  std::filesystem::path program_;
  std::vector<Child> children_;
};

// Opens web addresses. Only well-formed http and https addresses are opened; with an opener they
// go to it, and without one (headless runs) they are only recorded.
class UrlSystem : public System {
public:
  void useOpener(std::unique_ptr<SystemOpener> opener) { opener_ = std::move(opener); }
  const SystemOpener* opener() const { return opener_.get(); }

  // False, with a log line, when the address is refused or its opener cannot be started.
  bool open(World& world, const std::string& url);
  const std::vector<std::string>& opened() const { return opened_; }

  // An http or https address with a host, made only of the characters an address may hold (so no
  // spaces, controls, quotes, `|`, `\` or back-quotes), with every % starting an escape.
  static bool isWebAddress(const std::string& url);

  // Reaps the openers that have ended, without waiting, and returns what went wrong since the last
  // call (openers that could not start or ended with a fault), each a sentence for the player and
  // a warning in the log. Called once a frame by whoever shows the player such news.
  std::vector<std::string> takeFailures(World& world);

private:
  void failed(World& world, const std::string& url, const std::string& why);

  std::unique_ptr<SystemOpener> opener_;
  std::vector<std::string> opened_;
  std::vector<std::string> failures_;
};

} // namespace rb::engine
