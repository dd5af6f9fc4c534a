#pragma once

#include "app/state/AppModel.h"
#include "tests/app/state/AppModelTestSupport.h"
#include "tests/app/state/GatedCalendarService.h"

#include <QApplication>
#include <QList>
#include <QMenu>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace nivlet::test {

// Types the text into the widget as key presses carrying each character; unlike QTest::keyClicks, also for
// characters beyond ASCII (as an input method hands them over).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The menu open on the screen, if any.
inline QMenu* openMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Presses Down in the open menu until its active item is titled `title`; false when it has no such item.
inline bool downToMenuItem(const QString& title)
{
    for (int i = 0; i < 20 && openMenu(); ++i) {
        QTest::keyClick(openMenu(), Qt::Key_Down);
        if (openMenu() && openMenu()->activeAction() && openMenu()->activeAction()->text() == title) {
            return true;
        }
    }
    return false;
}

// The demo week loaded in Tokyo on its fixed Wednesday, with the links the views open caught instead of opened.
class EventViewTest : public AppModelTest {
protected:
    QList<QUrl> opened;
    GatedCalendarService* service = nullptr; // the demo service, whose requests a test can wait for
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        AppModelParts parts;
        auto gated = gatedDemoService();
        service = gated.get();
        parts.service = std::move(gated);
        parts.clock = clock;
        parts.dataFolder = dataFolder();
        parts.openURL = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        model = std::make_unique<AppModel>(&prefs, demoNow(), true, QTimeZone("Asia/Tokyo"), std::move(parts));
        await(model->start());
        waitForLoad(*model);
    }

    static const QString& me() { return DemoCalendarService::me; }

    CalEvent demoEvent(const QString& id, const QString& calendarId = DemoCalendarService::me) const
    {
        for (const auto& event : model->eventsByCalendar().value(calendarId)) {
            if (event.id == id) {
                return event;
            }
        }
        ADD_FAILURE() << "no demo event " << id.toStdString();
        return {};
    }

    std::optional<CalEvent> shown(const QString& id, const QString& calendarId = DemoCalendarService::me) const
    {
        for (const auto& event : model->eventsByCalendar().value(calendarId)) {
            if (event.id == id) {
                return event;
            }
        }
        return std::nullopt;
    }

    // A block of a colleague's time taken from free/busy data.
    CalEvent busyBlock() const
    {
        CalEvent block = demoEvent(QStringLiteral("t2"), QStringLiteral("hina.takahashi@example.com"));
        block.isBusyBlock = true;
        block.summary.clear();
        block.attendees.clear();
        return block;
    }

    // The user's own weekly meeting, one occurrence of its series.
    CalEvent occurrence() const
    {
        CalEvent event = demoEvent(QStringLiteral("m3"));
        event.recurringEventId = QStringLiteral("m3-series");
        return event;
    }

    static Attendee person(const char* email, const char* status, bool organizer = false, bool isSelf = false)
    {
        Attendee attendee;
        attendee.email = QString::fromLatin1(email);
        attendee.responseStatus = QString::fromLatin1(status);
        attendee.organizer = organizer;
        attendee.isSelf = isSelf;
        return attendee;
    }
};

} // namespace nivlet::test
