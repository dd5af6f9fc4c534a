// Why a colleague's calendar shows nothing, beside the calendar in the sidebar, when free/busy cannot stand in for
// the events the user may not read.
#include "app/sidebar/SidebarView.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace nivlet::test;
using namespace Qt::Literals::StringLiterals;

class SidebarCalendarErrors : public GoogleAppModelTest {
protected:
    std::unique_ptr<AppModel> model;
    std::unique_ptr<SidebarView> view;

    void SetUp() override
    {
        // Colleagues outside the calendar list whose events and busy times are both hidden from the user.
        for (const QString& id : { carol, u"dave@example.com"_s }) {
            server.addCalendar({ id, id, u"none"_s, {}, false, false });
        }
        model = startedModel();
        view = std::make_unique<SidebarView>(*model);
        view->resize(SidebarView::idealWidth, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        view.reset();
        waitForWorkToEnd(*model);
    }

    // Types the address into the field under "メンバー" and presses Return; the week reloads with that person.
    void addPerson(const QString& address)
    {
        auto* field = view->findChild<QLineEdit*>(u"addPerson"_s);
        ASSERT_TRUE(field);
        QTest::keyClicks(field, address);
        QTest::keyClick(field, Qt::Key_Return);
        waitForLoad(*model);
        QCoreApplication::processEvents(); // the rows follow the state on the next turn
    }

    // What the calendar's row says of its failure: the warning's accessible name and its tooltip.
    struct Warning {
        QString name;
        QString tooltip;
    };
    Warning warningOf(const QString& id) const
    {
        QWidget* row = view->findChild<QWidget*>(u"calendar:"_s + id);
        if (!row) {
            return {};
        }
        Warning warning;
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(row);
        for (int i = 0; i < shown->childCount(); ++i) {
            QAccessibleInterface* part = shown->child(i);
            if (part->role() == QAccessible::Graphic) {
                warning.name = part->text(QAccessible::Name);
                const QPoint at = row->mapFromGlobal(part->rect().center());
                QHelpEvent hover(QEvent::ToolTip, at, row->mapToGlobal(at));
                QApplication::sendEvent(row, &hover);
                warning.tooltip = QToolTip::text();
                QToolTip::hideText();
            }
        }
        return warning;
    }
};

TEST_F(SidebarCalendarErrors, FreeBusyThatCannotAnswerIsToldBesideEachCalendar)
{
    // Free/busy answers for the calendar that it has no busy times of it.
    addPerson(carol);
    const QString noAccess = u"予定を見る権限がありません"_s;
    EXPECT_EQ(model->calendarErrors().value(carol), noAccess);
    EXPECT_EQ(warningOf(carol).name, u"読み込めません: "_s + noAccess);
    EXPECT_EQ(warningOf(carol).tooltip, noAccess);

    // The whole free/busy request fails (its sign-in cannot be renewed): every calendar it was for gets its text.
    server.enqueue(FakeCalendarServer::Answer::unauthorized(), u"/freeBusy"_s, "POST");
    provider.setTokenAnswer(std::pair(
        503, QByteArray(R"({"error": "temporarily_unavailable", "error_description": "Service Unavailable"})")));
    addPerson(u"dave@example.com"_s);
    provider.setTokenAnswer(std::nullopt);
    const QString failed = u"Google: Service Unavailable"_s;
    for (const QString& id : { carol, u"dave@example.com"_s }) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(model->calendarErrors().value(id), failed);
        EXPECT_EQ(warningOf(id).name, u"読み込めません: "_s + failed);
        EXPECT_EQ(warningOf(id).tooltip, failed);
    }
    EXPECT_EQ(model->phase(), AppModel::Phase::ready);
    EXPECT_TRUE(warningOf(me).name.isEmpty());
}

} // namespace
} // namespace nivlet
