#pragma once

namespace kavrin {

// The primary screen's width in pixels, behind a seam so tests can try narrow screens.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual int screenWidth() const = 0;

    static ScreenInfo& instance();
    static void setInstance(ScreenInfo* info); // nullptr restores the real one
};

} // namespace kavrin
