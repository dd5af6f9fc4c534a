// Renders the popover and the editor for demo events to PNGs in $NIVLET_VIEW_PNG_DIR, light and dark, to be looked
// at; skipped when the variable is unset.
#include "app/event/ColorPickerRow.h"
#include "app/event/EventEditor.h"
#include "app/event/EventPopover.h"
#include "app/ui/Appearance.h"
#include "tests/app/event/EventViewTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using namespace Qt::StringLiterals;
using EventViewRender = test::EventViewTest;

// For each appearance the test saves ten pictures: four popovers, the new event's editor, its
// palette opened by mouse, two palettes driven by keys, the focused colour row, and the editor of
// a saved occurrence. Only the saving is checked, never what the pictures show.
TEST_F(EventViewRender, PopoverAndEditorToPNG)
{
    const QString folder = qEnvironmentVariable("NIVLET_VIEW_PNG_DIR");
    // True for a variable set to nothing as well as for an unset one. The skip returns from the
    // test body, so no widget is made.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "NIVLET_VIEW_PNG_DIR is not set";
    }
    // Saving a picture does not create folders, so each save below would fail in a folder that is
    // not there yet.
    QDir().mkpath(folder);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(app);
    useInterfaceFont(*app);
    CalEvent meeting = demoEvent(u"m5"_s);
    meeting.location = u"本社 3F 会議室"_s;
    meeting.hangoutLink = u"https://meet.google.com/abc-defg-hij"_s;
    meeting.htmlLink = u"https://www.google.com/calendar/event?eid=m5"_s;
    meeting.description = u"議題<br>1. 進捗の共有<br>2. 来週の予定 &amp; 担当"_s;
    // Copied once the fields above are filled in, so the two popovers differ in the user's own
    // answer alone.
    CalEvent answered = meeting; // the chosen answer's look beside the two others
    for (Attendee& attendee : answered.attendees) {
        if (attendee.isSelf) {
            attendee.responseStatus = u"accepted"_s;
        }
    }
    for (const auto& [name, appearance] :
        { std::pair { "light", Appearance::light }, std::pair { "dark", Appearance::dark } }) {
        // Set before the turn's widgets are built, so each of them starts out in the look its file
        // is named after.
        useAppearance(*app, appearance);
        // The label and the appearance make the file name, as in popover-invitation-light.png.
        for (const auto& [label, event] : { std::pair { "invitation", meeting }, std::pair { "answered", answered },
                 std::pair { "busy", busyBlock() }, std::pair { "allday", demoEvent(u"m13"_s) } }) {
            model->setSelectedEventKey(event.key());
            auto* popover = EventPopover::present(*model, event, QRect(100, 100, 100, 40), nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
            EXPECT_TRUE(
                popover->grab().save(folder + u"/popover-%1-%2.png"_s.arg(QLatin1String(label), QLatin1String(name))));
            popover->close();
        }
        EventDraft draft = model->makeDraft(
            test::instantAt("2026-12-15T10:00:00+09:00"), test::instantAt("2026-12-15T11:00:00+09:00"), false);
        draft.summary = u"デザインレビュー"_s;
        draft.guests = { u"misaki.sato@example.com"_s, u"client@example.org"_s, u"kenta.suzuki@example.com"_s };
        draft.colorId = u"9"_s;
        EventEditor editor(*model, draft);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        // Only an EXPECT: should the rooms take longer than five seconds, the test fails but the
        // picture is still taken.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 5000));
        QCoreApplication::processEvents(); // the layout the loaded rooms asked for
        EXPECT_TRUE(editor.grab().save(folder + u"/editor-%1.png"_s.arg(QLatin1String(name))));
        QTest::mouseClick(editor.colorRow(), Qt::LeftButton);
        ASSERT_TRUE(editor.colorRow()->palettePopup());
        EXPECT_TRUE(
            editor.colorRow()->palettePopup()->grab().save(folder + u"/palette-%1.png"_s.arg(QLatin1String(name))));
        editor.colorRow()->palettePopup()->close();
        // The pointer may turn null only some time after the close. Without this wait the check
        // after the Space key could be met by the old palette.
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.colorRow()->palettePopup() == nullptr; }));
        // From the keys: the chosen colour's swatch has the focus, then the next row's. (The offscreen platform
        // takes the activation with the popup it closed.)
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        editor.colorRow()->setFocus(Qt::TabFocusReason);
        // Keys go to the window, not to a named widget, so Qt passes them to the open popup once
        // there is one, as with real typing.
        QTest::keyClick(editor.windowHandle(), Qt::Key_Space);
        ASSERT_TRUE(editor.colorRow()->palettePopup());
        QTest::keyClick(editor.windowHandle(), Qt::Key_Down);
        EXPECT_TRUE(editor.colorRow()->palettePopup()->grab().save(
            folder + u"/palette-focused-%1.png"_s.arg(QLatin1String(name))));
        QTest::keyClick(editor.windowHandle(), Qt::Key_Tab);
        EXPECT_TRUE(editor.colorRow()->palettePopup()->grab().save(
            folder + u"/palette-focused-link-%1.png"_s.arg(QLatin1String(name))));
        QTest::keyClick(editor.windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.colorRow()->palettePopup() == nullptr; }));
        // The test does not set the focus again: closing the palette has to hand it back to the
        // row.
        EXPECT_TRUE(editor.colorRow()->hasFocus());
        EXPECT_TRUE(editor.colorRow()->grab().save(folder + u"/colour-focused-%1.png"_s.arg(QLatin1String(name))));
        model->openEvent(occurrence());
        // The editor takes the draft that openEvent left in the model, which is dereferenced here
        // and so must be set.
        EventEditor existing(*model, *model->draft());
        existing.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&existing));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->roomsLoading(); }, 5000));
        QCoreApplication::processEvents(); // the layout the loaded rooms asked for
        EXPECT_TRUE(existing.grab().save(folder + u"/editor-existing-%1.png"_s.arg(QLatin1String(name))));
        // The next appearance starts without the draft of this one.
        model->setDraft(std::nullopt);
    }
    // The application object outlives this test, so the look is put back for whatever runs after
    // it.
    useAppearance(*app, Appearance::system);
}

} // namespace
} // namespace nivlet
