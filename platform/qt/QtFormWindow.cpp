/*
 * Shows a Form as a Qt dialog. build makes one widget per Control and keeps them in widgets_.
 * syncWidget copies a control's state into its widget with signals blocked. Each user action goes
 * to the Control and is followed by endModalIfDone, which ends the modal loop once the form has a
 * result. The form calls controlChanged, formChanged and focusChanged on its view; controls added
 * after the build are made when their count differs from builtControls_. execModal sizes and
 * places the window and runs its own event loop. A window taller than the screen gets its controls
 * moved into a scroll area.
 */
#include "platform/qt/QtFormWindow.h"

#include "platform/qt/QtImageCanvas.h"
#include "platform/qt/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {

// A caption marks its access key with "&" before the letter, as Qt's own captions do, so
// the text goes over unchanged.
QString caption(const std::string& text) {
    // Qt reads the "&" as the access-key mark.
    return toQt(text);
}

// Every "&" is removed, for titles, labels and tooltips, which show no access key: "&Save" becomes
// "Save".
QString plainCaption(const std::string& text) {
    QString s = toQt(text);
    s.remove('&');
    return s;
}

} // namespace

// The window becomes the form's view before its widgets exist.
QtFormWindow::QtFormWindow(Form& form) : form_(form) {
    form_.setView(this);
    build();
}

QtFormWindow::~QtFormWindow() {
    // The view is cleared only if it is still this window, so a window that took the form over
    // later keeps it.
    if (form_.view() == this)
        form_.setView(nullptr);
}

