#pragma once

#include "platform/engine/world.h"

#include <functional>
#include <string>
#include <vector>

namespace rb::engine {

// Opens web addresses with the system's opener. Only http and https addresses are opened; the
// address goes to the opener as one argument, never through a shell.
class UrlSystem : public System {
public:
  // What actually opens an address; empty in headless runs, where addresses are only recorded.
  std::function<void(const std::string&)> launch;

  // False, with a log line, when the address is refused.
  bool open(World& world, const std::string& url);
  const std::vector<std::string>& opened() const { return opened_; }

  static bool isWebAddress(const std::string& url);

private:
  std::vector<std::string> opened_;
};

// Runs the desktop's opener (xdg-open) on the address, without a shell and without waiting.
void launchWithSystemOpener(const std::string& url);

} // namespace rb::engine
