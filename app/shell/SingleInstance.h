#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QLocalSocket;
class QSocketNotifier;

namespace nivlet {

// Keeps one interactive copy of the program per user and kind of run. The first copy listens on a local socket in
// the user's private runtime folder; a later one asks it to show its main window and then ends. A copy that
// crashed leaves its socket behind, but nothing answers there, so the next start takes the place over; so does a
// start that meets a copy on its way out, which stops listening as soon as it starts to quit. The running copy
// accepts only its own user, and only the one request to show its window: nothing that carries data.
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
    // Answers no later start any more: each finds the place free and takes it over. The running copy does this
    // when the application is about to quit; its socket goes too, unless another copy's has taken its place.
    void stopListening();

Q_SIGNALS:
    // A later start asked this copy to show its main window.
    void showRequested();

private:
    bool listen(const QString& path);
    void acceptConnections();
    void readRequest(QLocalSocket* client);

    QString m_name;
    QString m_runtimeFolder;
    int m_listener = -1;
    QSocketNotifier* m_notifier = nullptr;
    // The socket file this copy made, told from one that replaced it by its device and inode.
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

} // namespace nivlet
