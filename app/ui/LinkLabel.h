#pragma once

#include "app/ui/CustomAccessible.h"

#include <QLabel>
#include <QUrl>

namespace nivlet {

// A link on a line of its own: its text, underlined, which a click or the keys (Tab, then Return) follow through
// `linkActivated`. Assistive technology finds a link named by its text, whose press follows it too.
class LinkLabel : public QLabel, public CustomAccessible {
    Q_OBJECT

public:
    LinkLabel(const QString& text, const QUrl& url, QWidget* parent = nullptr);

    QAccessible::Role accessibleRole() const override { return QAccessible::Link; }
    std::function<void()> accessiblePress() override;

private:
    QUrl m_url;
};

} // namespace nivlet
