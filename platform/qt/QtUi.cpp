/*
 * Puts the program's forms, message boxes, file and printer dialogs, timers and event loop on Qt.
 * Each Form gets a QtFormWindow made on first use and kept in windows_ until formDestroyed; each
 * Timer likewise gets a QTimer in timers_ until timerDestroyed. In an unattended run, forms,
 * message boxes, file dialogs and the printer dialog never wait for anyone: they take a default
 * answer or none, and dialogs and message boxes report it on standard error. Attended waits go
 * through awaitAnswer, and file dialogs also through fileDialogAnswer.
 */
#include "platform/qt/QtUi.h"

#include "platform/print/PrinterDevice.h"
#include "platform/qt/HeldWindowRequests.h"
#include "platform/qt/PrintSetupDialog.h"
#include "platform/qt/QtFormWindow.h"
#include "platform/qt/QtImageCanvas.h"
#include "platform/qt/QtText.h"
#include "platform/text/ShownText.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QShortcut>
#include <QTimer>
#include <iostream>

namespace platform {

// The held window requests filter is installed only if an application already exists, and it is
// removed again in the destructor.
QtUi::QtUi(bool unattended)
    : unattended_(unattended), heldRequests_(std::make_unique<HeldWindowRequests>()) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(heldRequests_.get());
}

QtUi::~QtUi() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(heldRequests_.get());
    // Each form that still has a window here is left with no view, so no form keeps pointing at a
    // window destroyed along with windows_.
    for (auto& [form, window] : windows_)
        form->setView(nullptr);
}

QtFormWindow& QtUi::windowFor(Form& form) {
    // operator[] adds an empty entry for a form not seen before, filled on the next line; every
    // later call returns that same window.
    auto& window = windows_[&form];
    if (!window)
        window = std::make_unique<QtFormWindow>(form);
    return *window;
}

void QtUi::formDestroyed(Form& form) {
    windows_.erase(&form);
}

// Takes the first button, in control order, that is marked default and is visible and enabled;
// with none, an unattended runModal cancels.
static Control* defaultButtonOf(Form& form) {
    for (auto& c : form.controls())
        if (c->kind() == ControlKind::Button && c->isDefault() && c->visible() && c->enabled())
            return c.get();
    return nullptr;
}

// A page among others comes up as large as the largest of them needs, where the last one
// shown was.
void QtUi::prepareAsPage(QtFormWindow& window, const PageSet& pages) {
    // Each dimension takes its largest value: pages needing 300x200 and 250x260 give 300x260.
    QSize size;
    for (Form* page : pages.pages)
        size = size.expandedTo(windowFor(*page).neededSize());
    // The place stays empty until a page of the set has been answered once in an attended run,
    // where its frame position is stored.
    std::optional<QPoint> place;
    if (pages.place)
        place = QPoint(pages.place->x, pages.place->y);
    window.showAsPage(size, place);
}

ModalResult QtUi::runModal(Form& form) {
    QtFormWindow& window = windowFor(form);
    std::shared_ptr<PageSet> pages = form.pageSet();
    if (pages && !unattended_)
        prepareAsPage(window, *pages);
    // Both modes mark the form visible and run its show events before any answer, so the form's
    // handlers see it as shown.
    form.markVisible(true);
    form.runShowEvents();
    ModalResult result;
    if (unattended_) {
        // Nobody is there to answer: take the default button, or cancel.
        if (Control* button = defaultButtonOf(form))
            button->userClick();
        if (form.modalResult() == ModalResult::None)
            form.setModalResult(ModalResult::Cancel);
        result = form.modalResult();
        std::cerr << "Quillan: dialog \"" << form.caption() << "\" answered with "
                  << toString(result) << "\n";
    } else {
        result = awaitAnswer([&] { return window.execModal(); });
        // The frame's top-left is kept so the next page of the set opens where this one was
        // closed.
        if (pages)
            pages->place = PageSet::Place{window.frameGeometry().x(), window.frameGeometry().y()};
    }
    form.markVisible(false);
    return result;
}

void QtUi::showForm(Form& form) {
    QtFormWindow& window = windowFor(form);
    form.markVisible(true);
    // The window is shown, raised and focused before the show events run, so those handlers act on
    // a window already on screen.
    window.show();
    window.raise();
    window.focusFirstControl();
    form.runShowEvents();
}

