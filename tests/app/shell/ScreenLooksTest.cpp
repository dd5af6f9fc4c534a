// How the program's screens draw their shared controls, light and dark, at the scales of ordinary and dense
// screens: the prominent buttons, the edges of every text field, the room in a date picker, and how well every text
// reads.
#include "app/event/EventDetailView.h"
#include "app/event/EventEditor.h"
#include "app/event/SlotButton.h"
#include "app/settings/SettingsView.h"
#include "app/shell/LoginView.h"
#include "app/shell/MainView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/RootView.h"
#include "app/sidebar/GroupEditorView.h"
#include "app/tray/MenuBarView.h"
#include "app/ui/Appearance.h"
#include "app/week/AllDayRow.h"
#include "app/week/GridGeometry.h"
#include "app/week/WeekGrid.h"
#include "core/model/colors/ColorArithmetic.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AppearanceScope.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

const Appearance appearances[] = { Appearance::light, Appearance::dark };
const qreal scales[] = { 1, 1.5, 2 };

const char* nameOf(Appearance appearance)
{
    switch (appearance) {
    case Appearance::system:
        return "system";
    case Appearance::light:
        return "light";
    case Appearance::dark:
        return "dark";
    }
    return "";
}

double contrast(const QColor& first, const QColor& second)
{
    return contrastRatio(first.name(), second.name());
}

// The view drawn as a screen of that scale draws it.
QImage rendered(QWidget& view, qreal scale)
{
    QImage image((QSizeF(view.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

// How well a field's edge stands out on its weakest side: on each side, at its middle, the best of the three
// outermost device pixels against the pixel just outside the field. A side drawn nowhere scores about 1.
double weakestSide(const QImage& image, QWidget& view, QWidget& field, qreal scale, QString* where)
{
    const QRect box(field.mapTo(&view, QPoint(0, 0)), field.size());
    const int left = int(std::floor(box.left() * scale));
    const int top = int(std::floor(box.top() * scale));
    const int right = int(std::ceil((box.right() + 1) * scale)) - 1;
    const int bottom = int(std::ceil((box.bottom() + 1) * scale)) - 1;
    const int midX = (left + right) / 2;
    const int midY = (top + bottom) / 2;
    struct Side {
        const char* name;
        std::function<QPoint(int)> at; // the pixel `depth` device pixels in from the side; -2 is outside
    };
    const Side sides[] = {
        { "top", [&](int depth) { return QPoint(midX, top + depth); } },
        { "bottom", [&](int depth) { return QPoint(midX, bottom - depth); } },
        { "left", [&](int depth) { return QPoint(left + depth, midY); } },
        { "right", [&](int depth) { return QPoint(right - depth, midY); } },
    };
    double weakest = 21;
    for (const Side& side : sides) {
        const QColor outside = image.pixelColor(side.at(-2));
        double best = 1;
        for (int depth = 0; depth < 3; ++depth) {
            best = std::max(best, contrast(image.pixelColor(side.at(depth)), outside));
        }
        if (best < weakest) {
            weakest = best;
            *where = QString::fromLatin1(side.name);
        }
    }
    return weakest;
}

// The fields of a window: text fields, multi-line fields and lists, pickers and pop-up buttons.
QList<QWidget*> fieldsOf(QWidget& view)
{
    QList<QWidget*> fields;
    for (QWidget* widget : view.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&view)) {
            continue;
        }
        const auto* line = qobject_cast<QLineEdit*>(widget);
        const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        if ((line && line->hasFrame()) || (area && area->frameShape() != QFrame::NoFrame)
            || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget)) {
            fields.append(widget);
        }
    }
    return fields;
}

// How well the text drawn in `box` (device pixels of `image`) stands out: the pixel that stands out most from the
// commonest colour there, which is the text's background. Drawn at twice the size, every letter's stems have pixels
// of the text's own colour.
double textContrast(const QImage& image, const QRect& box)
{
    std::map<QRgb, int> counts;
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    if (counts.empty()) {
        return 21;
    }
    const QColor background(std::max_element(counts.cbegin(), counts.cend(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    })->first);
    double best = 1;
    for (const auto& [pixel, count] : counts) {
        best = std::max(best, contrast(QColor(pixel), background));
    }
    return best;
}

// A text drawn by a widget of the window: where, what, and whether it is large (18 points, or 14 bold).
struct DrawnText {
    QRect box; // in the widget's coordinates
    QString text;
    bool large = false;
};

bool isLarge(const QFont& font)
{
    const int pixels = QFontInfo(font).pixelSize();
    return pixels >= 24 || (pixels * 3 >= 56 && font.weight() >= QFont::Bold);
}

// The band of a line of the widget's text across `box`, clear of the rounded corners of a button's face.
QRect textLine(const QWidget* widget, const QRect& box)
{
    QRect line(0, 0, box.width() - 8, widget->fontMetrics().height());
    line.moveCenter(box.center());
    return line;
}

// The texts a widget shows: a label's, a button's beside its icon, a tab's, or an empty field's placeholder.
QList<DrawnText> textsOf(QWidget* widget)
{
    const bool large = isLarge(widget->font());
    if (const auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
        return { { label->contentsRect(), label->text(), large } };
    }
    if (const auto* line = qobject_cast<QLineEdit*>(widget);
        line && line->text().isEmpty() && !line->placeholderText().isEmpty()) {
        return { { textLine(line, line->rect()), line->placeholderText(), large } };
    }
    if (const auto* tabs = qobject_cast<QTabBar*>(widget)) {
        QList<DrawnText> texts;
        for (int index = 0; index < tabs->count(); ++index) {
            texts.append({ tabs->tabRect(index), tabs->tabText(index), large });
        }
        return texts;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    const auto* tool = qobject_cast<QToolButton*>(widget);
    if (!button || button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)) {
        return {};
    }
    QRect box = button->rect();
    QStyleOptionButton option;
    option.initFrom(button);
    if (qobject_cast<QCheckBox*>(button)) {
        box = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    } else if (qobject_cast<QPushButton*>(button)) {
        box = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    return { { textLine(button, box), button->text(), large } };
}

// Every text shown in the window, and in each window of its own it holds, reads 4.5:1 against what it is drawn on
// (3:1 when large); a control that is off may read less.
void expectReadable(QWidget& window, const std::string& where)
{
    constexpr qreal scale = 2;
    const QImage image = rendered(window, scale);
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || !widget->isEnabled() || widget->window() != &window) {
            continue;
        }
        for (const DrawnText& text : textsOf(widget)) {
            // What shows of it: a form scrolled away shows nothing.
            const QRect shown = text.box.intersected(widget->visibleRegion().boundingRect());
            if (shown.isEmpty()) {
                continue;
            }
            const QRect box(widget->mapTo(&window, shown.topLeft()), shown.size());
            const QRect pixels(QPoint(int(box.left() * scale), int(box.top() * scale)), box.size() * scale);
            EXPECT_GE(textContrast(image, pixels), text.large ? 3 : 4.5)
                << where << ": " << widget->metaObject()->className() << " " << widget->objectName().toStdString()
                << " \"" << text.text.toStdString() << "\"";
        }
    }
}

