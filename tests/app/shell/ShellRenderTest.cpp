// Draws the shell's views over the demo data, light and dark, into PNG files: into $NIVLET_SHELL_PNG_DIR when set
// (to look at them), else into a temporary folder.
#include "app/palette/CommandPalette.h"
#include "app/sidebar/GroupEditorView.h"
#include "app/sidebar/SidebarView.h"
#include "app/tray/MenuBarView.h"
#include "app/ui/Appearance.h"
#include "tests/app/shell/ShellTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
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
        CalGroup group = model->groups().at(1);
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

} // namespace
} // namespace nivlet
