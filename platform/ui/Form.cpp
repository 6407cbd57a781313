/*
 * Keeps a form's controls, menus and look, tells its attached FormView of each change, and hands
 * shows and user actions to the Ui it was made with, which also hears of its creation and
 * destruction. A modal show first asks the Ui whether a dialog may come. Any closing result is put
 * to onCloseQuery first, so a refusing check keeps the form open with result None.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Ui.h"

#include <stdexcept>

namespace platform {

Form::Form(Ui& ui, std::string name, std::string caption)
    : ui_(ui), name_(std::move(name)), caption_(std::move(caption)) {
    ui_.formCreated(*this);
}

Form::~Form() {
    ui_.formDestroyed(*this);
}

void Form::setCaption(std::string caption) {
    caption_ = std::move(caption);
    if (view_)
        view_->formChanged(*this);
}

Control& Form::add(ControlKind kind, std::string name, std::string caption,
                   std::string parentName) {
    // Control names are unique within a form; a duplicate throws before anything is added.
    if (find(name))
        throw std::logic_error("form " + name_ + " already has a control named " + name);
    auto control = std::make_unique<Control>(*this, kind, std::move(name));
    Control& added = *control;
    controls_.push_back(std::move(control));
    added.setCaption(std::move(caption));
    added.setParentName(std::move(parentName));
    // The view is told once, after the control has its caption and parent.
    if (view_)
        view_->formChanged(*this);
    return added;
}

Control* Form::find(const std::string& name) {
    for (auto& c : controls_)
        if (c->name() == name)
            return c.get();
    return nullptr;
}

Control& Form::control(const std::string& name) {
    if (Control* c = find(name))
        return *c;
    throw std::logic_error("form " + name_ + " has no control named " + name);
}

const Control& Form::control(const std::string& name) const {
    // Reuses the non-const lookup; nothing is changed through it.
    return const_cast<Form*>(this)->control(name);
}

// Depth-first: an item's children are searched before its next sibling, and the first match in
// that order wins.
static MenuItem* findIn(std::vector<MenuItem>& items, const std::string& name) {
    for (auto& item : items) {
        if (item.name == name)
            return &item;
        if (MenuItem* found = findIn(item.children, name))
            return found;
    }
    return nullptr;
}

MenuItem* Form::findMenuItem(const std::string& name) {
    return findIn(menus_, name);
}

void Form::menusChanged() {
    if (view_)
        view_->formChanged(*this);
}

void Form::setFocusControl(std::string name) {
    focusControl_ = std::move(name);
    // A form out of sight only stores the name.
    if (view_ && visible_)
        view_->focusChanged(*this);
}

void Form::setSize(int width, int height) {
    width_ = width;
    height_ = height;
    if (view_)
        view_->formChanged(*this);
}

ModalResult Form::showModal() {
    // Cleared first so the Ui sees None until this show gets its own result.
    modalResult_ = ModalResult::None;
    // A stop was already asked for: the form never comes up, and the call answers Cancel.
    if (!ui_.dialogMayCome())
        return cancelled();
    return ui_.runModal(*this);
}

ModalResult Form::showModalBeforeWork() {
    const ModalResult answer = showModal();
    // Asked again after the answer: a stop asked for while the form was up turns any answer but
    // Cancel into Cancel.
    if (answer == ModalResult::Cancel || ui_.dialogMayCome())
        return answer;
    return cancelled();
}

ModalResult Form::cancelled() {
    modalResult_ = ModalResult::Cancel;
    return modalResult_;
}

void Form::show() {
    ui_.showForm(*this);
}

void Form::hide() {
    ui_.hideForm(*this);
}

void Form::setModalResult(ModalResult result) {
    modalResult_ = result;
    // None never goes to onCloseQuery; a refused close puts the result back to None.
    if (result != ModalResult::None && onCloseQuery && !onCloseQuery(result))
        modalResult_ = ModalResult::None;
}

void Form::runShowEvents() {
    if (onActivate)
        onActivate();
    if (onShow)
        onShow();
}

void Form::userClick() {
    if (onClick)
        onClick();
}

void Form::userKeyPress(char key) {
    if (onKeyPress)
        onKeyPress(key);
}

void Form::userHelp() {
    if (onHelp)
        onHelp();
}

bool Form::userClose() {
    // The close box means Cancel when no result is set; a result already set is put to
    // onCloseQuery again.
    if (modalResult_ == ModalResult::None)
        setModalResult(ModalResult::Cancel);
    else if (onCloseQuery && !onCloseQuery(modalResult_))
        modalResult_ = ModalResult::None;
    if (modalResult_ == ModalResult::None)
        return false;
    if (onClose)
        onClose();
    // onClose may itself set the result back to None, and the form then reports that it stays
    // open.
    return modalResult_ != ModalResult::None;
}

bool Form::userRequestWhileHeld(const std::string& menuEntry) {
    // With no handler the request is not taken.
    return onRequestWhileHeld && onRequestWhileHeld(menuEntry);
}

void Form::controlChanged(Control& control) {
    if (view_)
        view_->controlChanged(control);
}

} // namespace platform
