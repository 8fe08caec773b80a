/*
 * Hands out media controllers: the Qt-based one by default, or whatever the creator set through
 * setCreator makes.
 */
#include "services/player/MediaControllers.h"

#include "services/player/QtMediaController.h"

namespace MediaControllers {

namespace {

std::function<std::unique_ptr<MediaController>()> &creator()
{
    static std::function<std::unique_ptr<MediaController>()> replacement;
    return replacement;
}

} // namespace

std::unique_ptr<MediaController> create()
{
    // The creator is checked on every call, so setting or clearing it applies to the next
    // controller made.
    if (creator())
        return creator()();
    return std::make_unique<QtMediaController>();
}

void setCreator(std::function<std::unique_ptr<MediaController>()> replacement)
{
    creator() = std::move(replacement);
}

} // namespace MediaControllers
