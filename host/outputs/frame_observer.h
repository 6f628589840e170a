// Something that wants the picture at every frame end of a run (the
// player's keyboard-status poll, once per frame).
#pragma once
#include "pc/picture.h"

namespace host {

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void frame_end(const pc::Picture& picture) = 0;
};

}  // namespace host
