#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

class QNetworkAccessManager;

namespace nivlet {

class AppModel;

// The update check: reads a small JSON feed ({"version": "1.2.0", "url": "https://…"}) and tells the user through
// a toast whether a newer version than this one exists. Only made when the build names a feed.
class UpdateController : public QObject {
    Q_OBJECT

public:
    // The feed URL given to the build; empty when none was.
    static QString buildFeedURL();

    UpdateController(QUrl feed, AppModel* model, QObject* parent = nullptr);

    // The toast for a feed's answer, given this program's version.
    static QString verdict(const QByteArray& feedBody, const QString& currentVersion);

public Q_SLOTS:
    void checkForUpdates();

private:
    QCoro::Task<> runCheck();

    QUrl m_feed;
    QPointer<AppModel> m_model;
    QNetworkAccessManager* m_network;
};

} // namespace nivlet
