#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace nivlet {

// Held while a view makes some of its controls anew (rows, chips): afterwards Tab follows the window's reading order
// again, and the keyboard's focus, if one of the old controls had it, goes to its new counterpart: the control of the
// same object names (the row of the same group), else the one in its place, else the last one. It never jumps to
// whatever came next in the window.
class ControlRebuild {
public:
    // `controls` holds the controls made anew, and outlives them.
    explicit ControlRebuild(QWidget* controls);
    ~ControlRebuild();
    ControlRebuild(const ControlRebuild&) = delete;
    ControlRebuild& operator=(const ControlRebuild&) = delete;

private:
    QPointer<QWidget> m_controls;
    qsizetype m_focused = -1; // among the shown controls
    QString m_focusedName; // its object names up to `controls`
};

} // namespace nivlet