void QtFormWindow::build() {
    // While building_ is set, change signals from memos and lists are not taken for user edits.
    building_ = true;
    setObjectName(toQt(form_.name()));
    setWindowTitle(plainCaption(form_.caption()));
    if (form_.borderless())
        setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    if (form_.color()) {
        QPalette pal = palette();
        Color c = *form_.color();
        pal.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    auto* outer = new QVBoxLayout(this);
    // Never smaller than its controls need, so that nothing is squeezed unreadable.
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    if (!form_.menus().empty()) {
        menuBar_ = new QMenuBar(this);
        outer->setMenuBar(menuBar_);
        buildMenus();
    }
    // On an absolute layout, content has the form's fixed size and no layout, and children are
    // placed by their geometry. Otherwise content stacks the controls, and a "buttons" row,
    // stretched on its left, keeps the form's buttons at the right.
    if (form_.absoluteLayout()) {
        outer->setContentsMargins(0, 0, 0, 0);
        auto* content = new QWidget(this);
        content->setObjectName("content");
        content->setFixedSize(form_.width(), form_.height());
        outer->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
    } else {
        auto* content = new QWidget(this);
        content->setObjectName("content");
        new QVBoxLayout(content);
        outer->addWidget(content);
        auto* buttons = new QWidget(this);
        buttons->setObjectName("buttons");
        auto* row = new QHBoxLayout(buttons);
        row->addStretch(1);
        outer->addWidget(buttons);
    }
    // Controls are made in the form's order. A parent made later than its child is not found, and
    // the child goes into content.
    for (auto& control : form_.controls())
        createWidget(*control, containerFor(control->parentName()));
    // Everything past this count is new to formChanged.
    builtControls_ = form_.controls().size();
    for (auto& control : form_.controls())
        syncWidget(*control);
    if (form_.width() > 0 && !form_.absoluteLayout())
        resize(form_.width(), form_.height());
    building_ = false;
}

void QtFormWindow::buildMenus() {
    // clear only removes the actions, so the menus addMenu made are deleted first and do not pile
    // up.
    for (QAction* action : menuBar_->actions())
        delete action->menu();
    menuBar_->clear();
    menuActions_.clear();
    // Hidden items are skipped. An item with children becomes a submenu, filled in turn, and any
    // other item becomes an action. menuActions_ keeps pointers into the form's menu vectors,
    // which stay valid only while those vectors are not resized.
    std::function<void(QMenu*, std::vector<MenuItem>&)> fill = [&](QMenu* menu,
                                                                   std::vector<MenuItem>& items) {
        for (auto& item : items) {
            if (!item.visible)
                continue;
            if (item.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            if (!item.children.empty()) {
                QMenu* sub = menu->addMenu(caption(item.caption));
                menuActions_.emplace_back(&item, sub->menuAction());
                fill(sub, item.children);
                continue;
            }
            QAction* action = menu->addAction(caption(item.caption));
            action->setObjectName(toQt(item.name));
            menuActions_.emplace_back(&item, action);
            if (!item.shortcut.empty())
                action->setShortcut(QKeySequence(toQt(item.shortcut)));
            MenuItem* target = &item;
            // enabled is read again when the action fires, since the item may have been switched
            // off since syncMenus last ran.
            connect(action, &QAction::triggered, this, [target] {
                if (target->onClick && target->enabled)
                    target->onClick();
            });
        }
    };
    for (auto& top : form_.menus()) {
        QMenu* menu = menuBar_->addMenu(caption(top.caption));
        menuActions_.emplace_back(&top, menu->menuAction());
        fill(menu, top.children);
    }
    syncMenus();
}

// The entries change while a command runs (it may be the one whose entry was chosen), so
// they are switched on and off in place rather than built again.
void QtFormWindow::syncMenus() {
    // Only the enabled state is copied here. Changed captions or visibility take another
    // buildMenus.
    for (auto& [item, action] : menuActions_)
        action->setEnabled(item->enabled);
}

// Falls back to content when the name is empty, names no control, or names one whose widget is not
// made yet.
QWidget* QtFormWindow::containerFor(const std::string& parentName) {
    if (!parentName.empty())
        if (Control* parent = form_.find(parentName))
            if (auto it = widgets_.find(parent); it != widgets_.end())
                return it->second;
    return findChild<QWidget*>("content");
}

// A grid panel fills its columns row by row, in the order its children were added.
static void addToLayout(QWidget* parent, QWidget* child) {
    // Content on an absolute layout has no layout, so nothing is added to it. With 3 columns, the
    // child at index 4 goes to row 1, column 1.
    QLayout* layout = parent->layout();
    if (!layout)
        return;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    int columns = parent->property("columns").toInt();
    if (!grid || columns < 1) {
        layout->addWidget(child);
        return;
    }
    int index = grid->count();
    grid->addWidget(child, index / columns, index % columns, Qt::AlignTop);
}

// An edit box in an automatic layout shows its caption to its left.
QWidget* QtFormWindow::captionedRow(Control& control, QWidget* edit, QWidget* parent) {
    // The label's text is set later by syncCaptionedRow, which finds the label by its name
    // "caption".
    auto* row = new QWidget(parent);
    row->setObjectName(toQt("row:" + control.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(row);
    label->setObjectName("caption");
    layout->addWidget(label);
    layout->addWidget(edit, 1);
    return row;
}

QWidget* QtFormWindow::createWidget(Control& control, QWidget* parent) {
    QWidget* widget = nullptr;
    // What goes into the parent's layout: the widget itself, or a row holding it.
    QWidget* placed = nullptr;
    Control* c = &control;
    // Every user action ends here, so a handler that gave the form a result ends the modal loop.
    auto after = [this] { endModalIfDone(); };
    switch (control.kind()) {
    case ControlKind::Label:
        widget = new QLabel(parent);
        widget->installEventFilter(this); // labels take double-clicks
        static_cast<QLabel*>(widget)->setWordWrap(!form_.absoluteLayout());
        break;
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(parent);
        // textEdited comes only from typing, not from setText during a sync.
        connect(edit, &QLineEdit::textEdited, this, [c, after](const QString& t) {
            c->userSetText(fromQt(t));
            after();
        });
        widget = edit;
        if (!form_.absoluteLayout())
            placed = captionedRow(control, edit, parent);
        break;
    }
    case ControlKind::Memo: {
        auto* memo = new QPlainTextEdit(parent);
        // textChanged also fires on setPlainText, hence the building_ guard.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, c, memo, after] {
            if (building_)
                return;
            c->userSetText(fromQt(memo->toPlainText()));
            after();
        });
        widget = memo;
        break;
    }
    case ControlKind::CheckBox: {
        auto* box = new QCheckBox(parent);
        // clicked, unlike toggled, comes only from the user, not from setChecked.
        connect(box, &QCheckBox::clicked, this, [c, after](bool on) {
            c->userSetChecked(on);
            after();
        });
        widget = box;
        break;
    }
    case ControlKind::RadioButton: {
        auto* radio = new QRadioButton(parent);
        connect(radio, &QRadioButton::clicked, this, [c, after] {
            c->userClick();
            after();
        });
        widget = radio;
        break;
    }
    case ControlKind::RadioGroup: {
        auto* group = new QGroupBox(parent);
        new QGridLayout(group);
        auto* buttons = new QButtonGroup(group);
        buttons->setObjectName("buttons");
        // The id is the item's index, given when syncWidget adds the button.
        connect(buttons, &QButtonGroup::idClicked, this, [c, after](int id) {
            c->userSetItemIndex(id);
            after();
        });
        widget = group;
        break;
    }
    case ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        // activated comes only from the user's choice, not from setCurrentIndex.
        connect(combo, &QComboBox::activated, this, [c, after](int index) {
            c->userSetItemIndex(index);
            after();
        });
        widget = combo;
        break;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        // currentRowChanged also fires on clear and setCurrentRow. The guard and the same-row test
        // keep a sync from passing for a choice.
        connect(list, &QListWidget::currentRowChanged, this, [this, c, after](int row) {
            if (building_ || row == c->itemIndex())
                return;
            c->userSetItemIndex(row);
            after();
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [c, after](QListWidgetItem*) {
            c->userDoubleClick();
            after();
        });
        list->installEventFilter(this); // Enter takes the highlighted row, as a double-click
        widget = list;
        break;
    }
    case ControlKind::GroupBox:
        widget = new QGroupBox(parent);
        new QVBoxLayout(widget);
        break;
    case ControlKind::Panel: {
        auto* frame = new QFrame(parent);
        if (control.columns() > 1) {
            // A panel of several columns only arranges its children side by side.
            frame->setProperty("columns", control.columns());
            auto* grid = new QGridLayout(frame);
            grid->setContentsMargins(0, 0, 0, 0);
            for (int column = 0; column < control.columns(); ++column)
                grid->setColumnStretch(column, 1);
        } else {
            frame->setFrameShape(QFrame::StyledPanel);
            new QVBoxLayout(frame);
        }
        widget = frame;
        break;
    }
    case ControlKind::Button: {
        // On an automatic layout, a button of the form itself goes to the buttons row. parent is
        // set to that row so addToLayout adds it there.
        QWidget* host = parent;
        if (!form_.absoluteLayout() && control.parentName().empty())
            host = findChild<QWidget*>("buttons");
        auto* button = new QPushButton(host);
        connect(button, &QPushButton::clicked, this, [c, after] {
            c->userClick();
            after();
        });
        widget = button;
        parent = host;
        break;
    }
    case ControlKind::Image:
        widget = new QLabel(parent);
        break;
    }
    // A control placed by geometry only has setGeometry applied. Any other control goes into its
    // parent's layout, and an edit goes in as its captioned row.
    widget->setObjectName(toQt(control.name()));
    if (form_.absoluteLayout() && control.geometry()) {
        const Geometry& g = *control.geometry();
        widget->setGeometry(g.left, g.top, g.width, g.height);
    } else {
        addToLayout(parent, placed ? placed : widget);
    }
    widgets_[&control] = widget;
    return widget;
}

QImage& QtFormWindow::imageFor(Control& control) {
    // The dynamic_cast throws std::bad_cast if the control's canvas is not a QtImageCanvas.
    auto& canvas = dynamic_cast<QtImageCanvas&>(control.canvas());
    return const_cast<QImage&>(canvas.image());
}

void QtFormWindow::syncWidget(Control& control) {
    auto it = widgets_.find(&control);
    if (it == widgets_.end())
        return;
    QWidget* w = it->second;
    // While the block lasts, the setters below raise no signals that could be taken for user
    // actions.
    QSignalBlocker block(w);
    w->setVisible(control.visible());
    w->setEnabled(control.enabled());
    if (control.font()) {
        const FontSpec& f = *control.font();
        QFont font(toQt(f.name));
        // Qt takes no pixel size below 1, so a size of 0 or less becomes 1.
        font.setPixelSize(f.size > 0 ? f.size : 1);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        w->setFont(font);
    }
    switch (control.kind()) {
    case ControlKind::Label: {
        auto* label = static_cast<QLabel*>(w);
        label->setText(plainCaption(control.caption()));
        if (control.geometry())
            label->setAlignment(Qt::AlignCenter);
        if (control.color()) {
            Color c = *control.color();
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, QColor(c.r, c.g, c.b));
            label->setPalette(pal);
        }
        break;
    }
    case ControlKind::Edit: {
        auto* edit = static_cast<QLineEdit*>(w);
        syncCaptionedRow(control, edit);
        // Setting it sets the text again, which drops the selection and moves the cursor.
        if (int most = control.maxLength() > 0 ? control.maxLength() : 32767;
            edit->maxLength() != most)
            edit->setMaxLength(most);
        // The text is set only when it differs, which keeps the cursor and selection while the
        // user types.
        if (edit->text() != toQt(control.text()))
            edit->setText(toQt(control.text()));
        edit->setReadOnly(control.readOnly());
        if (control.color()) {
            Color c = *control.color();
            QPalette pal = edit->palette();
            pal.setColor(QPalette::Disabled, QPalette::Base, QColor(c.r, c.g, c.b));
            pal.setColor(QPalette::Active, QPalette::Base, QColor(c.r, c.g, c.b));
            pal.setColor(QPalette::Inactive, QPalette::Base, QColor(c.r, c.g, c.b));
            // Qt's grey disabled text would vanish on a silver box.
            pal.setColor(QPalette::Disabled, QPalette::Text, QColor(80, 80, 80));
            edit->setPalette(pal);
        }
        edit->setToolTip(plainCaption(control.caption()));
        break;
    }
    case ControlKind::Memo: {
        auto* memo = static_cast<QPlainTextEdit*>(w);
        if (memo->toPlainText() != toQt(control.text())) {
            bool was = building_;
            building_ = true;
            memo->setPlainText(toQt(control.text()));
            building_ = was;
        }
        memo->setReadOnly(control.readOnly());
        break;
    }
    case ControlKind::CheckBox:
        static_cast<QCheckBox*>(w)->setText(caption(control.caption()));
        static_cast<QCheckBox*>(w)->setChecked(control.checked());
        break;
    case ControlKind::RadioButton:
        static_cast<QRadioButton*>(w)->setText(caption(control.caption()));
        static_cast<QRadioButton*>(w)->setChecked(control.checked());
        break;
    case ControlKind::RadioGroup: {
        auto* group = static_cast<QGroupBox*>(w);
        group->setTitle(plainCaption(control.caption()));
        auto* buttons = group->findChild<QButtonGroup*>("buttons");
        auto* grid = static_cast<QGridLayout*>(group->layout());
        const auto& items = control.items();
        // Buttons beyond the item count are removed from the end.
        while (buttons->buttons().size() > static_cast<qsizetype>(items.size())) {
            QAbstractButton* b = buttons->buttons().back();
            buttons->removeButton(b);
            delete b;
        }
        int columns = control.columns();
        // Items fill the grid column by column. With 5 items and 2 columns there are 3 rows, so
        // item 3 goes to row 0, column 1.
        int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            QAbstractButton* b = buttons->button(i);
            if (!b) {
                b = new QRadioButton(group);
                buttons->addButton(b, i);
                grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
            }
            QSignalBlocker blockButton(b);
            b->setText(caption(items[static_cast<size_t>(i)]));
        }
        // An exclusive group will not uncheck its checked button, so it is made non-exclusive
        // while itemIndex is applied, which also lets -1 leave every button unchecked.
        buttons->setExclusive(false);
        for (QAbstractButton* b : buttons->buttons())
            b->setChecked(buttons->id(b) == control.itemIndex());
        buttons->setExclusive(true);
        break;
    }
    case ControlKind::ComboBox: {
        auto* combo = static_cast<QComboBox*>(w);
        combo->clear();
        for (const auto& item : control.items())
            combo->addItem(toQt(item));
        combo->setCurrentIndex(control.itemIndex());
        break;
    }
    case ControlKind::ListBox: {
        auto* list = static_cast<QListWidget*>(w);
        bool was = building_;
        building_ = true;
        list->clear();
        for (const auto& item : control.items())
            list->addItem(toQt(item));
        list->setCurrentRow(control.itemIndex());
        building_ = was;
        break;
    }
    case ControlKind::GroupBox:
        static_cast<QGroupBox*>(w)->setTitle(plainCaption(control.caption()));
        break;
    case ControlKind::Panel:
        break;
    case ControlKind::Button: {
        auto* button = static_cast<QPushButton*>(w);
        button->setText(caption(control.caption()));
        // The default button is chosen again whenever a button's state may have changed.
        syncDefaultButton();
        break;
    }
    case ControlKind::Image: {
        static_cast<QLabel*>(w)->setPixmap(QPixmap::fromImage(imageFor(control)));
        break;
    }
    }
}

