// SPDX-License-Identifier: Apache-2.0
// Widget-free rules of the ROI binding menu: which actions a ROI's menu offers, and which of
// two ROIs counts as the smaller one of a radial pair.
#ifndef ROI_BINDMENU_H
#define ROI_BINDMENU_H

#include <QVector>
#include <QtGlobal>

// Binding state of a ROI on the scene.
enum class RoiBindState : int { Bound = 1, Unbound = 2, RadiusUnlocked = 3, RadiusLocked = 4 };

namespace rk {

// One menu entry: the object name that identifies the choice and the untranslated text.
struct BindMenuAction {
    const char* objectName;
    const char* text;
};

// Object names of the menu's actions.
constexpr const char* kCheckAction = "checkAction";
constexpr const char* kUnCheckAction = "unCheckAction";
constexpr const char* kRadiusFixAction = "radiusFixAction";
constexpr const char* kRadiusUnfixAction = "radiusUnfixAction";
constexpr const char* kDeleteAction = "deleteAction";

// Actions offered, in order, for a ROI in `state`. hasSelection: some item was selected when
// the menu was asked for; roiBound: the ROI's bound flag; smallerOfPair: the scene holds exactly
// two ROIs and this one is the smaller.
QVector<BindMenuAction> bindMenuActions(RoiBindState state, bool hasSelection, bool roiBound, bool smallerOfPair);

// Index (0 first, 1 last in map order) of the smaller of two ROIs by their truncated areas;
// equal areas make the first the smaller.
int smallerOfPair(qint64 firstArea, qint64 lastArea);

} // namespace rk

#endif // ROI_BINDMENU_H
