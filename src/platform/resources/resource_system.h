#pragma once

#include "platform/engine/world.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace rb::engine {

// Resources by path: the game's data files under the assets folder, and the templates of scene
// objects that the game instantiates (widgets, effects), which the content code registers.
class ResourceSystem : public System {
public:
  // Builds a template's object tree in the world, under `holder`; the content code supplies it.
  using TemplateBuilder = std::function<SceneObject&(World&, SceneObject& holder)>;

  explicit ResourceSystem(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  // The text of assets/<path>; empty with `error` set when it cannot be read. Paths that climb
  // out of the assets folder are refused.
  std::optional<std::string> readText(const std::string& path, std::string& error) const;

  void registerTemplate(const std::string& path, TemplateBuilder build) { templates_[path] = std::move(build); }
  bool hasTemplate(const std::string& path) const { return templates_.count(path) > 0; }
  // The template registered under `path`, built once per scene into an inactive holder object
  // that survives nothing but the scene, ready to be instantiated; null (with a warning in the
  // world's log naming the path) when there is none.
  SceneObject* loadTemplate(World& world, const std::string& path);

  void onSceneUnloaded(World& world) override;

private:
  std::filesystem::path root_;
  std::map<std::string, TemplateBuilder, std::less<>> templates_;
  std::map<std::string, Ref<SceneObject>, std::less<>> built_;
  Ref<SceneObject> holder_;
};

// Where the assets are: ROADBRAWL_ASSETS when set, else the folder the build was made from.
std::filesystem::path defaultAssetRoot();

} // namespace rb::engine