// Several buttons of a form may be meant as default (OK and Next of a settings page), of
// which only one shows at a time; a hidden default button would leave Enter doing nothing.
void QtFormWindow::syncDefaultButton() {
    // The first button in form order that is default, visible and enabled gets the default, and
    // every other button loses it.
    QPushButton* chosen = nullptr;
    for (auto& control : form_.controls()) {
        if (control->kind() != ControlKind::Button || !control->isDefault() ||
            !control->visible() || !control->enabled())
            continue;
        if (auto it = widgets_.find(control.get()); it != widgets_.end()) {
            chosen = static_cast<QPushButton*>(it->second);
            break;
        }
    }
    for (auto& [control, widget] : widgets_)
        if (control->kind() == ControlKind::Button)
            static_cast<QPushButton*>(widget)->setDefault(widget == chosen);
}

void QtFormWindow::syncCaptionedRow(Control& control, QWidget* edit) {
    // Only an edit that was placed inside a "row:" widget has a caption label to update.
    QWidget* row = edit->parentWidget();
    if (!row || !row->objectName().startsWith("row:"))
        return;
    row->setVisible(control.visible());
    auto* label = row->findChild<QLabel*>("caption");
    label->setText(plainCaption(control.caption()));
    label->setVisible(!control.caption().empty());
    label->setEnabled(control.enabled());
}

