// Draws the shell's views over the demo data, light and dark, into PNG files: into $NIVLET_SHELL_PNG_DIR when set
// (to look at them), else into a temporary folder.
#include "app/event/EventPopover.h"
#include "app/palette/CommandPalette.h"
#include "app/sidebar/GroupEditorView.h"
#include "app/sidebar/SidebarView.h"
#include "app/tray/MenuBarView.h"
#include "app/ui/Appearance.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using ShellRender = test::ShellTest;

// Distinct colours in the picture: a blank or one-colour image has almost none.
int colourCount(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            seen.insert(image.pixel(x, y));
        }
    }
    return int(seen.size());
}

TEST_F(ShellRender, ViewsOverTheDemoInLightAndDark)
{
    QTemporaryDir scratch;
    const QString folder = qEnvironmentVariableIsSet("NIVLET_SHELL_PNG_DIR")
        ? qEnvironmentVariable("NIVLET_SHELL_PNG_DIR")
        : scratch.path();
    QDir().mkpath(folder);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(app);
    const QPalette colours = QApplication::palette();
    const QFont font = QApplication::font();
    const QString style = QApplication::style()->name();
    useInterfaceFont(*app);

    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        useAppearance(*app, appearance);
        const QString suffix = appearance == Appearance::light ? u"-light.png"_qs : u"-dark.png"_qs;
        const auto model = startedDemo();
        model->toggleGroup(u"demo-design"_qs, false);
        waitForLoad(*model); // the marks below would be replaced by the reload's
        model->setCalendarErrors({ { u"kenta.suzuki@example.com"_qs, u"読み込めません"_qs } });
        model->setBusyOnlyIds({ u"misaki.sato@example.com"_qs });

        SidebarView sidebar(*model);
        sidebar.resize(SidebarView::idealWidth, 640);
        CalGroup group = model->groups().at(0); // not everyone: "一覧から" offers the rest
        GroupEditorView editor(*model, group);
        CommandPalette palette(*model);
        MenuBarView popover(*model, {});
        const QList<std::pair<QWidget*, QString>> views {
            { &sidebar, u"sidebar"_qs },
            { &editor, u"group-editor"_qs },
            { &palette, u"palette"_qs },
            { &popover, u"popover"_qs },
        };
        for (const auto& [view, name] : views) {
            view->show();
        }
        settle();
        settle();
        for (const auto& [view, name] : views) {
            const QImage image = view->grab().toImage();
            EXPECT_GT(colourCount(image), 8) << name.toStdString();
            EXPECT_TRUE(image.save(folder + u'/' + name + suffix)) << name.toStdString();
        }
    }
    QApplication::setStyle(style);
    QApplication::setPalette(colours);
    QApplication::setFont(font);
}

// Drawn over the week, the palette and the event popover keep an edge of their own, light and dark: every side's
// outermost pixel stands clearly apart from the sheet just inside it.
TEST_F(ShellRender, PaletteAndPopoverHaveAVisibleEdge)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(app);
    const QPalette colours = QApplication::palette();
    const QString style = QApplication::style()->name();
    const auto restore = qScopeGuard([&] {
        QApplication::setStyle(style);
        QApplication::setPalette(colours);
    });
    for (const auto appearance : { Appearance::light, Appearance::dark }) {
        useAppearance(*app, appearance);
        const auto model = startedDemo();
        CalEvent event { .id = u"e"_qs, .calendarId = u"demo@example.com"_qs, .summary = u"週次定例"_qs };
        event.start = GTime::fromTexts(std::nullopt, u"2026-12-14T10:00:00+09:00"_qs);
        event.end = GTime::fromTexts(std::nullopt, u"2026-12-14T11:00:00+09:00"_qs);
        CommandPalette palette(*model);
        palette.show();
        QPointer<EventPopover> popover = EventPopover::present(*model, event, QRect(200, 200, 120, 40), nullptr);
        settle();
        for (QWidget* view : { static_cast<QWidget*>(&palette), static_cast<QWidget*>(popover.data()) }) {
            const QImage image = view->grab().toImage();
            const int w = image.width();
            const int h = image.height();
            // Midpoints of the four sides, each with the pixel three further in.
            const QList<std::pair<QPoint, QPoint>> sides { { { w / 2, 0 }, { w / 2, 3 } },
                { { w / 2, h - 1 }, { w / 2, h - 4 } }, { { 0, h / 2 }, { 3, h / 2 } },
                { { w - 1, h / 2 }, { w - 4, h / 2 } } };
            for (const auto& [edge, inside] : sides) {
                EXPECT_GE(std::abs(qGray(image.pixel(edge)) - qGray(image.pixel(inside))), 48)
                    << view->metaObject()->className() << (appearance == Appearance::dark ? " dark " : " light ")
                    << edge.x() << "," << edge.y();
            }
        }
        delete popover.data();
    }
}

} // namespace
} // namespace nivlet
