#include "platform/system/url_system.h"

#include <cctype>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rb::engine {

bool UrlSystem::isWebAddress(const std::string& url) {
  auto startsWith = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
  std::string rest;
  if (startsWith("https://")) {
    rest = url.substr(8);
  } else if (startsWith("http://")) {
    rest = url.substr(7);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/' || rest.size() > 2000) return false;
  // No spaces or control characters: an opener must see exactly one plain address.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool UrlSystem::open(World& world, const std::string& url) {
  if (!isWebAddress(url)) {
    world.log().warning("refused to open \"" + url + "\": only http and https addresses are opened");
    return false;
  }
  opened_.push_back(url);
  world.log().info("opening " + url);
  if (launch) launch(url);
  return true;
}

void launchWithSystemOpener(const std::string& url) {
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
}

} // namespace rb::engine
