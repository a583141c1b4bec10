// SPDX-License-Identifier: Apache-2.0
#include "apps/designerscript.h"
#include "apps/windowpicture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Steps are tried when a window is shown or exposed and, as a fallback, at this interval.
constexpr int kPollMs = 5;
constexpr int kStepTimeoutMs = 10000;
// Two rounds of the event loop: what showing and the last step posted (layouts, delayed item
// layouts) has run by then, and the grab renders the widgets themselves, so no fixed wait is needed.
constexpr int kSettleRounds = 2;
constexpr int kMaxModalDepth = 8; // dialogs stacked on the designer's window at most
constexpr int kAlgorithmNameColumn = 1;
constexpr int kParameterNameColumn = 1;
constexpr int kRoiItemType = QGraphicsItem::UserType + 1; // the designer's ROI shape items
const char kEditParameterAction[] = "editParamAction";
const char kRadialUnlockAction[] = "radiusUnfixAction";

bool exposed(const QWidget* w) { return w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); }

// The designer's main window: a shown QMainWindow, else the largest shown top-level widget.
QWidget* mainWindow()
{
    QWidget* best = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || qobject_cast<QMenu*>(w))
            continue;
        if (qobject_cast<QMainWindow*>(w))
            return w;
        if (!best || w->width() * w->height() > best->width() * best->height())
            best = w;
    }
    return best;
}

// What the user sees on top: the modal dialog if one is open, else the main window.
QWidget* windowOnTop()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : mainWindow();
}

