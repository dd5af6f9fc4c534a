// The program's entry: reads the launch options from the raw arguments, then starts the application.
#include "app/demo/script/DemoScript.h"
#include "app/demo/snapshot/SnapshotHostViews.h"
#include "app/demo/snapshot/SnapshotRenderer.h"
#include "app/settings/AccountSettings.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/LaunchOptions.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/StartupChoices.h"
#include "app/ui/Appearance.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

// The demo layer lends the delegate its script runner and snapshot renderer, and the main window its static
// snapshot layout.
nivlet::AppDelegate::LaunchHooks demoHooks()
{
    nivlet::SnapshotHostViews::useSnapshotLayout();
    return { .runScript = &nivlet::DemoScript::run, .renderSnapshot = &nivlet::renderSnapshot };
}

} // namespace

int main(int argc, char** argv)
{
    // Before QApplication takes its own options out of the list.
    nivlet::LaunchOptions::recordArguments(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nivlet"));
    QApplication::setApplicationVersion(nivlet::AccountSettings::version()); // the project's, as the settings show it
    QApplication::setDesktopFileName(QStringLiteral("nivlet"));
    nivlet::useInterfaceFont(app);

    // A second interactive start shows the window of the copy that runs, and ends.
    std::optional<nivlet::SingleInstance> instance;
    if (const auto name = nivlet::StartupChoices::singleInstanceName(nivlet::LaunchOptions::current())) {
        switch (instance.emplace(*name).claim()) {
        case nivlet::SingleInstance::Claim::shown:
            return 0;
        case nivlet::SingleInstance::Claim::unanswered:
            std::fputs("Nivlet is running already but does not answer.\n", stderr);
            return 1;
        case nivlet::SingleInstance::Claim::running:
        case nivlet::SingleInstance::Claim::unguarded:
            break;
        }
    }

    nivlet::AppDelegate::Environment environment;
    environment.hooks = demoHooks();
    nivlet::AppDelegate delegate(nivlet::LaunchOptions::current(), std::move(environment));
    if (instance) {
        QObject::connect(
            &*instance, &nivlet::SingleInstance::showRequested, &delegate, &nivlet::AppDelegate::showMainWindow);
    }
    delegate.finishLaunching(app);
    return QApplication::exec();
}