void QtFormWindow::controlChanged(Control& control) {
    // A change of count means new controls, which formChanged makes before syncing all of them.
    if (form_.controls().size() != builtControls_) {
        formChanged(form_);
        return;
    }
    syncWidget(control);
}

void QtFormWindow::formChanged(Form&) {
    setWindowTitle(plainCaption(form_.caption()));
    if (menuBar_)
        syncMenus();
    if (form_.controls().size() != builtControls_) {
        // Controls are taken to be added only at the end, since only indices from builtControls_
        // on are made.
        for (size_t i = builtControls_; i < form_.controls().size(); ++i) {
            Control& control = *form_.controls()[i];
            createWidget(control, containerFor(control.parentName()));
        }
        builtControls_ = form_.controls().size();
        for (auto& control : form_.controls())
            syncWidget(*control);
    }
}

// Wrapped labels need more height the narrower they are: the window takes the height its
// layout asks for at its width, which the platform's own size adjustment caps by the
// screen and so may squeeze other controls unreadable.
void QtFormWindow::fitToContents() {
    if (form_.absoluteLayout())
        return;
    // adjustSize caps the height by the screen, so the height the layout needs at this width is
    // applied after it.
    adjustSize();
    if (layout() && layout()->hasHeightForWidth()) {
        int needed = layout()->totalHeightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    }
}

