/*
 * Owns the GUI in use and passes it the world's screen size at the input step, before components
 * draw their controls.
 */
#include "platform/gui/gui_system.h"

#include "platform/gui/recording_gui.h"
#include "platform/ui/canvas.h"

namespace rb::engine {

GuiSystem::GuiSystem() : gui_(std::make_unique<RecordingGui>()) {}

GuiSystem::~GuiSystem() = default;

RecordingGui* GuiSystem::recording() { return dynamic_cast<RecordingGui*>(gui_.get()); }

void GuiSystem::onInput(World& world) { gui_->startFrame(screenSizeOf(world)); }

} // namespace rb::engine
