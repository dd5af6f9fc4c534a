#pragma once

#include <QObject>
#include <QUrl>

namespace nivlet {

// Opens addresses in the user's browser. The toolkit's own way starts the desktop's opener (xdg-open) detached and
// counts that as success, while on a desktop without a browser the opener ends at once with an error and nothing is
// shown. So the opener is run here and watched; where there is none, the toolkit's way is taken.
class DesktopBrowser : public QObject {
    Q_OBJECT

public:
    explicit DesktopBrowser(QObject* parent = nullptr);
    ~DesktopBrowser() override;

    // False when nothing could even be started; an opener that ends without success later sends `failed`.
    bool open(const QUrl& url);

Q_SIGNALS:
    void failed(const QUrl& url);
};

} // namespace nivlet
