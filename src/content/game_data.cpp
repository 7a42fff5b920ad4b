/*
 * Loads the car roster, the store links and the levels from their data files into one GameData.
 * Each file goes through readFile, which fetches and parses the text, then runs the reader it was
 * given. The readers fill the shared object as they go, and a single fault in any file discards it
 * whole.
 */
#include "content/game_data.h"

#include "platform/data/data_reader.h"
#include "platform/data/data_value.h"
#include "platform/resources/resource_system.h"
#include "platform/system/url_system.h"

namespace rb::content {

namespace {

// Parses one data file; faults of its reading come back prefixed with the file's name.
template <class Read>
bool readFile(const engine::ResourceSystem& resources, const std::string& name, std::vector<std::string>& faults,
              Read read) {
  std::string error;
  auto text = resources.readText(name, error);
  if (!text) {
    faults.push_back(name + ": " + error);
    return false;
  }
  auto parsed = engine::parseData(*text);
  if (!parsed.value) {
    faults.push_back(name + ": " + parsed.error);
    return false;
  }
  // Gathered apart so that the result speaks for this file alone: entries left in `faults` by an
  // earlier file do not make it false.
  std::vector<std::string> local;
  read(*parsed.value, local);
  for (auto& f : local) faults.push_back(name + ": " + f);
  return local.empty();
}

StoreLinks readStoreLinks(const engine::DataValue& v, std::vector<std::string>& faults) {
  engine::DataReader r(v, "", faults);
  StoreLinks links;
  auto address = [&](const char* key) {
    std::string a = r.text(key);
    // An empty address passes unchecked. A bad one is still returned, but its fault makes the
    // whole load fail.
    if (!a.empty() && !engine::UrlSystem::isWebAddress(a))
      r.fault(std::string(key) + ": expected an http or https address");
    return a;
  };
  links.rateUs = address("rateUs");
  links.moreGames = address("moreGames");
  links.promoA = address("promoA");
  links.promoB = address("promoB");
  links.promoC = address("promoC");
  return links;
}

} // namespace

std::shared_ptr<const GameData> loadGameData(const engine::ResourceSystem& resources,
                                             std::vector<std::string>& faults) {
  auto data = std::make_shared<GameData>();
  bool ok = readFile(resources, "cars.json", faults, [&](const engine::DataValue& v, std::vector<std::string>& f) {
    data->roster = readCarRoster(v, f);
  });
  // The call stands left of `&& ok`; the other way round, an earlier failure would skip the read.
  ok = readFile(resources, "store_links.json", faults,
                [&](const engine::DataValue& v, std::vector<std::string>& f) { data->links = readStoreLinks(v, f); }) &&
       ok;
  auto readLevel = [&](const engine::DataValue& v, std::vector<std::string>& f) {
    // Appends in loop order, so level n lands at index n - 1. An unparsed file adds no entry, but
    // then the load returns null and the shifted list is never seen.
    data->levels.push_back(readLevelSpec(v, f));
  };
  // Every file is read even after a faulty one, so that one start reports all that is wrong.
  for (int n = 1; n <= kLevelCount; ++n) ok = readFile(resources, levelFileName(n), faults, readLevel) && ok;
  return ok ? data : nullptr;
}

} // namespace rb::content
