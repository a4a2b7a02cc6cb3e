// The Modeler window's status line: what an event of the session did, in words.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace skelhost::window {

// An edit as its last change reads to the person ("Spine: Strength 50 %", "Hips: name Pelvis",
// "and 3 more" when it changed more); any other event as the script mode prints it.
std::string statusWords(const nlohmann::json &event);

} // namespace skelhost::window
