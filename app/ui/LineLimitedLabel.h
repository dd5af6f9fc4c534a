#pragma once

#include <QLabel>
#include <QStringList>

namespace nivlet {

// A label of plain text in at most a few whole lines of its width, broken between words (or within a word longer
// than a line), the last line ending in "…" when the text goes on. It is exactly as tall as the lines it shows.
class LineLimitedLabel : public QLabel {
    Q_OBJECT

public:
    explicit LineLimitedLabel(int maximumLines, QWidget* parent = nullptr);

    // The lines shown at a width; at the label's own width when none is given.
    QStringList shownLines(int width = -1) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maximumLines;
};

} // namespace nivlet