QSize QtFormWindow::neededSize() const {
    // The largest of the size hint, the least size, and the height the wrapped labels need at that
    // width.
    QSize size = sizeHint().expandedTo(minimumSizeHint());
    if (!form_.absoluteLayout() && layout() && layout()->hasHeightForWidth())
        size.setHeight(std::max(size.height(), layout()->totalHeightForWidth(size.width())));
    return size;
}

void QtFormWindow::fitOnScreen() {
    if (!screen())
        return;
    const QRect room = screen()->availableGeometry();
    // The frame height is kept so refitToFrame can tell when the window system changes it.
    fittedFrameHeight_ = std::max(0, frameGeometry().height() - height());
    const int most = room.height() - fittedFrameHeight_;
    // Scrolling is set up only once, the first time the window is too tall. With 1000 pixels of
    // room and a frame of 30, most is 970, so a window 1200 pixels tall scrolls and is cut to 970.
    if (!unscrolledSize_ && height() > most) {
        unscrolledSize_ = size();
        if (form_.absoluteLayout())
            scrollPlan();
        else
            scrollControls();
    }
    if (unscrolledSize_)
        resize(std::max(width(), unscrolledSize_->width()),
               std::min(most, unscrolledSize_->height()));
    const QRect frame = frameGeometry();
    // The frame is kept inside the available area. When the frame is wider or taller than the
    // room, the max pins it to the area's left or top edge.
    move(std::clamp(frame.left(), room.left(),
                    std::max(room.left(), room.right() + 1 - frame.width())),
         std::clamp(frame.top(), room.top(),
                    std::max(room.top(), room.bottom() + 1 - frame.height())));
}