QWidget* modalNamed(const char* objectName)
{
    QWidget* modal = QApplication::activeModalWidget();
    return exposed(modal) && modal->objectName() == QLatin1String(objectName) ? modal : nullptr;
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void click(QWidget* target, const QPoint& pos)
{
    sendMouse(target, QEvent::MouseButtonPress, pos, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

void doubleClick(QWidget* target, const QPoint& pos)
{
    click(target, pos);
    sendMouse(target, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
    sendMouse(target, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

// A right click's menu request; posted, because the menu it opens runs its own event loop.
void postContextMenu(QWidget* target, const QPoint& pos)
{
    QTimer::singleShot(0, target, [target, pos]() {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &event);
    });
}

// Row of a table whose cell in the column reads text, or -1.
int rowWithText(const QTableWidget* table, int column, const QString& text)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        if (item && item->text() == text)
            return row;
    }
    return -1;
}

QPoint cellCentre(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    table->scrollToItem(item);
    return table->visualItemRect(item).center();
}

void closePopupsAndDialogs()
{
    for (int i = 0; i < kMaxModalDepth; ++i) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            continue;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

} // namespace

DesignerScript::DesignerScript(const DesignerScriptOptions& scriptOptions, QObject* parent)
    : QObject(parent), options(scriptOptions)
{
}

bool DesignerScript::needed(const DesignerScriptOptions& o)
{
    return !o.task.isEmpty() || o.windowSize.isValid() || !o.screenshotFile.isEmpty();
}

void DesignerScript::start()
{
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &DesignerScript::poll);
    enter(Step::WaitWindow);
    timer->start(kPollMs);
    qApp->installEventFilter(this);
}

void DesignerScript::enter(Step next)
{
    step = next;
    stepClock.start();
    ++stepsEntered;
    settleRounds = 0;
    settleLoopLevel = QThread::currentThread()->loopLevel() - (QApplication::activePopupWidget() ? 1 : 0);
    pollSoon();
}

bool DesignerScript::eventFilter(QObject* watched, QEvent* event)
{
    // What a step waits for (the window exposed, a menu or dialog up or gone) comes with these events;
    // the step is tried once the event has been handled.
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
        pollSoon();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DesignerScript::pollSoon()
{
    if (pollPosted || step == Step::Done)
        return;
    pollPosted = true;
    const int postedIn = stepsEntered;
    QTimer::singleShot(0, this, [this, postedIn]() {
        pollPosted = false;
        // A step is first tried a full round after it was entered, so that what the last one
        // started (delayed item layouts and the like) runs before it.
        if (postedIn != stepsEntered)
            pollSoon();
        else
            poll();
    });
}

void DesignerScript::poll()
{
    if (step == Step::Done)
        return;
    if (runStep())
        return;
    if (stepClock.elapsed() > kStepTimeoutMs) {
        switch (step) {
        case Step::WaitWindow:
            fail("no designer window was shown");
            break;
        case Step::ChooseEdit:
        case Step::ChooseRadialUnlock:
            fail("no context menu opened");
            break;
        case Step::OpenRoiEditor:
            fail("the parameter dialog did not open");
            break;
        case Step::WaitRoiEditor:
            fail("the ROI editor did not open");
            break;
        default:
            fail("the designer did not answer");
            break;
        }
    }
}

bool DesignerScript::runStep()
{
    switch (step) {
    case Step::WaitWindow: {
        QWidget* w = mainWindow();
        if (!exposed(w))
            return false;
        window = w;
        if (options.windowSize.isValid())
            w->resize(options.windowSize);
        enter(options.task.isEmpty() ? Step::Settle : Step::ClickTask);
        return true;
    }
    case Step::ClickTask: {
        auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        if (!tree) {
            fail("the designer's window has no solution tree");
            return true;
        }
        tree->expandAll();
        const QList<QTreeWidgetItem*> found = tree->findItems(options.task, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            fail(QStringLiteral("no task named \"%1\" in the tree").arg(options.task));
            return true;
        }
        tree->scrollToItem(found.first());
        click(tree->viewport(), tree->visualItemRect(found.first()).center());
        enter(options.algorithm.isEmpty() ? Step::Settle : Step::ClickAlgorithm);
        return true;
    }
    case Step::ClickAlgorithm: {
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("tableWidget_2"));
        algorithmRow = table ? rowWithText(table, kAlgorithmNameColumn, options.algorithm) : -1;
        if (algorithmRow < 0) {
            fail(QStringLiteral("task \"%1\" has no algorithm \"%2\"").arg(options.task, options.algorithm));
            return true;
        }
        click(table->viewport(), cellCentre(table, algorithmRow, kAlgorithmNameColumn));
        enter(options.runAlgorithm                ? Step::RunAlgorithm
              : !options.roiParameter.isEmpty()   ? Step::OpenParameterMenu
              : !options.validateFolder.isEmpty() ? Step::OpenValidation
                                                  : Step::Settle);
        return true;
    }
    case Step::RunAlgorithm: {
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("tableWidget_2"));
        doubleClick(table->viewport(), cellCentre(table, algorithmRow, kAlgorithmNameColumn));
        enter(!options.roiParameter.isEmpty()     ? Step::OpenParameterMenu
              : !options.validateFolder.isEmpty() ? Step::OpenValidation
                                                  : Step::Settle);
        return true;
    }
    case Step::OpenParameterMenu: {
        auto* table = window->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        const int row = table ? rowWithText(table, kParameterNameColumn, options.roiParameter) : -1;
        if (row < 0) {
            fail(QStringLiteral("algorithm \"%1\" has no parameter \"%2\"")
                     .arg(options.algorithm, options.roiParameter));
            return true;
        }
        const QPoint pos = cellCentre(table, row, kParameterNameColumn);
        click(table->viewport(), pos);
        postContextMenu(table->viewport(), pos);
        enter(Step::ChooseEdit);
        return true;
    }
    case Step::ChooseEdit:
    case Step::ChooseRadialUnlock: {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return false;
        const QString wanted = QLatin1String(step == Step::ChooseEdit ? kEditParameterAction : kRadialUnlockAction);
        const QList<QAction*> actions = menu->actions();
        const auto it = std::find_if(actions.begin(), actions.end(),
                                     [&wanted](const QAction* a) { return a->objectName() == wanted; });
        if (it == actions.end()) {
            fail(step == Step::ChooseEdit ? QStringLiteral("the parameter menu does not offer editing")
                                          : QStringLiteral("the ROI menu does not offer the radial unlock"));
            return true;
        }
        // Chosen as a user does: highlight the entry and press Return. Posted, because what the
        // entry opens may run its own event loop before the key press returns.
        QAction* action = *it;
        QTimer::singleShot(0, menu, [menu, action]() {
            menu->setActiveAction(action);
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &key);
        });
        enter(step == Step::ChooseEdit ? Step::OpenRoiEditor : Step::Settle);
        return true;
    }
    case Step::OpenRoiEditor: {
        QWidget* dialog = modalNamed("ParamDlg");
        if (!dialog)
            return false;
        auto* button = dialog->findChild<QPushButton*>(QStringLiteral("m_pbROISet"));
        if (!button || !button->isVisible()) {
            fail(QStringLiteral("\"%1\" is not a ROI parameter").arg(options.roiParameter));
            return true;
        }
        // Posted: the editor runs its own event loop.
        QTimer::singleShot(0, button, &QPushButton::click);
        enter(Step::WaitRoiEditor);
        return true;
    }
    case Step::WaitRoiEditor:
        if (!modalNamed("RoiDlg"))
            return false;
        enter(options.radialUnlock ? Step::OpenRoiMenu : Step::Settle);
        return true;
    case Step::OpenRoiMenu: {
        QWidget* dialog = modalNamed("RoiDlg");
        auto* view = dialog ? dialog->findChild<QGraphicsView*>(QStringLiteral("graphicsView")) : nullptr;
        QList<QGraphicsItem*> rois;
        if (view && view->scene()) {
            for (QGraphicsItem* item : view->scene()->items())
                if (item->type() == kRoiItemType)
                    rois.append(item);
        }
        if (rois.size() != 2) {
            fail(QStringLiteral("the ROI editor of \"%1\" holds %2 ROIs, not a pair")
                     .arg(options.roiParameter)
                     .arg(rois.size()));
            return true;
        }
        const auto area = [](const QGraphicsItem* item) {
            return item->boundingRect().width() * item->boundingRect().height();
        };
        QGraphicsItem* smaller = area(rois[0]) <= area(rois[1]) ? rois[0] : rois[1];
        postContextMenu(view->viewport(), view->mapFromScene(smaller->scenePos()));
        enter(Step::ChooseRadialUnlock);
        return true;
    }
    case Step::OpenValidation: {
        auto* action = window->findChild<QAction*>(QStringLiteral("actionValidate"));
        if (!action) {
            fail("the designer's window has no validation action");
            return true;
        }
        action->trigger();
        enter(Step::WaitValidation);
        return true;
    }
    case Step::WaitValidation: {
        if (!validation) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("ValidateWnd") && exposed(w))
                    validation = w;
            if (!validation)
                return false;
            bool added = false;
            bool started = false;
            QMetaObject::invokeMethod(validation, "addImageFolder", Q_RETURN_ARG(bool, added),
                                      Q_ARG(QString, options.validateFolder));
            if (added)
                QMetaObject::invokeMethod(validation, "runAll", Q_RETURN_ARG(bool, started));
            if (!started) {
                fail(QStringLiteral("the validation window cannot run on %1").arg(options.validateFolder));
                return true;
            }
        }
        // The run is over once "全部运行" can be pressed again.
        auto* runAll = validation->findChild<QPushButton*>(QStringLiteral("pushButton_runAll"));
        if (!runAll || !runAll->isEnabled()) {
            stepClock.start(); // a long set is no designer that does not answer
            return false;
        }
        enter(Step::Settle);
        return true;
    }
    case Step::Settle:
        // A chosen menu entry acts once the menu's own event loop has returned: rounds count only
        // outside it (and outside any loop opened since), with no menu up.
        if (QApplication::activePopupWidget() || QThread::currentThread()->loopLevel() > settleLoopLevel) {
            settleRounds = 0;
            return false;
        }
        // Each round is one pass of the event loop after the last; a poll of the timer counts too.
        if (++settleRounds < kSettleRounds) {
            pollSoon();
            return false;
        }
        finish();
        return true;
    case Step::Done:
        return true;
    }
    return false;
}

void DesignerScript::fail(const QString& error)
{
    step = Step::Done;
    timer->stop();
    qApp->removeEventFilter(this);
    closePopupsAndDialogs();
    emit finished(false, error);
}

void DesignerScript::finish()
{
    step = Step::Done;
    timer->stop();
    qApp->removeEventFilter(this);
    if (options.screenshotFile.isEmpty()) {
        emit finished(true, QString());
        return;
    }
    QWidget* shown = validation ? validation : windowOnTop();
    const bool saved = saveWindowPicture(shown, options.screenshotFile, "PNG");
    closePopupsAndDialogs();
    emit finished(saved, saved ? QString() : QStringLiteral("cannot write screenshot %1").arg(options.screenshotFile));
}
