#include "app/settings/SettingsView.h"

#include "tests/app/settings/SettingsTestSupport.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;

using SettingsViewTest = test::AppModelTest;

TEST_F(SettingsViewTest, OpensOnTheTabItIsGiven)
{
    const auto model = demoModel();
    const LoginItem login(dir.path() + u"/autostart/nivlet.desktop"_s, u"nivlet"_s);
    SettingsView general(*model, u"general"_s, login);
    QList<QString> labels;
    for (int index = 0; index < general.tabs()->count(); ++index) {
        labels.append(general.tabs()->tabText(index));
        EXPECT_FALSE(general.tabs()->tabIcon(index).isNull()) << index;
    }
    EXPECT_EQ(labels, (QList<QString> { u"一般"_s, u"空き時間"_s, u"会議室"_s, u"アカウント"_s }));
    EXPECT_EQ(general.width(), 520);

    SettingsView rooms(*model, u"rooms"_s, login);
    EXPECT_EQ(rooms.tab(), u"rooms");
    EXPECT_EQ(rooms.tabs()->currentWidget()->objectName(), u"rooms");
    EXPECT_EQ(rooms.windowTitle(), u"会議室");

    SettingsView unknown(*model, u"advanced"_s, login);
    EXPECT_EQ(unknown.tab(), u"general");
    EXPECT_FALSE(unknown.setTab(u"advanced"_s));
    EXPECT_TRUE(unknown.setTab(u"account"_s));
    EXPECT_EQ(unknown.tabs()->currentWidget()->objectName(), u"account");
}

} // namespace
} // namespace nivlet
