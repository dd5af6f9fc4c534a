#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace nivlet {

// A view's placeholder when it has nothing to list: a large faint symbol, a title and a line on what to do.
class EmptyContentView : public QWidget {
    Q_OBJECT

public:
    EmptyContentView(
        const QString& title, const QString& symbol, const QString& description, QWidget* parent = nullptr);

    QString title() const;
    QString description() const;
    const QString& symbol() const { return m_symbol; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QString m_symbol;
    QLabel* m_image = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
};

} // namespace nivlet
