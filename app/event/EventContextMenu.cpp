/*
 * Decides which actions one event offers and turns them into a QMenu. entries() draws up the list
 * as plain data from the access rules, populate() walks that list and wires the actions to the
 * model or to RSVPBar, and open() builds the menu, drops it when it holds nothing and otherwise
 * shows it. The actions hold the model by reference, so it must outlive the menu.
 */
#include "app/event/EventContextMenu.h"

#include "app/event/EventAccess.h"
#include "app/event/RSVPBar.h"
#include "app/state/AppModel.h"
#include "app/ui/MenuKeys.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"
#include "core/model/colors/Palette.h"
#include "core/model/rules/SafeLink.h"

#include <QMenu>

namespace nivlet::EventContextMenu {

QList<Entry> entries(const AppModel& model, const CalEvent& event)
{
    using Kind = Entry::Kind;
    QList<Entry> items;
    if (EventAccess::mayAnswer(model, event)) {
        items.append({ Kind::answer, localized("参加する"), ResponseStatus::accepted, std::nullopt });
        items.append({ Kind::answer, localized("参加しない"), ResponseStatus::declined, std::nullopt });
        items.append({ Kind::answer, localized("未定"), ResponseStatus::tentative, std::nullopt });
        items.append({ Kind::divider, {}, std::nullopt, std::nullopt });
    }
    if (EventAccess::mayEdit(model, event)) {
        items.append({ Kind::edit, localized("編集…"), std::nullopt, std::nullopt });
        items.append({ Kind::colors, localized("色"), std::nullopt, std::nullopt });
        items.append({ Kind::divider, {}, std::nullopt, std::nullopt });
        items.append({ Kind::remove, localized("削除"), std::nullopt, std::nullopt });
    }
    // Dividers are added without a look at their neighbours, so an event with nothing but a page
    // link begins with one. QMenu by default hides separators at either end and folds adjacent
    // ones together.
    if (const auto link = SafeLink::url(event.htmlLink, false)) {
        items.append({ Kind::divider, {}, std::nullopt, std::nullopt });
        items.append({ Kind::openPage, localized("Google カレンダーで開く"), std::nullopt, link });
    }
    return items;
}

QList<ColorEntry> colorEntries(bool japanese)
{
    // The flag picks between the palette's names only; this first title goes through localized().
    QList<ColorEntry> items { { localized("カレンダーの色"), std::nullopt } };
    for (const auto& color : Palette::eventColors()) {
        items.append({ japanese ? color.nameJa : color.nameEn, color.id });
    }
    return items;
}

void populate(QMenu& menu, AppModel& model, const CalEvent& event)
{
    using Kind = Entry::Kind;
    // Every action works on the menu's copy of the event, whatever the week holds by the time it runs.
    for (const Entry& entry : entries(model, event)) {
        switch (entry.kind) {
        case Kind::divider:
            menu.addSeparator();
            break;
        case Kind::answer: {
            // Copied out because the entry is gone once populate() returns. The menu is the
            // context object of the connection, which therefore ends with it.
            const ResponseStatus status = *entry.status;
            menu.addAction(entry.title, &menu, [&model, event, status] { RSVPBar::respond(model, event, status); });
            break;
        }
        case Kind::edit:
            menu.addAction(entry.title, &menu, [&model, event] { model.openEvent(event); });
            break;
        case Kind::colors: {
            QMenu* colors = menu.addMenu(entry.title);
            for (const ColorEntry& color : colorEntries(prefersJapanese())) {
                // No value stands for the calendar's own colour and is handed to the model as it
                // is.
                const std::optional<QString> colorId = color.colorId;
                colors->addAction(
                    color.title, &menu, [&model, event, colorId] { model.setEventColor(event, colorId); });
            }
            break;
        }
        case Kind::remove:
            menu.addAction(entry.title, &menu, [&model, event] { model.removeEvent(event, std::nullopt); });
            break;
        case Kind::openPage: {
            const QUrl link = *entry.link;
            menu.addAction(entry.title, &menu, [&model, link] { model.openURL(link); });
            break;
        }
        }
    }
}

QMenu* open(AppModel& model, const CalEvent& event, QPoint globalPos, QWidget* parent, bool fromKeys)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    populate(*menu, model, event);
    // Separators do not count as content here. A menu that was never shown gets no close event, so
    // WA_DeleteOnClose would not free it.
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    if (fromKeys) {
        MenuKeys::readyFirstItem(*menu);
    }
    // popup() returns at once, unlike exec(). The caller's pointer goes stale when the menu
    // closes, so it must not be kept unguarded.
    menu->popup(globalPos);
    return menu;
}

} // namespace nivlet::EventContextMenu
