/*
 * Checks that the general settings controls write to Preferences, follow changes made elsewhere,
 * and show stored values outside their choices without overwriting them. The login checkbox works
 * differently: its state comes from an autostart entry on disk, reached through a LoginItem handed
 * to the view. The tests point that entry into the fixture's own folder and check the file as well
 * as the checkbox. Most tests use the fixture's model and prefs, while the one for odd stored
 * values builds its own store, preferences and model.
 */
#include "app/settings/GeneralSettings.h"

#include "tests/app/settings/SettingsTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

// demoModel() runs in a member initialiser, after the base fixture is fully constructed.
// GoogleTest makes a new fixture for each test, so no test sees another's model.
class GeneralSettingsTest : public test::AppModelTest {
protected:
    std::unique_ptr<AppModel> model = demoModel();

    QString entryPath() const { return dir.path() + u"/autostart/nivlet.desktop"_s; }
    // Each call returns a new LoginItem on the same path, so two views in one test share their
    // state through the file.
    LoginItem loginItem() const { return LoginItem(entryPath(), u"/usr/bin/nivlet"_s); }
};

TEST_F(GeneralSettingsTest, ControlsWriteTheirSettings)
{
    GeneralSettings view(*model, loginItem());
    test::showForInput(view);

    auto* hotKey = test::child<QComboBox>(view, "hotKey");
    ASSERT_EQ(hotKey->count(), 5);
    EXPECT_EQ(hotKey->currentText(), u"Ctrl+Alt+C");
    hotKey->setFocus();
    // The keys depend on the order of the choices: controlCommandC comes just before the default
    // Ctrl+Alt+C, and none comes first. Reordering the list breaks these checks.
    QTest::keyClick(hotKey, Qt::Key_Up);
    EXPECT_EQ(prefs.hotKey(), HotKeyChoice::controlCommandC);
    QTest::keyClick(hotKey, Qt::Key_Home);
    EXPECT_EQ(prefs.hotKey(), HotKeyChoice::none);
    EXPECT_EQ(hotKey->currentText(), u"なし");

    auto* length = test::child<QComboBox>(view, "eventLength");
    EXPECT_EQ(length->currentText(), u"1時間");
    length->setFocus();
    // Each key press stores at once: Down goes from 60 to 90 minutes, and Home to the shortest
    // choice, 15.
    QTest::keyClick(length, Qt::Key_Down);
    EXPECT_EQ(prefs.defaultEventMinutes(), 90);
    QTest::keyClick(length, Qt::Key_Home);
    EXPECT_EQ(prefs.defaultEventMinutes(), 15);

    test::clickButton(test::child<QCheckBox>(view, "showInTaskbar"));
    // The taskbar box is stored as showInDock. It starts out on, as does the invitation box, so a
    // single click turns each off.
    EXPECT_FALSE(prefs.showInDock());
    test::clickButton(test::child<QCheckBox>(view, "sendInvites"));
    EXPECT_FALSE(prefs.sendInvitesByDefault());

    auto* height = test::child<QSlider>(view, "hourHeight");
    auto* heightValue = test::child<QLabel>(view, "hourHeightValue");
    EXPECT_EQ(heightValue->text(), u"48pt");
    height->setFocus();
    QTest::keyClick(height, Qt::Key_Right);
    // One arrow key moves the slider by 4, from 48 to 52; End and Home reach its limits, 96 and
    // 32. The label follows each stored value.
    EXPECT_EQ(prefs.hourHeight(), 52.0);
    EXPECT_EQ(heightValue->text(), u"52pt");
    QTest::keyClick(height, Qt::Key_End);
    EXPECT_EQ(prefs.hourHeight(), 96.0);
    QTest::keyClick(height, Qt::Key_Home);
    EXPECT_EQ(prefs.hourHeight(), 32.0);
}

TEST_F(GeneralSettingsTest, FollowsChangesMadeElsewhere)
{
    GeneralSettings view(*model, loginItem());
    test::showForInput(view);
    auto* warning = test::child<QWidget>(view, "hotKeyWarning");
    EXPECT_FALSE(warning->isVisibleTo(&view));
    // The warning follows the model, not the preferences, and must appear and go away while the
    // view is open.
    model->setHotKeyUnavailable(true);
    EXPECT_TRUE(warning->isVisibleTo(&view));
    EXPECT_TRUE(test::child<QLabel>(view, "hotKeyWarningText")->text().startsWith(u"このショートカットは他のアプリが"));
    model->setHotKeyUnavailable(false);
    EXPECT_FALSE(warning->isVisibleTo(&view));

    prefs.setHotKey(HotKeyChoice::optionCommandK);
    EXPECT_EQ(test::child<QComboBox>(view, "hotKey")->currentText(), u"Alt+Super+K");
    prefs.setHourHeight(64); // the zoom commands change it too
    EXPECT_EQ(test::child<QSlider>(view, "hourHeight")->value(), 64);
    EXPECT_EQ(test::child<QLabel>(view, "hourHeightValue")->text(), u"64pt");
    prefs.setShowInDock(false);
    EXPECT_FALSE(test::child<QCheckBox>(view, "showInTaskbar")->isChecked());
    prefs.setDefaultEventMinutes(30);
    EXPECT_EQ(test::child<QComboBox>(view, "eventLength")->currentText(), u"30分");
}

