#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace nivlet {

class AppModel;

// The signed-in account, signing out, going back to the OAuth client's setup, the program's version and the
// privacy policy. It changes nothing itself: it calls the state, and the rows follow the state.
class AccountSettings : public QWidget {
    Q_OBJECT

public:
    using OpenURL = std::function<void(const QUrl&)>;

    // `openURL` opens a link (the default browser when empty).
    explicit AccountSettings(AppModel& model, OpenURL openURL = {}, QWidget* parent = nullptr);

    // The maker's host is a placeholder until the program has a web site of its own.
    static QUrl privacyPolicyURL();
    // The program's version as the build gives it.
    static QString version();

private:
    void showState();

    AppModel& m_model;
    OpenURL m_openURL;
    QLabel* m_email;
    QWidget* m_signOutRow;
    QWidget* m_setupRow;
};

} // namespace nivlet
