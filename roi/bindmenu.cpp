// SPDX-License-Identifier: Apache-2.0
#include "roi/bindmenu.h"

#include <QtGlobal>

namespace rk {

QVector<BindMenuAction> bindMenuActions(RoiBindState state, bool hasSelection, bool roiBound, bool smallerOfPair)
{
    QVector<BindMenuAction> actions;
    switch (state) {
    case RoiBindState::Bound:
        actions.append(BindMenuAction{kUnCheckAction, QT_TRANSLATE_NOOP("RoiScene", "解绑")});
        break;
    case RoiBindState::RadiusUnlocked:
        if (!roiBound)
            actions.append(BindMenuAction{kCheckAction, QT_TRANSLATE_NOOP("RoiScene", "绑定")});
        actions.append(BindMenuAction{kUnCheckAction, QT_TRANSLATE_NOOP("RoiScene", "解除径向绑定")});
        break;
    case RoiBindState::RadiusLocked:
        actions.append(BindMenuAction{kRadiusUnfixAction, QT_TRANSLATE_NOOP("RoiScene", "径向解锁")});
        break;
    default:
        if (hasSelection)
            actions.append(BindMenuAction{kDeleteAction, QT_TRANSLATE_NOOP("RoiScene", "删除")});
        actions.append(BindMenuAction{kCheckAction, QT_TRANSLATE_NOOP("RoiScene", "绑定")});
        if (smallerOfPair)
            actions.append(BindMenuAction{kRadiusFixAction, QT_TRANSLATE_NOOP("RoiScene", "径向绑定")});
        break;
    }
    return actions;
}

int smallerOfPair(qint64 firstArea, qint64 lastArea) { return firstArea <= lastArea ? 0 : 1; }

} // namespace rk
