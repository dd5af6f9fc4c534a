#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

class QNetworkAccessManager;

namespace nivlet {

class AppModel;

// The update check: reads a small JSON feed whose address the build names ({"version": "1.2.0"}; other members are
// ignored, and nothing the feed names is opened) and tells the user through a toast whether a version newer than
// this one exists. The feed is outside input: an answer that is no such feed, too large or late, is reported as a
// failed check and nothing else. Only made when the build names a feed.
class UpdateController : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultTimeLimit = std::chrono::seconds(15);
    // A feed is a few dozen bytes; an answer past this is no feed.
    static constexpr qint64 largestFeed = qint64(64) * 1024;

    // The feed URL given to the build (CMake's NIVLET_UPDATE_FEED_URL); empty when none was.
    static QString buildFeedURL();

    UpdateController(QUrl feed, AppModel* model, QObject* parent = nullptr);

    // How long the feed may go without answering before the check fails; tests shorten it.
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // The toast for a feed's answer, given this program's version.
    static QString verdict(const QByteArray& feedBody, const QString& currentVersion);

public Q_SLOTS:
    void checkForUpdates();

private:
    QCoro::Task<> runCheck();

    QUrl m_feed;
    QPointer<AppModel> m_model;
    QNetworkAccessManager* m_network;
    std::chrono::milliseconds m_timeLimit = defaultTimeLimit;
};

} // namespace nivlet
