/*
 * Closes the help window on Escape or Ctrl+W pressed with no other modifier, and reports a changed
 * frame size through frameChanged when the window moves while it is visible.
 */
#include "platform/qt/HelpWindow.h"

#include <QKeyEvent>
#include <QMoveEvent>

namespace platform {

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    bool escape = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    bool ctrlW = event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier;
    if (escape || ctrlW) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    const QSize frame = frameGeometry().size() - size();
    if (frame == frame_)
        return;
    frame_ = frame;
    if (frameChanged && isVisible())
        frameChanged();
}

} // namespace platform
