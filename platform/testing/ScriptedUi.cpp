/*
 * Plays a test's script against the program's calls to the user interface. Each modal show,
 * message box, file dialog and printer set-up takes the next answer queued for it, and what came
 * up is logged for the test to read. Modal shows, message boxes and file-dialog meanwhiles run
 * inside awaitAnswer, so the base class counts them as waiting. openForms_ tells a message box
 * which modal form it came up over. Timers are deadlines in virtual milliseconds; advance,
 * processMessages and run move now_ on to them and fire them, setting each one's next deadline
 * before it fires.
 */
#include "platform/testing/ScriptedUi.h"

#include "platform/testing/RecordingCanvas.h"
#include "platform/ui/Timer.h"

#include <stdexcept>

namespace platform {

void ScriptedUi::whenShown(const std::string& formName, FormAction action) {
    // Each form name has its own queue, so actions for different forms never mix; operator[]
    // creates the queue on first use.
    actions_[formName].push_back(std::move(action));
}

void ScriptedUi::pressWhenShown(const std::string& formName, const std::string& buttonName) {
    // The button name is copied into the action; control throws logic_error if the form has no
    // such control when the action runs.
    whenShown(formName, [buttonName](Form& form) { form.control(buttonName).userClick(); });
}

void ScriptedUi::answerNextMessage(ModalResult answer, std::function<void()> meanwhile) {
    messageAnswers_.push_back({answer, std::move(meanwhile)});
}

void ScriptedUi::chooseFile(std::optional<std::string> path, std::function<void()> meanwhile) {
    files_.push_back({std::move(path), std::move(meanwhile)});
}

size_t ScriptedUi::pendingActions() const {
    size_t n = 0;
    for (const auto& [name, queue] : actions_)
        n += queue.size();
    return n;
}

// Only the records are cleared; queued answers, timers and virtual time stay.
void ScriptedUi::clearRecords() {
    messages_.clear();
    beeps_.clear();
    formLog_.clear();
    unexpected_.clear();
}

ModalResult ScriptedUi::runModal(Form& form) {
    formLog_.push_back("modal " + form.name());
    form.markVisible(true);
    form.runShowEvents();
    // This reference stays valid while actions run, even if they queue actions for other forms,
    // because std::map never moves its nodes.
    auto& queue = actions_[form.name()];
    if (queue.empty()) {
        // With nothing queued, the show events still run, then the show is logged as unexpected
        // and closed with Cancel.
        unexpected_.push_back("modal " + form.name());
        form.setModalResult(ModalResult::Cancel);
    } else {
        // A message box raised by an action records this form as the one it came up over.
        openForms_.push_back(form.name());
        awaitAnswer([&] {
            // An action that leaves the result at None (refused by onCloseQuery, say) lets the
            // next queued action run, so two queued actions can both act on one show.
            while (form.modalResult() == ModalResult::None && !queue.empty()) {
                FormAction action = std::move(queue.front());
                queue.pop_front();
                action(form);
            }
            // awaitAnswer needs a value; the result is read from the form instead.
            return 0;
        });
        openForms_.pop_back();
        // The queue ran dry with the form still open; the Cancel goes through onCloseQuery like
        // any result.
        if (form.modalResult() == ModalResult::None) {
            unexpected_.push_back("left open " + form.name());
            form.setModalResult(ModalResult::Cancel);
        }
    }
    form.markVisible(false);
    return form.modalResult();
}

void ScriptedUi::showForm(Form& form) {
    formLog_.push_back("show " + form.name());
    form.markVisible(true);
    form.runShowEvents();
}

void ScriptedUi::hideForm(Form& form) {
    // Only hiding a visible form is logged, so repeated hides add one entry.
    if (form.visible())
        formLog_.push_back("hide " + form.name());
    form.markVisible(false);
}

ModalResult ScriptedUi::messageBox(MessageKind kind, MessageButtons buttons,
                                   const std::string& text, const std::string& caption) {
    const ModalResult answer = awaitAnswer([&] {
        // With no scripted answer the box takes defaultButton(buttons), and this is not logged as
        // unexpected.
        if (messageAnswers_.empty())
            return defaultButton(buttons);
        MessageAnswer next = std::move(messageAnswers_.front());
        messageAnswers_.pop_front();
        if (next.meanwhile)
            next.meanwhile();
        return next.answer;
    });
    // Recorded after the answer, so a box raised inside meanwhile is recorded before this one.
    messages_.push_back(
        {kind, buttons, text, caption, answer, openForms_.empty() ? "" : openForms_.back(), busy_});
    return answer;
}

std::optional<std::string> ScriptedUi::nextFile(const char* what,
                                                const FileDialogOptions& options) {
    // fileDialogAnswer may skip this lambda or drop its path once a stop was asked for; the log
    // entry is made only when the dialog comes up.
    return fileDialogAnswer([&]() -> std::optional<std::string> {
        formLog_.push_back(std::string(what) + " " + options.title);
        if (files_.empty())
            return std::nullopt;
        FileChoice choice = std::move(files_.front());
        files_.pop_front();
        awaitAnswer([&] {
            if (choice.meanwhile)
                choice.meanwhile();
            return 0;
        });
        return choice.path;
    });
}

std::optional<std::string> ScriptedUi::openFileDialog(const FileDialogOptions& options) {
    return nextFile("open", options);
}

std::optional<std::string> ScriptedUi::saveFileDialog(const FileDialogOptions& options) {
    return nextFile("save", options);
}

bool ScriptedUi::printerSetupDialog(PrinterDevice&, const std::function<void()>& help) {
    formLog_.push_back("printer setup");
    printerSetupHelp = help;
    if (printerSetupAnswers_.empty())
        return false;
    bool ok = printerSetupAnswers_.front();
    printerSetupAnswers_.pop_front();
    return ok;
}

void ScriptedUi::timerChanged(Timer& timer) {
    // Enabling or changing a timer restarts its countdown from the current virtual time.
    if (timer.enabled())
        deadlines_[&timer] = now_ + timer.interval();
    else
        deadlines_.erase(&timer);
}

void ScriptedUi::timerDestroyed(Timer& timer) {
    deadlines_.erase(&timer);
}

bool ScriptedUi::fireNextTimer() {
    if (deadlines_.empty())
        return false;
    auto next = deadlines_.begin();
    // Earliest deadline wins; on a tie the first in map order, which is pointer order, fires.
    for (auto it = deadlines_.begin(); it != deadlines_.end(); ++it)
        if (it->second < next->second)
            next = it;
    Timer* timer = next->first;
    // Time moves forward to the deadline but never back, so an overdue timer fires at now_.
    if (next->second > now_)
        now_ = next->second;
    // Rescheduled before firing, so a handler that changes the timer through timerChanged
    // overrides this deadline; a zero interval still adds 1 ms so time keeps moving.
    next->second = now_ + (timer->interval() > 0 ? timer->interval() : 1);
    timer->fire();
    return true;
}

// Timers that fall due again on the way fire again. E.g. now 0, interval 100, advance(250): fires
// at 100 and 200, ending at now 250 with deadline 300.
void ScriptedUi::advance(long long ms) {
    long long until = now_ + ms;
    for (;;) {
        Timer* due = nullptr;
        // until + 1 lies above any deadline that counts, so the first due timer always beats it.
        long long when = until + 1;
        for (auto& [timer, deadline] : deadlines_)
            if (deadline <= until && deadline < when) {
                due = timer;
                when = deadline;
            }
        if (!due)
            break;
        now_ = when;
        deadlines_[due] = now_ + (due->interval() > 0 ? due->interval() : 1);
        due->fire();
    }
    now_ = until;
}

void ScriptedUi::processMessages() {
    // A fired timer resets the count of idle waits.
    if (fireNextTimer()) {
        idleWaits_ = 0;
        return;
    }
    // A program that waits on messages with no timer running would wait forever.
    if (++idleWaits_ > 1000000)
        throw std::logic_error("waiting for messages with no timer enabled");
}

std::unique_ptr<Canvas> ScriptedUi::createImageCanvas(Control&) {
    return std::make_unique<RecordingCanvas>();
}

int ScriptedUi::run() {
    // Virtual time jumps from deadline to deadline; with no timer enabled the loop ends at once.
    while (!quitting_ && fireNextTimer()) {
    }
    return exitStatus_;
}

void ScriptedUi::quit(int exitStatus) {
    quitting_ = true;
    exitStatus_ = exitStatus;
}

} // namespace platform
