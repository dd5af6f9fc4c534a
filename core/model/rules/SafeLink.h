#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Links from event data (the event's page, its video call) that may be opened in the browser.
// Callers open the returned URL, never the original text, so the host that was checked is the host that opens.
namespace nivlet::SafeLink {

// The domains whose hosts and subdomains may be opened: the provider's own and its user-content domain.
const QList<QString>& allowedDomains();

// The link parsed from the text (white space and line breaks around it removed) when it is https with a host
// that is one of the allowed domains or below one; with allowAnyHTTPS, any https link with a host.
std::optional<QUrl> url(const std::optional<QString>& text, bool allowAnyHTTPS);

} // namespace nivlet::SafeLink
