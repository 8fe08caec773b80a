#pragma once

#include "services/player/MediaController.h"

#include <functional>
#include <memory>

// Makes the controllers the player plays with: the platform's media framework, or what a test
// puts in its place.
namespace MediaControllers {

std::unique_ptr<MediaController> create();

// An empty function puts the platform's controllers back.
void setCreator(std::function<std::unique_ptr<MediaController>()> creator);

} // namespace MediaControllers
