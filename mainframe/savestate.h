// SPDX-License-Identifier: Apache-2.0
// Whether the workspace holds edits made since its last successful save, and the look of the
// save button that follows from it.
#ifndef MAINFRAME_SAVESTATE_H
#define MAINFRAME_SAVESTATE_H

#include <QString>

namespace rk {

struct SaveState {
    // An accepted record edit, ROI edit, import, calibration image or algorithm change since
    // the last successful save.
    bool changed = false;
};

// What the save button shows for a state.
struct SaveButtonLook {
    QString text;
    QString toolTip;
};

// "保存" with a trailing " *" and the tool tip "有未保存的修改" while changed; the plain text and
// no tool tip otherwise. Texts are translated when called.
SaveButtonLook saveButtonLook(const SaveState& state);

} // namespace rk

#endif // MAINFRAME_SAVESTATE_H
