#include "app/sidebar/AccountFooter.h"

#include "app/state/AppModel.h"
#include "app/ui/SymbolIcon.h"
#include "app/ui/TextStyle.h"
#include "app/ui/ViewFormatting.h"
#include "core/model/base/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace nivlet {

namespace {

// One line of text shortened in the middle to the width it is given.
class MiddleElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return QSize(20, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(
            rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
    }
};

} // namespace

void AccountFooter::fill(const AppModel& model, const std::function<void()>& openSettings)
{
    delete layout();
    const QList<QWidget*> old = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : old) {
        child->hide();
        child->deleteLater();
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    auto* person = new QLabel(this);
    person->setPixmap(
        symbolPixmap(QStringLiteral("person.crop.circle"), Foreground::secondary(palette()), 16, devicePixelRatioF()));
    row->addWidget(person);
    auto* email = new MiddleElidedLabel(this);
    email->setObjectName(QStringLiteral("email"));
    email->setFont(textFont(TextStyle::caption));
    const QString address = model.email().value_or(QString());
    email->setToolTip(address);
    email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    email->setText(address);
    row->addWidget(email, 1);
    if (model.isDemo()) {
        auto* badge = new QLabel(localized("デモ"), this);
        badge->setObjectName(QStringLiteral("demoBadge"));
        badge->setFont(textFont(TextStyle::caption2, QFont::DemiBold));
        const int radius = (QFontMetrics(badge->font()).height() + 4) / 2;
        badge->setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 149, 0, 51); border-radius: %1px;"
                                            " padding: 2px 6px; }")
                .arg(radius));
        row->addWidget(badge);
    }
    auto* gear = new QToolButton(this);
    gear->setObjectName(QStringLiteral("settings"));
    gear->setAutoRaise(true);
    gear->setIcon(QIcon(symbolPixmap(QStringLiteral("gearshape"), Foreground::secondary(palette()), 16, 2)));
    gear->setIconSize(QSize(16, 16));
    gear->setToolTip(localized("設定（Ctrl+,）"));
    connect(gear, &QToolButton::clicked, this, openSettings);
    row->addWidget(gear);
}

void AccountFooter::paintEvent(QPaintEvent*)
{
    // The bar material: the window's colour a shade off the list, with a hairline above.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12F);
    p.fillRect(QRect(0, 0, width(), 1), line);
}

} // namespace nivlet
