#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <optional>

class QLabel;
class QToolButton;

namespace nivlet {

// The event colour button of the editor: the colour and its name; a click opens the palette beside it.
class ColorPickerRow : public QPushButton {
    Q_OBJECT

public:
    struct Label {
        QString hex; // the event colour's, else the calendar's in the current palette
        QString name; // the colour's name, or "カレンダーの色"

        friend bool operator==(const Label&, const Label&) = default;
    };
    static Label label(const std::optional<QString>& colorId, const QString& calendarColor, bool japanese);

    ColorPickerRow(std::optional<QString> colorId, QString calendarColor, QWidget* parent = nullptr);

    const std::optional<QString>& colorId() const { return m_colorId; }
    void setColorId(std::optional<QString> colorId);
    void setCalendarColor(const QString& calendarColor);

    // The palette popup while it is open, else null.
    QFrame* palettePopup() const { return m_popup; }
    // The popup's swatches in palette order, and its reset link.
    QList<QToolButton*> swatches() const;
    QPushButton* resetButton() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void colorChosen(const std::optional<QString>& colorId);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The palette's keys: the arrows, Home and End among the swatches, Return as Space on a swatch or the link.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggle();
    void focusSwatch(QToolButton* swatch);
    void choose(const std::optional<QString>& colorId);
    void refreshLabel();

    std::optional<QString> m_colorId;
    QString m_calendarColor;
    QLabel* m_dot;
    QLabel* m_name;
    QPointer<QFrame> m_popup; // a child: it may go with the row itself
};

} // namespace nivlet
