#pragma once

#include "app/state/AppModel.h"
#include "tests/app/state/AppModelTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <memory>

namespace nivlet::test {

// The demo state, started and with its week loaded, for the shell's views.
class ShellTest : public AppModelTest {
protected:
    std::unique_ptr<AppModel> startedDemo(std::optional<Instant> fixedNow = std::nullopt)
    {
        auto model = demoModel(fixedNow);
        await(model->start());
        waitForLoad(*model);
        return model;
    }

    // Lets the views rebuild after a change (they rebuild once, after the event that changed the state).
    // New rows are shown on the turn after they are added.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The texts of the labels a view shows.
    static QList<QString> labels(QWidget& view)
    {
        QList<QString> out;
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (label->isVisibleTo(&view)) {
                out.append(label->text());
            }
        }
        return out;
    }

    template <typename T = QWidget> static T* child(QWidget& view, const QString& name)
    {
        return view.findChild<T*>(name);
    }
};

} // namespace nivlet::test
