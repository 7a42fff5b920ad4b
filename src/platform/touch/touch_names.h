/*
 * Holds the names under which controls are written to the input state, shared so that all users
 * spell them alike. The two arrays list the names that TouchControlSystem writes every frame, even
 * when no source offers them.
 */
#pragma once

namespace rb::engine::touch_names {

// The touch-control axes and buttons the game reads; scenarios set the same names directly.
inline constexpr const char* kAccelerate = "Accelerate";
inline constexpr const char* kBrake = "Brake";
inline constexpr const char* kSteer = "Steer";
inline constexpr const char* kEBrake = "EBrake";
inline constexpr const char* kPitch = "Pitch";
inline constexpr const char* kYaw = "Yaw";
inline constexpr const char* kRoll = "Roll";
inline constexpr const char* kLookX = "LookX";
inline constexpr const char* kLookY = "LookY";

inline constexpr const char* kBoost = "Boost";
// The two shift names are also written as axes, 1 while held and 0 otherwise.
inline constexpr const char* kUpshift = "Upshift";
inline constexpr const char* kDownshift = "Downshift";
inline constexpr const char* kResetRotation = "Reset Rotation";
inline constexpr const char* kResetPosition = "Reset Position";

// An axis left out of this list is not written until some source first offers it.
inline constexpr const char* kAxes[] = {kAccelerate, kBrake, kSteer, kEBrake, kPitch, kYaw, kRoll, kLookX, kLookY};
inline constexpr const char* kButtons[] = {kBoost, kUpshift, kDownshift, kResetRotation, kResetPosition};

} // namespace rb::engine::touch_names
