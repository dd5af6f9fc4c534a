/*
 * Carries text between a single-line or multi-line field and two callbacks. A user's edit runs
 * through fieldText and listFromText into m_write; showList goes the other way, from m_read into
 * the field. Each constructor sets just one of m_line and m_block, and the other methods branch on
 * that.
 */
#include "app/settings/ListFieldBinding.h"

#include "app/settings/ListField.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace nivlet {

ListFieldBinding::ListFieldBinding(QLineEdit* field, Read read, Write write)
    : QObject(field)
    , m_line(field)
    , m_read(std::move(read))
    , m_write(std::move(write))
{
    showList();
    connect(field, &QLineEdit::textEdited, this, &ListFieldBinding::textEdited);
    connect(field, &QLineEdit::editingFinished, this, &ListFieldBinding::showList);
}

ListFieldBinding::ListFieldBinding(QTextEdit* field, Read read, Write write)
    : QObject(field)
    , m_block(field)
    , m_read(std::move(read))
    , m_write(std::move(write))
{
    showList();
    // Unlike QLineEdit::textEdited, this signal also fires for setPlainText, so m_showing must
    // stop showList's own text from being written back. QTextEdit has no editingFinished; the
    // event filter catches the loss of focus instead.
    connect(field, &QTextEdit::textChanged, this, &ListFieldBinding::textEdited);
    field->installEventFilter(this);
}

void ListFieldBinding::settingChanged()
{
    QWidget* field = m_line ? static_cast<QWidget*>(m_line) : m_block;
    if (!field->hasFocus()) {
        showList();
    }
}

bool ListFieldBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_block && event->type() == QEvent::FocusOut) {
        showList();
    }
    return QObject::eventFilter(watched, event);
}

QString ListFieldBinding::fieldText() const
{
    return m_line ? m_line->text() : m_block->toPlainText();
}

void ListFieldBinding::showList()
{
    const QString text = ListField::textFromList(m_read());
    // Setting equal text again would still reset the cursor and the undo history.
    if (text == fieldText()) {
        return;
    }
    m_showing = true;
    if (m_line) {
        m_line->setText(text);
    } else {
        m_block->setPlainText(text);
    }
    m_showing = false;
}

void ListFieldBinding::textEdited()
{
    if (!m_showing) {
        m_write(ListField::listFromText(fieldText()));
    }
}

} // namespace nivlet
