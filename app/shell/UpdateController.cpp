#include "app/shell/UpdateController.h"

#include "app/state/AppModel.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVersionNumber>

#include <QCoroNetworkReply>

#include <memory>

#ifndef NIVLET_UPDATE_FEED_URL
#define NIVLET_UPDATE_FEED_URL ""
#endif

namespace nivlet {

namespace {

constexpr int feedTimeoutMilliseconds = 15000;
constexpr qint64 largestFeed = qint64(64) * 1024;

QString unreadable()
{
    return QStringLiteral("アップデートを確認できませんでした");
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
    const QJsonDocument document = QJsonDocument::fromJson(feedBody);
    const QString offered = document.object().value(QStringLiteral("version")).toString();
    const QVersionNumber latest = QVersionNumber::fromString(offered);
    if (!document.isObject() || latest.isNull()) {
        return unreadable();
    }
    if (latest > QVersionNumber::fromString(currentVersion)) {
        return QStringLiteral("新しいバージョン %1 があります").arg(latest.toString());
    }
    return QStringLiteral("最新のバージョンです");
}

void UpdateController::checkForUpdates()
{
    runCheck();
}

QCoro::Task<> UpdateController::runCheck()
{
    QPointer<UpdateController> self(this);
    QNetworkRequest request(m_feed);
    request.setTransferTimeout(feedTimeoutMilliseconds);
    std::unique_ptr<QNetworkReply> reply(m_network->get(request));
    co_await reply.get();
    if (!self || !self->m_model) {
        co_return;
    }
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QByteArray body = failed ? QByteArray() : reply->read(largestFeed);
    self->m_model->showToast(failed ? unreadable() : verdict(body, QCoreApplication::applicationVersion()));
}

} // namespace nivlet
