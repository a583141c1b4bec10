// SPDX-License-Identifier: Apache-2.0
#include "roi/roihistory.h"

#include <QUndoStack>

namespace rk {

namespace {

// Command ids of the edits that merge with the one before them.
constexpr int kNudgeCommandId = 1;
constexpr int kSlideCommandId = 2;

} // namespace

// --- RoiEditCommand -------------------------------------------------------------------------

RoiEditCommand::RoiEditCommand(RoiScene* scene_, RoiSceneState before_, RoiSceneState after_, RoiEdit edit,
                               GraphicsItem* roi_, qint64 timeMs, const RoiEditHistory* history_)
    : QUndoCommand(RoiEditHistory::editText(edit)), scene(scene_), history(history_), before(std::move(before_)),
      after(std::move(after_)), kind(edit), roi(roi_), lastMs(timeMs)
{
}

void RoiEditCommand::undo() { scene->restoreState(before, history ? history->stateBeingLeft() : nullptr); }

void RoiEditCommand::redo()
{
    if (pushed)
        scene->restoreState(after, history ? history->stateBeingLeft() : nullptr);
    pushed = true;
}

int RoiEditCommand::id() const
{
    // QUndoStack offers a new command to mergeWith only if its id equals that of the previous
    // command and is not -1, so other kinds of edit stay separate.
    switch (kind) {
    case RoiEdit::KeyNudge:
        return kNudgeCommandId;
    case RoiEdit::Slide:
        return kSlideCommandId;
    default:
        return -1;
    }
}

bool RoiEditCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const RoiEditCommand*>(other);
    // An edit without a ROI never merges. The pointers are only compared, not followed.
    if (!next || next->kind != kind || next->roi != roi || !roi)
        return false;
    // The gap counts from the latest merged move, because lastMs advances below. Nudges at 0, 900
    // and 1800 ms form one command, and one at 2900 ms starts another. Slides have no time limit.
    if (kind == RoiEdit::KeyNudge && next->lastMs - lastMs > kNudgeMergeMs)
        return false;
    // `before` stays as it is, so one undo goes back to the start of the whole run.
    after = next->after;
    lastMs = next->lastMs;
    // Moves that cancel out leave nothing to undo.
    setObsolete(before.sameEdit(after));
    return true;
}

// --- RoiEditHistory -------------------------------------------------------------------------

RoiEditHistory::RoiEditHistory(RoiScene* scene_, QUndoStack* stack_, QObject* parent)
    : QObject(parent), scene(scene_), stack(stack_)
{
    monotonic.start();
    clock = [this] {
        return monotonic.elapsed();
    };
    // A change still unrecorded when a gesture starts gets its own command here and does not
    // become part of the gesture's.
    connect(scene, &RoiScene::sgGestureStarting, this, [this] { checkpoint(); });
    connect(scene, &RoiScene::sgEdited, this, [this](RoiEdit edit, GraphicsItem* roi) { checkpoint(edit, roi); });
    connect(scene, &RoiScene::sgLoaded, this, &RoiEditHistory::reset);
    reset();
}

void RoiEditHistory::reset()
{
    stack->clear();
    recorded = scene->captureState();
}

void RoiEditHistory::checkpoint(RoiEdit edit, GraphicsItem* roi)
{
    RoiSceneState now = scene->captureState(&recorded);
    if (!now.sameEdit(recorded))
        stack->push(new RoiEditCommand(scene, recorded, now, edit, roi, clock(), this));
    recorded = std::move(now);
}

void RoiEditHistory::undo() { step(true); }

void RoiEditHistory::redo() { step(false); }

void RoiEditHistory::step(bool back)
{
    if (scene->mouseGestureActive())
        return;
    checkpoint(); // a change not recorded yet is undone first; the scene is now as recorded
    if (back ? !stack->canUndo() : !stack->canRedo())
        return;
    const auto* command = dynamic_cast<const RoiEditCommand*>(stack->command(stack->index() - (back ? 1 : 0)));
    // Copied: the stack deletes a command that has become obsolete once it is undone.
    RoiSceneState target = command ? (back ? command->stateBefore() : command->stateAfter()) : RoiSceneState();
    const bool inPlace =
        command && target.stacking == recorded.stacking && target.items.size() == recorded.items.size();
    leaving = &recorded;
    if (back)
        stack->undo();
    else
        stack->redo();
    leaving = nullptr;
    // Put back in place (the same ROIs in the same stacking), the scene now holds the command's
    // state as recorded; otherwise it is read again, its unchanged records shared.
    recorded = inPlace ? std::move(target) : scene->captureState(command ? &target : &recorded);
    emit restored();
}

void RoiEditHistory::setClock(std::function<qint64()> clock_) { clock = std::move(clock_); }

QString RoiEditHistory::editText(RoiEdit edit)
{
    switch (edit) {
    case RoiEdit::Draw:
        return tr("绘制");
    case RoiEdit::Move:
        return tr("移动");
    case RoiEdit::Resize:
        return tr("调整大小");
    case RoiEdit::KeyNudge:
        return tr("键盘移动");
    case RoiEdit::PadMove:
        return tr("方向按钮移动");
    case RoiEdit::SetGeometry:
        return tr("设置坐标");
    case RoiEdit::Bind:
    case RoiEdit::MenuOpened:
        return tr("绑定");
    case RoiEdit::Unbind:
        return tr("解绑");
    case RoiEdit::RadialBind:
        return tr("径向绑定");
    case RoiEdit::RadialUnlock:
        return tr("径向解锁");
    case RoiEdit::RemoveRadial:
        return tr("解除径向绑定");
    case RoiEdit::Delete:
        return tr("删除");
    case RoiEdit::Slide:
        return tr("径向滑动");
    case RoiEdit::Other:
        break;
    }
    return tr("编辑");
}

} // namespace rk
