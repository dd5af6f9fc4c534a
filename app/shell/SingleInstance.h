#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace nivlet {

// Keeps one interactive copy of the program per user and kind of run. The first copy listens on a local socket in
// the user's private runtime folder; a later one asks it to show its main window and then ends. A copy that
// crashed leaves its socket behind, but nothing answers there, so the next start takes the place over. The running
// copy accepts only its own user, and only the one request to show its window: nothing that carries data.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        running, // this copy is the one: it listens for later starts
        shown, // another copy runs and has been asked to show its main window: this one ends
        unanswered, // another copy holds the place but did not answer
        unguarded, // no private folder for the socket: this copy runs without the guard
    };

    // `name` is the kind of run, a plain file name. The folder defaults to the user's runtime folder
    // ($XDG_RUNTIME_DIR), which must be the user's own and closed to everyone else.
    explicit SingleInstance(QString name, QString runtimeFolder = defaultRuntimeFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultRuntimeFolder();
    // Where the copy of this kind listens.
    static QString socketPath(const QString& runtimeFolder, const QString& name);

    // Becomes the running copy, or asks the running one to show its main window. Call once.
    Claim claim();

Q_SIGNALS:
    // A later start asked this copy to show its main window.
    void showRequested();

private:
    void acceptConnections();
    void readRequest(QLocalSocket* client);

    QString m_name;
    QString m_runtimeFolder;
    QLocalServer* m_server = nullptr;
};

} // namespace nivlet
