// SPDX-License-Identifier: Apache-2.0
#include "validation/verdictbadge.h"

#include <QEvent>
#include <QFont>

namespace rk {

namespace {

constexpr int kMargin = 8;
constexpr int kPointSize = 28;
const QString kOkStyle = QStringLiteral("QLabel{background:#1e9e3a;color:white;padding:4px 12px;border-radius:6px;}");
const QString kNgStyle = QStringLiteral("QLabel{background:#d62828;color:white;padding:4px 12px;border-radius:6px;}");
const QString kErrorStyle =
    QStringLiteral("QLabel{background:#6d1010;color:white;padding:4px 12px;border-radius:6px;}");

} // namespace

VerdictBadge::VerdictBadge(QWidget* viewer_) : QLabel(viewer_), viewer(viewer_)
{
    setObjectName(QStringLiteral("label_verdictBadge"));
    QFont big = font();
    big.setPointSize(kPointSize);
    big.setBold(true);
    setFont(big);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    viewer->installEventFilter(this);
    hide();
}

void VerdictBadge::showVerdict(rk::Verdict verdict)
{
    shown = verdict;
    if (verdict == rk::Verdict::None) {
        hide();
        return;
    }
    setText(rk::verdictText(verdict));
    setStyleSheet(verdict == rk::Verdict::Ok ? kOkStyle : verdict == rk::Verdict::Ng ? kNgStyle : kErrorStyle);
    adjustSize();
    place();
    show();
    raise();
}

bool VerdictBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewer && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void VerdictBadge::place() { move(viewer->width() - width() - kMargin, kMargin); }

} // namespace rk
