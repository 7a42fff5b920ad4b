#pragma once

namespace rb::engine {
class ResourceSystem;
class World;
} // namespace rb::engine

namespace rb::content {

// The widget framework's sample menu: a canvas tagged "Parent", the widget manager and the loader
// that opens the main widget. The game's own screens never use the framework.
void buildWidgetScene(engine::World& world);

// The stock widgets' templates, under the paths that assets/WidgetDatabase.json names.
void registerWidgetTemplates(engine::ResourceSystem& resources);

} // namespace rb::content
