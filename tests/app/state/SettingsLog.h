// Collects the log messages of the settings store in tests.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace nivlet::test {

// Collects the settings store's log messages for as long as it lives.
class SettingsLog {
public:
    SettingsLog()
        : m_previous(qInstallMessageHandler(&collect))
    {
        messages().clear();
    }
    SettingsLog(const SettingsLog&) = delete;
    SettingsLog& operator=(const SettingsLog&) = delete;
    ~SettingsLog() { qInstallMessageHandler(m_previous); }

    // How many messages hold the text.
    qsizetype count(const QString& text) const
    {
        return std::count_if(
            messages().cbegin(), messages().cend(), [&](const QString& m) { return m.contains(text); });
    }
    static QStringList& messages()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (qstrcmp(context.category, "nivlet.settings") == 0) {
            messages().append(message);
        }
    }

    QtMessageHandler m_previous;
};

} // namespace nivlet::test
