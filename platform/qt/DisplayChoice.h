#pragma once

#include <optional>
#include <string>

namespace platform {

// Which screen Qt opens: the display the session names (X through DISPLAY, Wayland through
// WAYLAND_DISPLAY, or what QT_QPA_PLATFORM asks for) where it answers, else Qt's stand-in
// screen, on which nothing waits for a person: the run is unattended. A display that is named
// but does not answer (DISPLAY naming no server, an X forwarding closed with its ssh session,
// WAYLAND_DISPLAY without a compositor, QT_QPA_PLATFORM=xcb without a display) or that Qt
// cannot open is no display: asked for it alone, Qt would end the program on an abort, with
// words of its own that blame the installation.
//
// Made before the QApplication, it gives Qt the platforms to try, the stand-in last, and
// holds what Qt says of those that do not open; settled once the QApplication is made.
class DisplayChoice {
public:
    DisplayChoice();
    DisplayChoice(const DisplayChoice&) = delete;
    DisplayChoice& operator=(const DisplayChoice&) = delete;

    // Whether Qt opened its stand-in screen (an unattended run). Qt's words are then for
    // nobody: the program that started Quillan reads standard error for Quillan's own messages
    // only, and only a fatal error still shows. Otherwise they are shown as Qt shows them.
    // What the session asked of Qt is given back to the programs Quillan starts, unless the
    // run is unattended, whose programs open no display either.
    bool settle();

private:
    std::optional<std::string> asked_;
};

} // namespace platform
