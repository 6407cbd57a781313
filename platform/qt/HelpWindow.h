#pragma once

#include <QWidget>
#include <functional>

namespace platform {

// The window the help pages are shown in. Escape and Ctrl+W close it, as they close a page a
// person has finished reading, wherever in it the focus is.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* owner = nullptr) : QWidget(owner, Qt::Window) {}

    // Told when the window system gives the window another frame: a window manager's title
    // bar is known only once the window is on the screen, and the window's place counts it.
    std::function<void()> frameChanged;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QSize frame_{0, 0};
};

} // namespace platform