void QtUi::hideForm(Form& form) {
    form.markVisible(false);
    // A form that never had a window is only marked invisible; no window is made just to hide it.
    if (auto it = windows_.find(&form); it != windows_.end())
        it->second->hide();
}

ModalResult QtUi::messageBox(MessageKind kind, MessageButtons buttons, const std::string& text,
                             const std::string& caption) {
    if (unattended_) {
        ModalResult answer = defaultButton(buttons);
        std::cerr << "Quillan [" << toString(kind) << "] " << shownText(text) << " -> "
                  << toString(answer) << "\n";
        return answer;
    }
    // Over the window that asked: a dialog's warning shows in front of the dialog.
    QWidget* over = QApplication::activeModalWidget();
    if (!over)
        over = QApplication::activeWindow();
    QMessageBox box(over);
    // An empty caption gives the name of the message kind as the title.
    box.setWindowTitle(toQt(caption.empty() ? std::string(toString(kind)) : caption));
    box.setText(toQt(text));
    switch (kind) {
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::Cancel:
        box.setStandardButtons(QMessageBox::Cancel);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::OkNo:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::No);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Any answer other than Ok, Yes or No, whatever ends the box, becomes Cancel.
    switch (awaitAnswer([&] { return box.exec(); })) {
    case QMessageBox::Ok:
        return ModalResult::Ok;
    case QMessageBox::Yes:
        return ModalResult::Yes;
    case QMessageBox::No:
        return ModalResult::No;
    default:
        return ModalResult::Cancel;
    }
}

// The kind is ignored; every beep is the same system beep.
void QtUi::beep(BeepKind) {
    QApplication::beep();
}

// A filter "Text" with patterns *.txt and *.md gives "Text (*.txt *.md)"; the filters are joined
// with ";;", the separator Qt's file dialogs expect.
static QString filterString(const FileDialogOptions& options) {
    QStringList parts;
    for (const auto& f : options.filters) {
        QStringList patterns;
        for (const auto& p : f.patterns)
            patterns << toQt(p);
        parts << toQt(f.description) + " (" + patterns.join(' ') + ")";
    }
    return parts.join(";;");
}

std::unique_ptr<QFileDialog> QtUi::makeOpenDialog(const FileDialogOptions& options) {
    // The file name is appended with no separator, so initialFolder has to end in one for the two
    // to form a path.
    QString start = toQt(options.initialFolder);
    if (!options.fileName.empty())
        start += toQt(options.fileName);
    auto dialog =
        std::make_unique<QFileDialog>(nullptr, toQt(options.title), start, filterString(options));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (options.help) {
        // A dialog of the desktop's own knows no key of the program's.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // The shortcut belongs to the dialog and works while the dialog's window is active; it
        // goes with the dialog.
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog.get());
        f1->setContext(Qt::WindowShortcut);
        // The help function is captured by value, so the shortcut does not depend on options
        // living on.
        QObject::connect(f1, &QShortcut::activated, [help = options.help] { help(); });
    }
    return dialog;
}

std::optional<std::string> QtUi::openFileDialog(const FileDialogOptions& options) {
    if (unattended_) {
        std::cerr << "Quillan: no file chosen for \"" << options.title << "\" (unattended)\n";
        return std::nullopt;
    }
    return fileDialogAnswer([&]() -> std::optional<std::string> {
        std::unique_ptr<QFileDialog> dialog = makeOpenDialog(options);
        // A rejected dialog, or an accepted one with no selection, gives no file; ExistingFile
        // lets only one be chosen, and the first is taken.
        if (awaitAnswer([&] { return dialog->exec(); }) != QDialog::Accepted ||
            dialog->selectedFiles().isEmpty())
            return std::nullopt;
        return fromQt(dialog->selectedFiles().front());
    });
}

std::optional<std::string> QtUi::saveFileDialog(const FileDialogOptions& options) {
    // Unlike opening, saving returns no file here without writing anything to standard error.
    if (unattended_)
        return std::nullopt;
    return fileDialogAnswer([&]() -> std::optional<std::string> {
        QString start = toQt(options.initialFolder) + toQt(options.fileName);
        QString file = awaitAnswer([&] {
            return QFileDialog::getSaveFileName(nullptr, toQt(options.title), start,
                                                filterString(options));
        });
        // The static dialog returns an empty string when it is cancelled.
        if (file.isEmpty())
            return std::nullopt;
        return fromQt(file);
    });
}