class ScreenLooks : public test::ShellTest {
protected:
    void SetUp() override
    {
        app = qobject_cast<QApplication*>(QCoreApplication::instance());
        ASSERT_TRUE(app);
        fontBefore = QApplication::font();
        useInterfaceFont(*app);
    }

    void TearDown() override { QApplication::setFont(fontBefore); }

    // A window of its own, shown and laid out.
    static void showWindow(QWidget& window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }

    std::unique_ptr<EventEditor> newEventEditor(AppModel& model)
    {
        EventDraft draft = model.makeDraft(
            test::instantAt("2026-12-18T15:00:00+09:00"), test::instantAt("2026-12-18T16:00:00+09:00"), false);
        draft.guests.clear();
        auto editor = std::make_unique<EventEditor>(model, draft);
        editor->resize(editor->width(), 720); // every row in sight, none scrolled away
        return editor;
    }

    void expectEveryTextReadable(Appearance appearance);

    QApplication* app = nullptr;
    test::AppearanceScope appearanceScope; // puts back the style and palette a test switched
    QFont fontBefore;
};

TEST_F(ScreenLooks, FieldEdgesStandOutThreeToOneAndWholeInEveryWindowAtEveryScale)
{
    for (const Appearance appearance : appearances) {
        useAppearance(*app, appearance);
        const auto model = startedDemo();
        const auto editor = newEventEditor(*model);
        SettingsView settings(*model, u"general"_s, LoginItem(dir.path() + u"/autostart/nivlet.desktop"_s));
        GroupEditorView groupEditor(*model, model->groups().at(1));
        LoginView setup(model.get(), [](const QUrl&) { });
        setup.resize(700, 640);
        model->setPhase(AppModel::Phase::needsSetup);
        const QList<std::pair<QWidget*, QString>> windows {
            { editor.get(), u"editor"_s },
            { &settings, u"settings"_s },
            { &groupEditor, u"group editor"_s },
            { &setup, u"setup"_s },
        };
        for (const auto& [window, name] : windows) {
            showWindow(*window);
        }
        for (const auto& [window, name] : windows) {
            // Each settings tab in turn, as the user shows it.
            const int pages = window == &settings ? settings.tabs()->count() : 1;
            for (int page = 0; page < pages; ++page) {
                if (window == &settings) {
                    QTest::mouseClick(settings.tabs()->tabBar(), Qt::LeftButton, {},
                        settings.tabs()->tabBar()->tabRect(page).center());
                    settle();
                }
                for (const qreal scale : scales) {
                    const QImage image = rendered(*window, scale);
                    for (QWidget* field : fieldsOf(*window)) {
                        QString side;
                        EXPECT_GE(weakestSide(image, *window, *field, scale, &side), 3)
                            << nameOf(appearance) << ", scale " << scale << ", " << name.toStdString() << " page "
                            << page << ": " << field->metaObject()->className() << " "
                            << field->objectName().toStdString() << ", " << side.toStdString() << " edge";
                    }
                }
            }
        }
    }
}

