/*
 * Chooses which Qt platform the QApplication opens. The constructor keeps any QT_QPA_PLATFORM
 * value the session gave, replaces it with a list of platforms to try that ends with offscreen,
 * and holds Qt's messages meanwhile. settle, called once the QApplication exists, reads the
 * platform that opened, prints or drops what was held, and sets the variable back for the programs
 * started later.
 */
#include "platform/qt/DisplayChoice.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

constexpr const char* PlatformVariable = "QT_QPA_PLATFORM";

// A variable set to an empty string counts as not named.
bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The platforms of the displays the session names, in the order Qt tries them, then the
// stand-in screen. A screen without a display asked for by name (offscreen, minimal) is the
// stand-in.
std::string platformsToTry(const std::optional<std::string>& asked) {
    // A session that asked for "xcb" gets "xcb;offscreen". Asking for "minimal" or "offscreen"
    // gives "offscreen" alone.
    if (asked)
        return *asked == "offscreen" || *asked == "minimal" ? "offscreen" : *asked + ";offscreen";
    std::string platforms;
    // With both Wayland and X named, the list is "wayland;xcb;offscreen".
    if (named("WAYLAND_DISPLAY") || named("WAYLAND_SOCKET"))
        platforms += "wayland;";
    if (named("DISPLAY"))
        platforms += "xcb;";
    return platforms + "offscreen";
}

std::vector<std::string> heldMessages;

void print(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::string lineOf(const QMessageLogContext& context, const QString& text) {
    const std::string words = text.toLocal8Bit().toStdString();
    return context.category && *context.category && std::string(context.category) != "default"
               ? std::string(context.category) + ": " + words
               : words;
}

// A fatal message is printed at once, because Qt ends the program after it and a held line would
// never show.
void holdMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        print(lineOf(context, text));
    else
        heldMessages.push_back(lineOf(context, text));
}

void keepOnlyFatalMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        print(lineOf(context, text));
}

} // namespace

DisplayChoice::DisplayChoice() {
    if (named(PlatformVariable))
        asked_ = std::getenv(PlatformVariable);
    setenv(PlatformVariable, platformsToTry(asked_).c_str(), 1);
    qInstallMessageHandler(holdMessages);
}

bool DisplayChoice::settle() {
    const QString platform = QGuiApplication::platformName();
    const bool standIn = platform == "offscreen";
    // Passing nullptr puts Qt's own handler back once a real display opened.
    qInstallMessageHandler(standIn ? keepOnlyFatalMessages : nullptr);
    if (!standIn)
        for (const std::string& line : heldMessages)
            print(line);
    heldMessages.clear();
    // The offscreen choice is kept for the programs started later, so they open no display either.
    if (standIn)
        setenv(PlatformVariable, "offscreen", 1);
    else if (asked_)
        setenv(PlatformVariable, asked_->c_str(), 1);
    else
        unsetenv(PlatformVariable);
    return standIn;
}

} // namespace platform
