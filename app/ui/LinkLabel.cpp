/*
 * Shows a single HTML link and sends a press from assistive technology out through the same signal
 * as a click or a key.
 */
#include "app/ui/LinkLabel.h"

namespace nivlet {

// Both places are filled by one arg() call: an encoded URL may hold a sequence such as %2F, whose
// %2 a second call would replace.
LinkLabel::LinkLabel(const QString& text, const QUrl& url, QWidget* parent)
    : QLabel(
          QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded), text.toHtmlEscaped()), parent)
    , m_url(url)
{
    setAccessibleName(text);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
}

std::function<void()> LinkLabel::accessiblePress()
{
    return [this] { Q_EMIT linkActivated(m_url.toString(QUrl::FullyEncoded)); };
}

} // namespace nivlet
