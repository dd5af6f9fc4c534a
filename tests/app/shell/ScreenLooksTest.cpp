// How the program's screens draw their shared controls, light and dark, at the scales of ordinary and dense
// screens: the prominent buttons, the edges of every text field, and the room in a date picker.
#include "app/event/EventEditor.h"
#include "app/settings/SettingsView.h"
#include "app/shell/LoginView.h"
#include "app/sidebar/GroupEditorView.h"
#include "app/ui/Appearance.h"
#include "core/model/colors/ColorArithmetic.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/AppearanceScope.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

const Appearance appearances[] = { Appearance::light, Appearance::dark };
const qreal scales[] = { 1, 1.5, 2 };

const char* nameOf(Appearance appearance)
{
    return appearance == Appearance::dark ? "dark" : "light";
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
