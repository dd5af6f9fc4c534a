#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

namespace nivlet::test {

// A list of texts written as UTF-8 literals.
inline QList<QString> texts(std::initializer_list<const char*> list)
{
    QList<QString> result;
    for (const char* text : list) {
        result.append(QString::fromUtf8(text));
    }
    return result;
}

} // namespace nivlet::test
