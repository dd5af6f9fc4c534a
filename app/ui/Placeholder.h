#pragma once

#include <QString>

namespace nivlet {

// Shows `text` in the empty field and names the field by it, for a field that no label beside it names. The toolkit
// tells assistive technology a line's placeholder only as its description, and a box of lines' not at all, so such a
// field would otherwise have no name.
template <typename Field> void setPlaceholder(Field& field, const QString& text)
{
    field.setPlaceholderText(text);
    field.setAccessibleName(text);
}

} // namespace nivlet