// Every window in the appearance, and each of its states with texts of their own. Once per test: signing out forgets
// whom the week shows.
void ScreenLooks::expectEveryTextReadable(Appearance appearance)
{
    useAppearance(*app, appearance);
    const std::string look = nameOf(appearance);
    const auto model = startedDemo(test::demoNow());
    model->setHotKeyUnavailable(true); // the settings warn of the hot key
    MainWindow window(model.get(), LaunchOptions(), nullptr, [] { }, AppCommands::Actions());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1300, 820);
    model->setAvailabilityMode(true);
    showWindow(window);
    expectReadable(window, look + " main window");
    // The week's painted captions: the hours beside the grid and 終日 beside the all-day row, alone in the
    // gutter on their left but for the faint lines.
    const QImage week = rendered(window, 2);
    for (QWidget* painted : { static_cast<QWidget*>(window.findChild<WeekGrid*>()),
             static_cast<QWidget*>(window.findChild<AllDayRow*>()) }) {
        ASSERT_TRUE(painted);
        const QRect shown = painted->visibleRegion().boundingRect();
        const QRect gutter(
            painted->mapTo(&window, shown.topLeft()), QSize(int(GridGeometry::gutterWidth) - 4, shown.height()));
        EXPECT_GE(textContrast(week, QRect(gutter.topLeft() * 2, gutter.size() * 2)), 4.5)
            << look << ": " << painted->metaObject()->className();
    }
    // Each free slot's length, on the right of its tint, before the plus.
    for (SlotButton* slot : window.findChildren<SlotButton*>()) {
        const QRect length(
            slot->mapTo(&window, QPoint(slot->width() / 2, 4)), QSize(slot->width() / 2 - 30, slot->height() - 8));
        EXPECT_GE(textContrast(week, QRect(length.topLeft() * 2, length.size() * 2)), 4.5)
            << look << ": " << slot->accessibleName().toStdString();
    }

    MainView* view = window.rootView()->mainView();
    ASSERT_TRUE(view);
    // A sheet once the rooms free then have come, and with them the chosen room's chip.
    const auto expectSheetReadable = [&](const char* what) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }));
        settle();
        ASSERT_TRUE(view->sheet()) << what;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->sheet()));
        expectReadable(*view->sheet(), look + " " + what);
    };
    model->quickNewEvent();
    expectSheetReadable("new event");
    model->setDraft(std::nullopt);
    const QList<CalEvent> events = model->derivedWeek().events; // a copy: opening one makes the views read anew
    for (const CalEvent& event : events) {
        if (event.attendees.size() > 1 && !event.isAllDay()) {
            model->openEvent(event);
            break;
        }
    }
    expectSheetReadable("event with guests");
    model->setDraft(std::nullopt);
    model->setShowGroupEditor(model->groups().at(0));
    expectSheetReadable("group editor");
    model->setShowGroupEditor(std::nullopt);
    model->setShowPalette(true);
    expectSheetReadable("palette");
    model->setShowPalette(false);

    // An event's details, as its popover shows them: an invitation the user accepted, with its answers.
    std::optional<CalEvent> invitation;
    for (const CalEvent& event : model->derivedWeek().events) {
        if (event.selfAttendee() && !event.selfAttendee()->organizer) {
            invitation = event;
            break;
        }
    }
    ASSERT_TRUE(invitation);
    invitation->selfAttendee()->responseStatus = u"accepted"_s;
    EventDetailView details(*model, *invitation);
    showWindow(details);
    expectReadable(details, look + " event details");

    SettingsView settings(*model, u"general"_s, LoginItem(dir.path() + u"/autostart/nivlet.desktop"_s));
    showWindow(settings);
    for (const QString& tab : SettingsView::tabTags()) {
        settings.setTab(tab);
        settle();
        expectReadable(settings, look + " settings " + tab.toStdString());
    }

    MenuBarView popover(*model, {});
    showWindow(popover);
    expectReadable(popover, look + " popover");
    popover.hide();
    for (const AppModel::Phase phase : { AppModel::Phase::needsSetup, AppModel::Phase::signedOut }) {
        model->setPhase(phase);
        settle();
        expectReadable(window, look + (phase == AppModel::Phase::needsSetup ? " setup" : " sign-in"));
    }
    showWindow(popover);
    expectReadable(popover, look + " popover signed out");
}

