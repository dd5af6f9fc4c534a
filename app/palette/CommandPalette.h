#pragma once

#include "app/palette/PaletteItem.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QScrollArea;

namespace nivlet {

class AppModel;
class PaletteList;

// The search sheet over the main window: finds groups, people and three week actions by typing, moves the
// highlight with the arrow keys and runs the highlighted row with Return; Escape closes it. Closing it by any way
// clears the state's `showPalette`.
class CommandPalette : public QDialog {
    Q_OBJECT

public:
    explicit CommandPalette(AppModel& model, QWidget* parent = nullptr);

    static constexpr int sheetWidth = 520;
    static constexpr int sheetHeight = 380;
    static constexpr int rowHeight = 30;

    // The rows shown for the current query, and the highlighted index within them.
    const QList<PaletteItem>& rows() const { return m_rows; }
    int selection() const { return m_selection; }
    void runSelected();
    void clickRow(int index);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void setSelection(int selection);

    AppModel& m_model;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    PaletteList* m_list = nullptr;
    QList<PaletteItem> m_rows;
    int m_selection = 0;
};

} // namespace nivlet