// The window system may give the window its frame only once it is on the screen (a window
// manager's title bar): fitted before, it is fitted again to the frame it now has, when it
// comes into sight or is moved.
void QtFormWindow::refitToFrame() {
    if (isModal() && isVisible() &&
        std::max(0, frameGeometry().height() - height()) != fittedFrameHeight_)
        fitOnScreen();
}

void QtFormWindow::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    refitToFrame();
}

// A form drawn to its own plan scrolls the plan; the buttons at its foot, below everything
// else on it, stay below the scrolling area, where they were on the plan. A plan without
// such a row scrolls whole.
void QtFormWindow::scrollPlan() {
    auto* outer = static_cast<QVBoxLayout*>(layout());
    QWidget* content = findChild<QWidget*>("content", Qt::FindDirectChildrenOnly);
    if (!outer || !content)
        return;
    // The foot's top is taken while the controls still sit on the plan.
    const int footTop = planFootTop();
    const int planHeight = content->height();
    outer->removeWidget(content);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("scroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The least width includes the vertical scroll bar, so the plan never needs to scroll
    // sideways.
    scroller->setMinimumWidth(content->width() + scroller->verticalScrollBar()->sizeHint().width());
    outer->addWidget(scroller, 1);
    if (footTop < planHeight) {
        auto* foot = new QWidget(this);
        foot->setObjectName("buttons");
        foot->setFixedSize(content->width(), planHeight - footTop);
        for (auto& [control, widget] : widgets_) {
            if (!inPlanFoot(*control))
                continue;
            const QPoint at = widget->pos();
            widget->setParent(foot);
            // Positions in the foot are measured from footTop: a button at 420 with footTop 400
            // lands at 20.
            widget->move(at.x(), at.y() - footTop);
            // setParent hides the widget, so each one is shown again as its control says.
            widget->setVisible(control->visible());
        }
        content->setFixedSize(content->width(), footTop);
        outer->addWidget(foot, 0, Qt::AlignLeft);
        foot->show();
    }
    scroller->setWidget(content);
    scroller->show();
    outer->activate();
}

// A button of the form itself (in no group) that lies below every other control of it.
bool QtFormWindow::inPlanFoot(const Control& control) const {
    // A button counts as part of the foot only if it is a top-level button with a geometry whose
    // top is at or below planFootTop.
    return control.kind() == ControlKind::Button && control.parentName().empty() &&
           control.geometry() && control.geometry()->top >= planFootTop();
}

// Where the row of the form's own buttons begins: a little above the highest of those that
// lie below every other control; the plan's height when there is none.
int QtFormWindow::planFootTop() const {
    constexpr int Gap = 8;
    // lowestOther is the bottom edge of the lowest top-level control that is not a button.
    int lowestOther = 0;
    for (auto& control : form_.controls())
        if (control->parentName().empty() && control->geometry() &&
            control->kind() != ControlKind::Button)
            lowestOther =
                std::max(lowestOther, control->geometry()->top + control->geometry()->height);
    int footTop = form_.height();
    for (auto& control : form_.controls())
        if (control->kind() == ControlKind::Button && control->parentName().empty() &&
            control->geometry() && control->geometry()->top >= lowestOther)
            footTop = std::min(footTop, std::max(lowestOther, control->geometry()->top - Gap));
    return footTop;
}

// The controls go into a scrolling area as wide as they are; the buttons stay below it.
void QtFormWindow::scrollControls() {
    auto* outer = static_cast<QVBoxLayout*>(layout());
    QWidget* content = findChild<QWidget*>("content", Qt::FindDirectChildrenOnly);
    if (!outer || !content)
        return;
    // The scroll area takes content's place in the outer layout, above the buttons row.
    const int index = outer->indexOf(content);
    const int contentWidth = content->width();
    outer->removeWidget(content);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName("scroller");
    scroller->setFrameShape(QFrame::NoFrame);
    // The content follows the scroll area's width and scrolls only up and down.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(content);
    scroller->setMinimumWidth(contentWidth + scroller->verticalScrollBar()->sizeHint().width());
    outer->insertWidget(index, scroller, 1);
    // The window's least size is the layout's, which no longer holds all the controls.
    outer->activate();
}

void QtFormWindow::showAsPage(QSize size, std::optional<QPoint> place) {
    // These are only stored. The next execModal applies them and then resets them.
    pageSize_ = size;
    pagePlace_ = place;
}

// An edit box takes the focus with its text selected, so that what is typed replaces it.
void QtFormWindow::focusFirstControl() {
    // Nothing happens if the named control is not found or has no widget.
    if (form_.focusControl().empty())
        return;
    Control* control = form_.find(form_.focusControl());
    auto it = control ? widgets_.find(control) : widgets_.end();
    if (it == widgets_.end())
        return;
    it->second->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(it->second))
        edit->selectAll();
}

