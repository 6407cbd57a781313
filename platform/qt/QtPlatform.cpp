/*
 * Owns the Qt application and the desktop services built on it, and hands them out together as one
 * Platform. The constructor creates QApplication first and only then builds State, so QtUi finds a
 * running application to install its event filter on, and each service is told whether the run is
 * unattended. The other methods pass straight through to the QtUi member.
 */
#include "platform/qt/QtPlatform.h"

#include "platform/qt/DisplayChoice.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtPrinter.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/X11Colormaps.h"

#include <QApplication>
#include <memory>

namespace platform {

struct QtPlatform::State {
    State(std::unique_ptr<QApplication> application, const ProgramPaths& paths, bool unattended)
        : app(std::move(application)), ui(unattended), printer(paths.printoutsFolder),
          help(paths.helpFolder, unattended), config(ConfigStore::defaultPath()) {}

    // Declared first, so the application is destroyed last, after every service below it that uses
    // it.
    std::unique_ptr<QApplication> app;
    QtUi ui;
    QtPrinter printer;
    QtHelpViewer help;
    ProcessShell shell;
    ConfigStore config;
};

QtPlatform::QtPlatform(int& argc, char** argv, const ProgramPaths& paths) {
    DisplayChoice display;
    auto app = std::make_unique<QApplication>(argc, argv);
    const bool unattended = display.settle();
    // DisplayChoice::settle runs once QApplication exists, and its answer is passed to every
    // service that is built here.
    state_ = std::make_unique<State>(std::move(app), paths, unattended);
    QApplication::setApplicationName("Quillan");
    useScreenColormaps(*state_->app);
}

QtPlatform::~QtPlatform() = default;

Platform QtPlatform::platform() {
    return Platform{state_->ui, state_->printer, state_->help, state_->shell, state_->config};
}

bool QtPlatform::unattended() const {
    return state_->ui.unattended();
}

bool QtPlatform::saveScreenshot(Form& form, const std::string& pngPath) {
    return state_->ui.saveScreenshot(form, pngPath);
}

int QtPlatform::saveMenuScreenshots(Form& form, const std::string& pngPathPrefix) {
    return state_->ui.saveMenuScreenshots(form, pngPathPrefix);
}

} // namespace platform
