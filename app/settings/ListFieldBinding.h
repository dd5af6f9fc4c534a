#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QTextEdit;

namespace nivlet {

// Binds a text field to a list setting: every change of the text writes the list at once; the field shows the list
// joined with ", " when it is made, when editing ends, and when the setting changes while the field is not being
// edited, so typing is never disturbed.
class ListFieldBinding : public QObject {
    Q_OBJECT

public:
    using Read = std::function<QList<QString>()>;
    using Write = std::function<void(const QList<QString>&)>;

    ListFieldBinding(QLineEdit* field, Read read, Write write);
    ListFieldBinding(QTextEdit* field, Read read, Write write);

    // The setting changed elsewhere.
    void settingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString fieldText() const;
    void showList();
    void textEdited();

    QLineEdit* m_line = nullptr;
    QTextEdit* m_block = nullptr;
    Read m_read;
    Write m_write;
    bool m_showing = false;
};

} // namespace nivlet
