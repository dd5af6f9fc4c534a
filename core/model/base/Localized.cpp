/*
 * Looks texts up under the single translation context "Nivlet".
 */
#include "core/model/base/Localized.h"

#include <QCoreApplication>

namespace nivlet {

QString localized(const char* japaneseSource)
{
    return QCoreApplication::translate("Nivlet", japaneseSource);
}

} // namespace nivlet
