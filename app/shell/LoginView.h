#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace nivlet {

class AppModel;
class BusyIndicator;

// What the main window shows without a usable account connection: in phase needsSetup a form for the user's own
// OAuth client (id and secret), otherwise one large button that signs in through the browser. It does no account
// work itself; the state changes the phase and reports failures as toasts.
class LoginView : public QWidget {
    Q_OBJECT

public:
    using OpenURL = std::function<void(const QUrl&)>;

    static QUrl credentialsPage() { return QUrl(QStringLiteral("https://console.cloud.google.com/apis/credentials")); }
    // Both texts hold something besides spaces and tabs at their ends (line breaks count as content here).
    static bool canSave(const QString& clientId, const QString& clientSecret);

    explicit LoginView(AppModel* model, OpenURL openURL = {}, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }

    // The controls, for tests and for the demo's scripted steps.
    QLineEdit* clientIdField() const { return m_clientId; }
    QLineEdit* clientSecretField() const { return m_clientSecret; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* signInButton() const { return m_signIn; }
    QPushButton* changeConnectionButton() const { return m_changeConnection; }
    QLabel* howToLink() const { return m_howTo; }

    void startSignIn();
    void saveClientConfig();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();
    void setBusy(bool busy);
    QCoro::Task<> runSignIn();
    QCoro::Task<> runSave(QString clientId, QString clientSecret);

    QPointer<AppModel> m_model;
    OpenURL m_openURL;
    bool m_busy = false;
    QWidget* m_form = nullptr;
    QWidget* m_signInGroup = nullptr;
    QLineEdit* m_clientId = nullptr;
    QLineEdit* m_clientSecret = nullptr;
    QPushButton* m_save = nullptr;
    QLabel* m_howTo = nullptr;
    QPushButton* m_signIn = nullptr;
    BusyIndicator* m_signInSpinner = nullptr;
    QLabel* m_signInLabel = nullptr;
    QPushButton* m_changeConnection = nullptr;
};

} // namespace nivlet
