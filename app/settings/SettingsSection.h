#pragma once

#include "app/ui/ThemeColor.h"

#include <QLabel>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace nivlet {

// One group of a settings form: an optional header, rows on a rounded panel, an optional caption below.
class SettingsSection : public QWidget {
    Q_OBJECT

public:
    explicit SettingsSection(const QString& header = {}, const QString& footer = {}, QWidget* parent = nullptr);

    void setHeader(const QString& header);
    QString header() const;
    // A row with a label on the left and the control on the right, named by the label, and after the control what
    // it holds when it does not show it itself; returns the row, to show or hide it.
    QWidget* addRow(const QString& label, QWidget* control, QWidget* detail = nullptr);
    // A row that is the widget alone, across the panel.
    QWidget* addRow(QWidget* content);
    void clearRows();
    int rowCount() const;

private:
    QLabel* m_header;
    QWidget* m_panel;
    QVBoxLayout* m_rows;
};

// A caption: smaller text in the palette's secondary colour, wrapped.
QLabel* captionLabel(const QString& text, QWidget* parent = nullptr);
// A caption in a colour of its own (a warning, an error), resolved against the palette it is made with.
QLabel* captionLabel(const QString& text, const ThemeColor& color, QWidget* parent = nullptr);

} // namespace nivlet
