/*
 * Fetches the feed once for each check and turns the outcome into one toast. checkForUpdates
 * starts a coroutine that sends the request, hands the body of a 200 answer to verdict and shows
 * the resulting text through the model. verdict compares the offered version with the running one.
 * A NetworkError, any other status and an unusable body all end in the same message.
 */
#include "app/shell/UpdateController.h"

#include "app/settings/AccountSettings.h"
#include "app/state/AppModel.h"
#include "core/model/base/Localized.h"
#include "core/service/HTTPExchange.h"
#include "core/service/NetworkError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QVersionNumber>

#ifndef NIVLET_UPDATE_FEED_URL
#define NIVLET_UPDATE_FEED_URL ""
#endif

namespace nivlet {

namespace {

QString unreadable()
{
    return localized("アップデートを確認できませんでした");
}

// The version the feed offers: its whole "version" text, digits and dots alone; none for anything else.
QVersionNumber offeredVersion(const QByteArray& feedBody)
{
    const QJsonDocument document = QJsonDocument::fromJson(feedBody);
    const QString text = document.object().value(QStringLiteral("version")).toString();
    qsizetype end = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &end);
    // fromString stops at the first character it cannot read and leaves that index in end:
    // "1.2.0-beta" gives 5 against a size of 10 and is refused.
    return document.isObject() && end == text.size() ? version : QVersionNumber();
}

} // namespace

QString UpdateController::buildFeedURL()
{
    return QString::fromUtf8(NIVLET_UPDATE_FEED_URL);
}

UpdateController::UpdateController(QUrl feed, AppModel* model, QObject* parent)
    : QObject(parent)
    , m_feed(std::move(feed))
    , m_model(model)
    , m_network(new QNetworkAccessManager(this))
{
}

QString UpdateController::verdict(const QByteArray& feedBody, const QString& currentVersion)
{
    const QVersionNumber latest = offeredVersion(feedBody);
    if (latest.isNull()) {
        return unreadable();
    }
    // 1.2 and 1.2.0 are one version.
    if (latest.normalized() > QVersionNumber::fromString(currentVersion).normalized()) {
        // The version is shown with its trailing zeros: 1.3.0 is compared as 1.3 but still reads
        // 1.3.0 here.
        return localized("新しいバージョン %1 があります").arg(latest.toString());
    }
    return localized("最新のバージョンです");
}

void UpdateController::checkForUpdates()
{
    // The returned task is dropped, not awaited: a QCoro coroutine starts at once and runs on
    // after its Task object is gone.
    runCheck();
}

QCoro::Task<> UpdateController::runCheck()
{
    // The controller may be destroyed while the request is awaited, so a guarded pointer is taken
    // before the suspension and tested before a member is touched again.
    QPointer<UpdateController> self(this);
    QNetworkRequest request(m_feed);
    request.setTransferTimeout(static_cast<int>(m_timeLimit.count()));
    QString toast;
    try {
        // Sent once, following no redirect, and ended past the largest feed.
        const HTTPExchange::Answer answer
            = co_await HTTPExchange::send(m_network, request, QByteArrayLiteral("GET"), {}, largestFeed);
        toast = answer.status == 200 ? verdict(answer.body, AccountSettings::version()) : unreadable();
    } catch (const NetworkError&) {
        toast = unreadable();
    }
    if (self && self->m_model) {
        self->m_model->showToast(toast);
    }
}

} // namespace nivlet
