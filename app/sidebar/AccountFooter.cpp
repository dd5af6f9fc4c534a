/*
 * Lays out one row of person symbol, address, badge and settings button in the constructor, then
 * refills the same widgets from the state through fill. The address gets the spare width and is
 * shortened only when painted, so a long one does not widen the sidebar. paintEvent draws the
 * ground and the hairline that lie beneath these children.
 */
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

    // QLabel's own hint would follow the width of its text; 20 pixels says that the line may
    // shrink, since painting shortens it.
    QSize minimumSizeHint() const override { return QSize(20, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The shortening is worked out at each paint from the full text(), so a wider label shows
        // more again and text() stays whole.
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(
            rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
    }
};

} // namespace

AccountFooter::AccountFooter(const std::function<void()>& openSettings, QWidget* parent)
    : QWidget(parent)
    , m_person(new QLabel(this))
    , m_email(new MiddleElidedLabel(this))
    , m_badge(new QLabel(localized("デモ"), this))
    , m_settings(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(8);
    row->addWidget(m_person);
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setFont(textFont(TextStyle::caption));
    // Ignored keeps the length of the address out of the layout's sums; the stretch of 1 then
    // gives the label whatever the other widgets leave.
    m_email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_email, 1);
    m_badge->setObjectName(QStringLiteral("demoBadge"));
    m_badge->setFont(textFont(TextStyle::caption2, QFont::DemiBold));
    // Half the badge's height, which makes its ends round: the font's height plus 2 pixels of
    // padding above and below. A height of 14 gives (14 + 4) / 2 = 9. The font must be set before
    // it is measured.
    const int radius = (QFontMetrics(m_badge->font()).height() + 4) / 2;
    m_badge->setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 149, 0, 51); border-radius: %1px;"
                                          " padding: 2px 6px; }")
            .arg(radius));
    row->addWidget(m_badge);
    m_settings->setObjectName(QStringLiteral("settings"));
    m_settings->setAutoRaise(true);
    m_settings->setIconSize(QSize(16, 16));
    m_settings->setToolTip(localized("設定（Ctrl+,）"));
    m_settings->setAccessibleName(localized("設定")); // a symbol alone: named by what it opens
    // The connection keeps its own copy of the function, so the caller's need not outlive the
    // constructor.
    connect(m_settings, &QToolButton::clicked, this, openSettings);
    row->addWidget(m_settings);
}

void AccountFooter::fill(const AppModel& model)
{
    // Painted anew at each fill, because a finished pixmap does not follow a later change of
    // palette or pixel ratio.
    m_person->setPixmap(
        symbolPixmap(QStringLiteral("person.crop.circle"), Foreground::secondary(palette()), 16, devicePixelRatioF()));
    // Without an address both the label and its tooltip become empty, which clears what an earlier
    // fill left.
    const QString address = model.email().value_or(QString());
    m_email->setToolTip(address);
    m_email->setText(address);
    m_badge->setVisible(model.isDemo());
    m_settings->setIcon(QIcon(symbolPixmap(QStringLiteral("gearshape"), Foreground::secondary(palette()), 16, 2)));
}

void AccountFooter::paintEvent(QPaintEvent*)
{
    // The bar material: the window's colour a shade off the list, with a hairline above.
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    QColor line = palette().color(QPalette::WindowText);
    // The text colour at 12 % opacity darkens a light ground and lightens a dark one, so one rule
    // serves both.
    line.setAlphaF(0.12F);
    p.fillRect(QRect(0, 0, width(), 1), line);
}

} // namespace nivlet