TEST_F(ScreenLooks, EveryTextReadsInLight)
{
    expectEveryTextReadable(Appearance::light);
}

TEST_F(ScreenLooks, EveryTextReadsInDark)
{
    expectEveryTextReadable(Appearance::dark);
}

// As the program starts without a forced appearance, on the platform's palette (here Fusion's own).
TEST_F(ScreenLooks, EveryTextReadsInTheSystemAppearance)
{
    expectEveryTextReadable(Appearance::system);
}

TEST_F(ScreenLooks, ProminentButtonsAreFilledWithTheAccentAndShowWhenTheyAreOff)
{
    // The fill just inside the left end, clear of the label.
    const auto fill = [](QPushButton* button) { return button->grab().toImage().pixelColor(6, button->height() / 2); };
    for (const Appearance appearance : appearances) {
        useAppearance(*app, appearance);
        const auto model = startedDemo();
        const auto editor = newEventEditor(*model);
        GroupEditorView groupEditor(*model, model->groups().at(1));
        LoginView login(model.get(), [](const QUrl&) { });
        login.resize(700, 640);
        for (QWidget* window : { static_cast<QWidget*>(editor.get()), static_cast<QWidget*>(&groupEditor),
                 static_cast<QWidget*>(&login) }) {
            showWindow(*window);
        }
        const QColor accent = QApplication::palette().color(QPalette::Highlight);
        const std::string look = nameOf(appearance);

        EXPECT_EQ(fill(editor->saveButton()), accent) << look << ": 作成";
        auto* groupSave = groupEditor.findChild<QPushButton*>(u"save"_s);
        EXPECT_EQ(fill(groupSave), accent) << look << ": group 保存";
        model->setPhase(AppModel::Phase::signedOut);
        settle();
        EXPECT_EQ(fill(login.signInButton()), accent) << look << ": sign-in";

        // The setup form's 保存 is off until both texts are typed.
        model->setPhase(AppModel::Phase::needsSetup);
        settle();
        QPushButton* save = login.saveButton();
        ASSERT_FALSE(save->isEnabled());
        const QImage off = save->grab().toImage();
        EXPECT_NE(fill(save), accent) << look;
        QTest::keyClicks(login.clientIdField(), u"id"_s);
        QTest::keyClicks(login.clientSecretField(), u"secret"_s);
        ASSERT_TRUE(save->isEnabled());
        EXPECT_EQ(fill(save), accent) << look << ": setup 保存";
        EXPECT_GE(contrast(off.pixelColor(6, save->height() / 2), accent), 1.5) << look;

        // Reached with the keyboard, it carries a ring that stands out from its fill.
        for (int presses = 0; presses < 6 && !save->hasFocus(); ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_TRUE(save->hasFocus());
        const QImage focused = save->grab().toImage();
        EXPECT_GE(contrast(focused.pixelColor(3, save->height() / 2), accent), 3) << look;
        EXPECT_EQ(focused.pixelColor(6, save->height() / 2), accent) << look;
    }
}

TEST_F(ScreenLooks, DatePickersShowTheirWholeTimeAfterAllDayIsSwitchedOff)
{
    useAppearance(*app, Appearance::system); // as the program starts without a forced appearance
    const auto model = startedDemo();
    const auto editor = newEventEditor(*model);
    showWindow(*editor);
    QCheckBox* allDay = editor->allDayBox();
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(allDay, Qt::LeftButton, {}, QPoint(6, allDay->height() / 2));
        settle();
    }
    ASSERT_FALSE(allDay->isChecked());
    for (QDateTimeEdit* picker : { editor->startPicker(), editor->endPicker() }) {
        // The text is drawn by the picker's line of text, which ends where the arrow begins.
        auto* text = picker->findChild<QLineEdit*>();
        ASSERT_TRUE(text);
        const QColor base = text->palette().color(QPalette::Base);
        for (const qreal scale : scales) {
            const QImage image = rendered(*editor, scale);
            const QRect box(text->mapTo(editor.get(), QPoint(0, 0)), text->size());
            const int from = int(std::ceil(box.left() * scale));
            const int to = int(std::floor((box.right() + 1) * scale)) - 1;
            int first = -1;
            int last = -1;
            for (int x = from; x <= to; ++x) {
                for (int y = int(box.top() * scale); y < int((box.bottom() + 1) * scale); ++y) {
                    if (contrast(image.pixelColor(x, y), base) > 2) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
                }
            }
            ASSERT_GE(first, 0);
            // The whole of "2026/12/18 15:00", with at least as much room after it as before it.
            EXPECT_GE(to - last, first - from) << "scale " << scale << ": " << picker->text().toStdString();
        }
    }
}

} // namespace
} // namespace nivlet
