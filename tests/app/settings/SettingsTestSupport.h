#pragma once

#include "app/state/AppModel.h"
#include "app/state/Preferences.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace nivlet::test {

// Shows a settings view as a window of its own, so that focus, keys and clicks reach it.
template <typename View> void showForInput(View& view)
{
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
}

// Clicks a check box or button on its indicator or text, where a press toggles it.
inline void clickButton(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

template <typename T> T* child(const QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// A demo model over a settings store that the test seeds first.
inline std::unique_ptr<AppModel> demoModelOver(Preferences& prefs, const QString& dataFolder)
{
    AppModelParts parts;
    parts.clock = std::make_shared<ManualClock>(demoNow());
    parts.dataFolder = dataFolder;
    return std::make_unique<AppModel>(&prefs, std::nullopt, true, QTimeZone("Asia/Tokyo"), std::move(parts));
}

} // namespace nivlet::test
