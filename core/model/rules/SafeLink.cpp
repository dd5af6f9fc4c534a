#include "core/model/rules/SafeLink.h"

#include "core/model/base/UnicodeText.h"

namespace nivlet::SafeLink {

namespace {

bool isAllowedHost(const QString& host)
{
    for (const auto& domain : allowedDomains()) {
        // The dot keeps a longer name that merely ends in the domain's letters out.
        if (host == domain || host.endsWith(u'.' + domain)) {
            return true;
        }
    }
    return false;
}

} // namespace

const QList<QString>& allowedDomains()
{
    static const QList<QString> domains { QStringLiteral("google.com"), QStringLiteral("googleusercontent.com") };
    return domains;
}

std::optional<QUrl> url(const std::optional<QString>& text, bool allowAnyHTTPS)
{
    if (!text) {
        return std::nullopt;
    }
    QUrl link(UnicodeText::trimmedWhiteSpaceAndNewlines(*text).toString(), QUrl::StrictMode);
    if (!link.isValid() || link.scheme().toLower() != QLatin1String("https")) {
        return std::nullopt;
    }
    // The ASCII form that goes on the wire: a label in another script stays "xn--…" and matches no domain.
    const QString host = link.host(QUrl::EncodeUnicode).toLower();
    if (host.isEmpty()) {
        return std::nullopt;
    }
    if (!allowAnyHTTPS && !isAllowedHost(host)) {
        return std::nullopt;
    }
    return link;
}

} // namespace nivlet::SafeLink