TEST_F(GeneralSettingsTest, StoredValuesOutsideTheChoicesAreShownNotRewritten)
{
    QTemporaryDir folder;
    // The values have to be in the store before it is moved into Preferences; after the move it is
    // reached only through seeded.defaults().
    UserDefaults store = UserDefaults::standard(folder.path());
    store.setString(u"hotKey"_s, u"controlOptionX"_s);
    store.setInteger(u"defaultEventMinutes"_s, 20);
    store.setDouble(u"hourHeight"_s, 50.5);
    Preferences seeded(std::move(store));
    const auto seededModel = test::demoModelOver(seeded, folder.path() + u"/data"_s);

    // The spies start after the seeding and before the view is built, so a control that wrote its
    // adjusted value back while being filled would be counted.
    QSignalSpy lengthChanged(&seeded, &Preferences::defaultEventMinutesChanged);
    QSignalSpy heightChanged(&seeded, &Preferences::hourHeightChanged);
    GeneralSettings view(*seededModel, loginItem());
    test::showForInput(view);

    // An unknown stored name is shown as the default shortcut, yet the stored text stays as it
    // was, as checked below.
    EXPECT_EQ(test::child<QComboBox>(view, "hotKey")->currentText(), u"Ctrl+Alt+C");
    auto* length = test::child<QComboBox>(view, "eventLength");
    EXPECT_EQ(length->currentText(), u"20分");
    // The five regular lengths plus the stored 20 minutes.
    EXPECT_EQ(length->count(), 6);
    // The slider stops only at steps of 4 from 32, so 50.5 lands on 52, the nearer of 48 and 52.
    // The label shows the stored value without its fraction, and the preference keeps 50.5.
    EXPECT_EQ(test::child<QSlider>(view, "hourHeight")->value(), 52);
    EXPECT_EQ(test::child<QLabel>(view, "hourHeightValue")->text(), u"50pt");
    EXPECT_EQ(lengthChanged.count(), 0);
    EXPECT_EQ(heightChanged.count(), 0);
    EXPECT_EQ(seeded.hourHeight(), 50.5);
    EXPECT_EQ(seeded.defaults().stringValue(u"hotKey"_s), u"controlOptionX"_s);
    EXPECT_EQ(seeded.defaults().doubleValue(u"hourHeight"_s), 50.5);

    // Picking a length replaces the odd one, which then leaves the list.
    length->setFocus();
    // The 20 is listed in order, just before 30, so a single Down reaches 30.
    QTest::keyClick(length, Qt::Key_Down);
    EXPECT_EQ(seeded.defaultEventMinutes(), 30);
    EXPECT_EQ(length->count(), 5);
}

TEST_F(GeneralSettingsTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    {
        // The block destroys this view before the next one is built, so the second can learn the
        // state only from the entry on disk.
        GeneralSettings view(*model, loginItem());
        test::showForInput(view);
        auto* login = test::child<QCheckBox>(view, "launchAtLogin");
        EXPECT_FALSE(login->isChecked());
        test::clickButton(login);
        EXPECT_TRUE(login->isChecked());
        EXPECT_TRUE(QFile::exists(entryPath()));
        EXPECT_FALSE(test::child<QLabel>(view, "loginError")->isVisibleTo(&view));
    }
    {
        // A new tab reads the entry's state.
        GeneralSettings view(*model, loginItem());
        test::showForInput(view);
        auto* login = test::child<QCheckBox>(view, "launchAtLogin");
        EXPECT_TRUE(login->isChecked());
        test::clickButton(login);
        // Switching off deletes the entry; it is not kept and marked as disabled.
        EXPECT_FALSE(QFile::exists(entryPath()));
        EXPECT_FALSE(login->isChecked());
    }
}

TEST_F(GeneralSettingsTest, RefusedLoginRequestShowsTheErrorAndTheRealState)
{
    // A plain file where the folder should be makes it impossible to create the entry below it, so
    // the request fails on its own without a fake LoginItem.
    QFile blocker(dir.path() + u"/autostart"_s); // the autostart folder is a file
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GeneralSettings view(*model, loginItem());
    test::showForInput(view);
    auto* login = test::child<QCheckBox>(view, "launchAtLogin");
    auto* error = test::child<QLabel>(view, "loginError");

    test::clickButton(login);
    // The click itself ticks the box, so the view has to untick it again once the request has
    // failed.
    EXPECT_FALSE(login->isChecked());
    EXPECT_TRUE(error->isVisibleTo(&view));
    ASSERT_TRUE(view.loginError().has_value());
    EXPECT_EQ(error->text(), *view.loginError());
    // The message must name the path that stood in the way.
    EXPECT_TRUE(error->text().contains(dir.path() + u"/autostart"_s));

    // A later request that succeeds leaves the last error in place.
    QFile::remove(dir.path() + u"/autostart"_s);
    // With the blocking file gone, the same view can write the entry on a second try.
    test::clickButton(login);
    EXPECT_TRUE(login->isChecked());
    EXPECT_TRUE(error->isVisibleTo(&view));
}

} // namespace
} // namespace nivlet
