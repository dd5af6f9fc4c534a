#include "app/ui/CalendarDisplayName.h"

#include "tests/app/state/AppModelTestSupport.h"

#include <gtest/gtest.h>

namespace nivlet {
namespace {

using CalendarDisplayName = test::AppModelTest;

TEST_F(CalendarDisplayName, TitleOrTheAddressBeforeTheAt)
{
    const std::unique_ptr<AppModel> model = demoModel();
    test::await(model->start());
    // An id the calendar list does not hold gets a record titled by the id itself.
    EXPECT_EQ(calendarDisplayName(*model, QStringLiteral("someone@example.com")), u"someone");
    EXPECT_EQ(calendarDisplayName(*model, QStringLiteral("no-at-sign")), u"no-at-sign");
    const QString primary = model->primaryCalendarId();
    ASSERT_FALSE(primary.isEmpty());
    EXPECT_EQ(calendarDisplayName(*model, primary),
        model->calendarInfo(primary).summary == primary ? primary.left(primary.indexOf(u'@'))
                                                        : model->calendarInfo(primary).summary);
}

} // namespace
} // namespace nivlet