void QtFormWindow::focusChanged(Form&) {
    focusFirstControl();
}

ModalResult QtFormWindow::execModal() {
    setModal(true);
    // The window is sized to the page before it shows. Once it is shown it is fitted to its
    // contents, grown to the page again, placed, and kept on the screen.
    if (pageSize_)
        resize(pageSize_->expandedTo(neededSize()));
    show();
    // Watching the native window's Expose lets the fit follow a frame that comes only once the
    // window is on screen.
    if (QWindow* shown = windowHandle())
        shown->installEventFilter(this);
    fitToContents();
    if (pageSize_)
        resize(pageSize_->expandedTo(size()));
    if (pagePlace_)
        move(*pagePlace_);
    fitOnScreen();
    pageSize_.reset();
    pagePlace_.reset();
    raise();
    activateWindow();
    focusFirstControl();
    QEventLoop loop;
    modalLoop_ = &loop;
    // A result set before the loop starts, for instance by a handler during showing, skips the
    // loop.
    if (form_.modalResult() == ModalResult::None)
        loop.exec();
    modalLoop_ = nullptr;
    hide();
    setModal(false);
    return form_.modalResult();
}

void QtFormWindow::endModalIfDone() {
    if (modalLoop_ && form_.modalResult() != ModalResult::None)
        modalLoop_->quit();
}

void QtFormWindow::closeEvent(QCloseEvent* event) {
    // A form whose close handler took the result back stays open, as with Esc.
    if (!form_.userClose()) {
        // userClose gives false when the close was taken back, and the window then stays open.
        event->ignore();
        return;
    }
    endModalIfDone();
    event->accept();
}

void QtFormWindow::keyPressEvent(QKeyEvent* event) {
    // Escape during the modal loop is only a close request: it never reaches QDialog.
    if (event->key() == Qt::Key_Escape && modalLoop_) {
        form_.userClose();
        endModalIfDone();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        form_.userHelp();
        return;
    }
    QString text = event->text();
    if (!text.isEmpty())
        form_.userKeyPress(text.toLatin1().isEmpty() ? '?' : text.toLatin1().at(0));
    endModalIfDone();
    // QDialog would close the window on Escape, so outside the modal loop Escape stops here.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool QtFormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose)
        refitToFrame();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* list = qobject_cast<QListWidget*>(watched);
        // Enter in a list acts as a double-click only if the control has a double-click handler
        // and a row is highlighted. The key is consumed either way.
        if (list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            for (auto& [control, widget] : widgets_)
                if (widget == watched && control->onDoubleClick && list->currentRow() >= 0)
                    control->userDoubleClick();
            endModalIfDone();
            return true;
        }
    }
    // A double-click on a watched widget that belongs to a control goes to that control and is
    // consumed.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (auto& [control, widget] : widgets_) {
            if (widget != watched)
                continue;
            control->userDoubleClick();
            endModalIfDone();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QtFormWindow::mousePressEvent(QMouseEvent* event) {
    // A press that reaches the window itself, and no control under it, is a click on the form.
    form_.userClick();
    endModalIfDone();
    QDialog::mousePressEvent(event);
}

} // namespace platform
