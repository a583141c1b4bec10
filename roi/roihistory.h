// SPDX-License-Identifier: Apache-2.0
// The undo history of the ROI editor: after every gesture, key or menu choice the scene's edited
// state is compared with the last one recorded, and a change becomes one command on the stack
// holding the state before and after it. Undo and redo put the whole state back.
#ifndef ROI_ROIHISTORY_H
#define ROI_ROIHISTORY_H

#include "roi/roiscene.h"
#include "roi/roistate.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUndoCommand>

#include <functional>

class QUndoStack;

namespace rk {

// Consecutive arrow-key moves of one ROI closer together than this merge into one command.
constexpr qint64 kNudgeMergeMs = 1000;

class RoiEditHistory;

// One edit: the scene's state before and after it.
class RoiEditCommand : public QUndoCommand {
public:
    // history, when given, tells the state the scene is in while it drives the stack.
    RoiEditCommand(RoiScene* scene, RoiSceneState before, RoiSceneState after, RoiEdit edit, GraphicsItem* roi,
                   qint64 timeMs, const RoiEditHistory* history = nullptr);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    RoiEdit edit() const { return kind; }
    const RoiSceneState& stateBefore() const { return before; }
    const RoiSceneState& stateAfter() const { return after; }

private:
    RoiScene* scene;
    QPointer<const RoiEditHistory> history;
    RoiSceneState before;
    RoiSceneState after;
    RoiEdit kind;
    GraphicsItem* roi;
    qint64 lastMs;
    bool pushed = false; // the first redo comes from the push: the scene is already there
};

class RoiEditHistory : public QObject {
    Q_OBJECT
public:
    // Follows the scene's gestures, menus and loads; pushes onto stack (not owned).
    RoiEditHistory(RoiScene* scene, QUndoStack* stack, QObject* parent = nullptr);

    // Empties the stack and records the scene as it is now.
    void reset();
    // Pushes one command when the ROIs changed since the last record; otherwise only takes the
    // current selection and handles into the record.
    void checkpoint(RoiEdit edit = RoiEdit::Other, GraphicsItem* roi = nullptr);
    // Undo and redo of the stack; refused while a mouse gesture is under way.
    void undo();
    void redo();
    // Milliseconds used to merge arrow-key moves (a monotonic clock unless replaced).
    void setClock(std::function<qint64()> clock);

    // Name of an edit kind, the text of its commands.
    static QString editText(RoiEdit edit);

    // While undo or redo drives the stack: the recorded state the scene is in, so that the
    // command sets only what differs from it; null otherwise.
    const RoiSceneState* stateBeingLeft() const { return leaving; }

signals:
    // Undo or redo has put the scene back into a recorded state.
    void restored();

private:
    // Undo or redo of one command of the stack, then the record of the state it put back.
    void step(bool back);

    RoiScene* scene;
    QUndoStack* stack;
    RoiSceneState recorded;
    const RoiSceneState* leaving = nullptr;
    QElapsedTimer monotonic;
    std::function<qint64()> clock;
};

} // namespace rk

#endif // ROI_ROIHISTORY_H
