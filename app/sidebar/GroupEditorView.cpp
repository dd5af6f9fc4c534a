/*
 * Edits a private copy of a group through widgets built once in the constructor. refresh then
 * writes the title, count, member rows, menu and save button from that copy and the model. Changes
 * to the members, to the add field or in the model go through scheduleRefresh, which folds a burst
 * of them into one queued refresh. Saving and cancelling both end in done, which also clears the
 * model's request for the sheet.
 */
#include "app/sidebar/GroupEditorView.h"

#include "app/sidebar/GroupEditing.h"
#include "app/state/AppModel.h"
#include "app/ui/CalendarDisplayName.h"
#include "app/ui/ControlRebuild.h"
#include "app/ui/Placeholder.h"
#include "app/ui/PlainButton.h"
#include "app/ui/ProminentButton.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace nivlet {

namespace {

// A circle in the member's calendar colour.
class ColorDot : public QWidget {
public:
    ColorDot(const QColor& color, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedSize(9, 9);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(rect());
    }

private:
    QColor m_color;
};

} // namespace

GroupEditorView::GroupEditorView(AppModel& model, CalGroup group, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_group(std::move(group))
{
    setFixedSize(sheetSize, sheetSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(textFont(TextStyle::sheetTitle, QFont::DemiBold));
    layout->addWidget(m_title);

    m_name = new QLineEdit(m_group.name, this);
    m_name->setObjectName(QStringLiteral("name"));
    setPlaceholder(*m_name, localized("グループ名（例: デザインチーム）"));
    // textEdited fires for the user's typing, not for setText. No refresh follows, because nothing
    // else on the sheet depends on the name.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_group.name = text; });
    layout->addWidget(m_name);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("memberCount"));
    m_count->setFont(textFont(TextStyle::caption, QFont::DemiBold));
    QPalette secondary = m_count->palette();
    secondary.setColor(QPalette::WindowText, Foreground::secondary(palette()));
    m_count->setPalette(secondary);
    layout->addWidget(m_count);

    auto* scroll = new QScrollArea(this);
    // The list takes the viewport's width and grows downwards with its rows. As there is no
    // horizontal bar, each row has to fit, which its address label makes possible by giving way.
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(140);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // the remove buttons are the stops
    m_members = new QWidget(scroll);
    m_members->setObjectName(QStringLiteral("members"));
    m_members->setBackgroundRole(QPalette::Base);
    m_members->setAutoFillBackground(true);
    m_membersLayout = new QVBoxLayout(m_members);
    m_membersLayout->setContentsMargins(8, 4, 8, 4);
    m_membersLayout->setSpacing(0);
    scroll->setWidget(m_members);
    layout->addWidget(scroll, 1);

    auto* addRow = new QHBoxLayout();
    addRow->setSpacing(8);
    m_newMember = new QLineEdit(this);
    m_newMember->setObjectName(QStringLiteral("newMember"));
    setPlaceholder(*m_newMember, localized("メールアドレスで追加"));
    m_newMember->installEventFilter(this);
    // textChanged also reports clear(), so the save button is judged again when the field is
    // emptied by code and not only by typing.
    connect(m_newMember, &QLineEdit::textChanged, this, &GroupEditorView::scheduleRefresh);
    addRow->addWidget(m_newMember, 1);
    // A pull-down button: its size makes room for the menu's arrow beside the title.
    m_fromList = new QPushButton(localized("一覧から"), this);
    m_fromList->setObjectName(QStringLiteral("fromList"));
    // Empty for now: refresh fills this menu and hides the button while there is nobody to offer.
    m_fromList->setMenu(new QMenu(m_fromList));
    addRow->addWidget(m_fromList);
    layout->addLayout(addRow);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(localized("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_save = new ProminentButton(localized("保存"), this);
    m_save->setObjectName(QStringLiteral("save"));
    // Return in the name field presses this button; in the add field eventFilter takes the key
    // first.
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &GroupEditorView::save);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    // The title depends on the stored groups, and the names, dots and candidates on the calendars,
    // so a change in the model can outdate the open sheet. Several of these signals together still
    // cost one refresh.
    for (const auto signal : { &AppModel::groupsChanged, &AppModel::calendarsChanged, &AppModel::checkedIdsChanged,
             &AppModel::activeGroupIdsChanged, &AppModel::emailChanged }) {
        connect(&m_model, signal, this, &GroupEditorView::scheduleRefresh);
    }
    connect(m_model.prefs(), &Preferences::extraCalendarIdsChanged, this, &GroupEditorView::scheduleRefresh);
    connect(m_model.prefs(), &Preferences::roomRulesChanged, this, &GroupEditorView::scheduleRefresh);
    // Called directly rather than queued, so the sheet is filled before it is first shown.
    refresh();
}

void GroupEditorView::done(int result)
{
    // accept and reject both arrive here, and so does Escape, by way of reject. The dialog is
    // closed with its result first and the model is told last, so nothing in this function runs
    // after the model's listeners have reacted.
    QDialog::done(result);
    m_model.setShowGroupEditor(std::nullopt);
}

bool GroupEditorView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_newMember && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return in the add field adds; it does not save.
            addMembers();
            // The press ends here. Passed on, it would reach the dialog, which answers Return by
            // pressing its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GroupEditorView::scheduleRefresh()
{
    // The member rows are rebuilt after the event that changed them: a row's own button may have been pressed.
    if (m_refreshPending) {
        return;
    }
    m_refreshPending = true;
    // The queued call runs once control is back in the event loop; Qt discards it if the sheet is
    // destroyed before that.
    QMetaObject::invokeMethod(this, &GroupEditorView::refresh, Qt::QueuedConnection);
}

void GroupEditorView::refresh()
{
    // Cleared before the work starts, so a change that arrives during the refresh can queue
    // another one.
    m_refreshPending = false;
    const QString title = GroupEditing::title(m_model, m_group);
    m_title->setText(title);
    // The sheet, and its window, are named by the title the sheet shows.
    setAccessibleName(title);
    setWindowTitle(title);
    m_count->setText(localized("メンバー ") + QString::number(m_group.memberIds.size()) + localized("人"));
    const ControlRebuild rebuild(m_members);

    // takeAt hands over the layout item but not its widget, so the two go separately. The row is
    // hidden at once, to keep it from showing among the new ones, and deleted later, when no event
    // of its own can still be running. The stretch at the end has no widget, and only its item is
    // deleted.
    while (QLayoutItem* item = m_membersLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const auto& id : m_group.memberIds) {
        auto* row = new QWidget(m_members);
        row->setObjectName(QStringLiteral("member:") + id);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 3, 0, 3);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(new ColorDot(colorFromHex(m_model.calendarInfo(id).backgroundColor), row));
        const QString name = calendarDisplayName(m_model, id);
        rowLayout->addWidget(new QLabel(name, row));
        auto* address = new QLabel(id, row);
        address->setFont(textFont(TextStyle::caption));
        QPalette tertiary = address->palette();
        tertiary.setColor(QPalette::WindowText, Foreground::tertiary(palette()));
        address->setPalette(tertiary);
        address->setForegroundRole(QPalette::WindowText); // on the list's text background it would take the text's
        // The address is the part that gives way: its length is left out of the layout's sums, and
        // it gets what the dot, the name and the button leave.
        address->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        rowLayout->addWidget(address, 1);
        auto* remove = new PlainButton(row);
        remove->setObjectName(QStringLiteral("remove"));
        remove->setContentsMargins(3, 3, 3, 3);
        remove->setIcon(QIcon(symbolPixmap(QStringLiteral("minus.circle"), Foreground::secondary(palette()), 14, 2)));
        remove->setIconSize(QSize(14, 14));
        remove->setAccessibleName(name + localized("を外す"));
        // The lambda holds its own copy of the id, because the loop variable refers into the very
        // list that removeMember changes.
        connect(remove, &QToolButton::clicked, this, [this, id] {
            GroupEditing::removeMember(m_group, id);
            scheduleRefresh();
        });
        rowLayout->addWidget(remove);
        m_membersLayout->addWidget(row);
    }
    // Takes up the spare height, so that a few rows stay at the top instead of spreading out. It
    // is taken away with the rows at the next refresh.
    m_membersLayout->addStretch(1);

    const QList<QString> candidates = GroupEditing::candidates(m_model, m_group);
    QMenu* menu = m_fromList->menu();
    // Clearing deletes the actions this menu owns, and their connections with them, so an entry
    // from an earlier refresh cannot fire again.
    menu->clear();
    for (const auto& id : candidates) {
        QAction* action = menu->addAction(calendarDisplayName(m_model, id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] {
            // Appended without the tests in addMembers: candidates has already left out the
            // members, ignoring case, and the ids come from the model's calendars rather than from
            // typing.
            m_group.memberIds.append(id);
            scheduleRefresh();
        });
    }
    m_fromList->setVisible(!candidates.isEmpty());
    // Text in the add field is enough to enable saving, so a single typed address can be saved
    // without being added first.
    m_save->setEnabled(GroupEditing::canSave(m_group, m_newMember->text()));
}

void GroupEditorView::addMembers()
{
    GroupEditing::addMembers(m_group, m_newMember->text());
    // Emptied whatever was accepted, so a refused piece does not stay behind. The refresh asked
    // for next merges with the one this change of text has queued.
    m_newMember->clear();
    scheduleRefresh();
}

void GroupEditorView::save()
{
    if (!m_save->isEnabled()) {
        return;
    }
    // Read before the field is emptied, as the typed text is still needed. GroupEditing::save
    // works on its own copy, so the added members go to the model and not into m_group.
    const QString typed = m_newMember->text();
    m_newMember->clear();
    GroupEditing::save(m_model, m_group, typed);
    accept();
}

} // namespace nivlet
