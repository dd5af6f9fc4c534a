#pragma once

#include <QObject>

namespace nivlet {

// The process-wide notice "NivletOpenMainWindow": posted when the main window must be shown and no other way is
// at hand; a root view that hears it opens the main window. It carries nothing.
class OpenMainWindowNotice : public QObject {
    Q_OBJECT

public:
    static OpenMainWindowNotice& center();
    static void post() { Q_EMIT center().posted(); }

Q_SIGNALS:
    void posted();

private:
    OpenMainWindowNotice() = default;
};

} // namespace nivlet