bool QtUi::printerSetupDialog(PrinterDevice& printer, const std::function<void()>& help) {
    if (unattended_)
        return false;
    // False without asking when unattended; otherwise the dialog is built and run within
    // awaitAnswer.
    return awaitAnswer([&] { return PrintSetupDialog(printer, help).choose(); });
}

void QtUi::timerChanged(Timer& timer) {
    // The first change of a timer makes its QTimer and connects it to fire; the captured pointer
    // stays good because timerDestroyed erases the QTimer, and its connection with it.
    auto& qtimer = timers_[&timer];
    if (!qtimer) {
        qtimer = std::make_unique<QTimer>();
        Timer* target = &timer;
        QObject::connect(qtimer.get(), &QTimer::timeout, [target] { target->fire(); });
    }
    // The interval is set before starting, so the new one applies; QTimer::start restarts a timer
    // that is already running.
    qtimer->setInterval(timer.interval());
    if (timer.enabled())
        qtimer->start();
    else
        qtimer->stop();
}

void QtUi::timerDestroyed(Timer& timer) {
    timers_.erase(&timer);
}

void QtUi::processMessages() {
    // Handles what is pending and returns at once, even when nothing is.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtUi::waitForMessages() {
    // Blocks until at least one event arrives, then handles what is pending.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtUi::setBusyCursor(bool busy) {
    // Qt stacks override cursors, so repeated calls with the same value return early; one restore
    // then always undoes the one set.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

bool QtUi::waitingForAnswer() const {
    // True while any modal widget is active, which is also how messageBox finds the dialog it
    // belongs over.
    return QApplication::activeModalWidget() != nullptr;
}

std::unique_ptr<Canvas> QtUi::createImageCanvas(Control& image) {
    // A control with no geometry gets a 100x100 canvas.
    int w = image.geometry() ? image.geometry()->width : 100;
    int h = image.geometry() ? image.geometry()->height : 100;
    return std::make_unique<QtImageCanvas>(image, w, h);
}

int QtUi::run() {
    // A quit called before the loop started would be lost by exec, so the stored status is
    // returned without entering the loop.
    if (quitting_)
        return exitStatus_;
    int status = QApplication::exec();
    // After a quit, its status wins over what exec returned.
    return quitting_ ? exitStatus_ : status;
}

void QtUi::quit(int exitStatus) {
    quitting_ = true;
    exitStatus_ = exitStatus;
    QCoreApplication::exit(exitStatus);
}

bool QtUi::saveScreenshot(Form& form, const std::string& pngPath) {
    QtFormWindow& window = windowFor(form);
    // A hidden window is shown only for the grab and hidden again afterwards, so the call leaves
    // its visibility as it found it.
    bool wasVisible = window.isVisible();
    if (!wasVisible)
        window.show();
    // A form laid out at fixed positions is sized by Qt's adjustSize; any other form is fitted to
    // its contents.
    if (form.absoluteLayout())
        window.adjustSize();
    else
        window.fitToContents();
    // Pending layout and paint events are handled first, so the grab shows the window as it is
    // laid out.
    QCoreApplication::processEvents();
    bool ok = window.grab().save(toQt(pngPath), "PNG");
    if (!wasVisible)
        window.hide();
    return ok;
}

} // namespace platform

namespace platform {

// Numbers count only the files saved: the number is taken before saving and given back if the save
// fails. With prefix "m", the first menu is written as m1.png; if the second fails, the third
// becomes m2.png. Menu bar actions without a menu are skipped.
int QtUi::saveMenuScreenshots(Form& form, const std::string& pngPathPrefix) {
    QtFormWindow& window = windowFor(form);
    auto* bar = window.findChild<QMenuBar*>();
    if (!bar)
        return 0;
    int saved = 0;
    for (QAction* action : bar->actions()) {
        QMenu* menu = action->menu();
        if (!menu)
            continue;
        menu->adjustSize();
        if (menu->grab().save(toQt(pngPathPrefix + std::to_string(++saved) + ".png"), "PNG"))
            continue;
        --saved;
    }
    return saved;
}

} // namespace platform
