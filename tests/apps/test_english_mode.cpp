// SPDX-License-Identifier: Apache-2.0
// The designer in English, as `designer-host --lang en` shows it: the main window, every dialog
// and every context menu reachable from it are opened, and no text, title, tooltip or header of
// the designer may hold a CJK character. Host data (names and descriptions of the workspace) is
// the host's and may be Chinese.
#include "realdesigner.h"
#include "support/scene_events.h"

#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

namespace {

constexpr int kWatchPollMs = 10;
constexpr int kMaxDepth = 5;           // main window > dialog > dialog > message box, with room
constexpr int kMaxMenuRounds = 8;      // choices per context menu target (its entries change)
constexpr double kCircleDrawSpan = 40; // scene units of the circle drawn in the ROI editor

// CJK ideographs, their punctuation and the full-width forms ("：", "！").
const QRegularExpression& cjk()
{
    static const QRegularExpression re(
        QStringLiteral("[\\x{2E80}-\\x{2FFF}\\x{3000}-\\x{303F}\\x{3400}-\\x{9FFF}\\x{F900}-\\x{FAFF}"
                       "\\x{FE30}-\\x{FE4F}\\x{FF00}-\\x{FFEF}]"));
    return re;
}

// Every string of the workspace file: names, descriptions, files. Longest first, so that a
// name is removed before a shorter one it contains.
QStringList hostStrings(const QString& workspaceFile)
{
    QFile file(workspaceFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList strings;
    std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& v) {
        if (v.isString() && !v.toString().isEmpty())
            strings << v.toString();
        else if (v.isArray())
            for (const QJsonValue& e : v.toArray())
                walk(e);
        else if (v.isObject())
            for (const QJsonValue& e : v.toObject())
                walk(e);
    };
    walk(QJsonDocument::fromJson(file.readAll()).object());
    strings.removeDuplicates();
    std::sort(strings.begin(), strings.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return strings;
}

// Qt's own dialogs: their texts are Qt's, and their menus act on files.
bool isQtDialog(const QWidget* w)
{
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QColorDialog*>(w);
}

QSet<QWidget*> visibleWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w))
            shown.insert(w);
    return shown;
}

// Polls find() and runs action once on what it finds, for as long as it lives: armed before a
// call that blocks in a menu or dialog of its own, it acts inside that event loop.
class Watch {
public:
    Watch(std::function<QWidget*()> find, std::function<void(QWidget*)> action)
    {
        timer.setInterval(kWatchPollMs);
        QObject::connect(&timer, &QTimer::timeout, [this, find, action]() {
            QWidget* w = find();
            if (!w)
                return;
            timer.stop();
            fired = true;
            action(w);
        });
        timer.start();
    }
    QTimer timer;
    bool fired = false;
};

QWidget* shownPopup()
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->isVisible() ? popup : nullptr;
}

// A place where a right click opens a menu: a widget with a custom context menu, or a shape
// on a graphics view.
struct MenuTarget {
    QPointer<QWidget> widget;
    QPoint pos;
    QString name;
};

void leftClick(QWidget* w, const QPoint& pos) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, pos); }

// A left click first: the menus act on the current row or the selected shape.
void rightClick(const MenuTarget& t)
{
    if (!t.widget)
        return;
    leftClick(t.widget, t.pos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, t.pos, t.widget->mapToGlobal(t.pos));
    QApplication::sendEvent(t.widget, &event);
}

QList<MenuTarget> menuTargets(QWidget* window)
{
    QList<MenuTarget> targets;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible())
            continue;
        auto* view = qobject_cast<QAbstractItemView*>(w);
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (w->contextMenuPolicy() == Qt::CustomContextMenu) {
            // Scroll areas take a mouse's menu request on their viewport.
            QWidget* receiver = area ? area->viewport() : w;
            QPoint pos = receiver->rect().center();
            if (view && view->model() && view->model()->rowCount() > 0) {
                const QModelIndex index =
                    view->currentIndex().isValid() ? view->currentIndex() : view->model()->index(0, 0);
                view->scrollTo(index);
                pos = view->visualRect(index).center();
            }
            targets.append({receiver, pos, w->objectName()});
            continue;
        }
        auto* graphics = qobject_cast<QGraphicsView*>(w);
        if (graphics && graphics->scene() && graphics->contextMenuPolicy() == Qt::DefaultContextMenu) {
            for (QGraphicsItem* item : graphics->scene()->items()) {
                if (item->parentItem() || qgraphicsitem_cast<QGraphicsPixmapItem*>(item) ||
                    qgraphicsitem_cast<QGraphicsLineItem*>(item))
                    continue;
                targets.append({graphics->viewport(), graphics->mapFromScene(item->sceneBoundingRect().center()),
                                graphics->objectName() + QStringLiteral(" shape")});
            }
        }
    }
    return targets;
}

// Buttons that open a further window, pressed in the window of that object name; the last one
// of a window may close it.
struct Opener {
    const char* window;
    const char* button;
};
const Opener kOpeners[] = {
    {"MainFrame", "m_pbSaveBtn"}, // save status text
    {"AlgoDlg", "pushButton_4"},  // library file dialog
    {"ParamDlg", "m_pbROISet"},   // ROI editor
    {"RoiDlg", "pushButton_5"},   // positioning cross, the button's text changes
    {"RoiDlg", "pushButton_8"},   // colour dialog
    {"RoiDlg", "pushButton_14"},  // image file dialog
    {"RoiDlg", "pushButton"},     // OK: a warning while a ROI is unbound
};

class Explorer {
public:
    explicit Explorer(QStringList host) : hostTexts(std::move(host)) {}

    QStringList hostTexts;
    QStringList offending;   // "where: text"
    QSet<QString> seenTexts; // every text looked at
    QSet<QWidget*> visitedWidgets;

    void check(const QString& where, const QString& text)
    {
        if (text.isEmpty())
            return;
        seenTexts.insert(text);
        QString rest = text;
        for (const QString& h : hostTexts)
            rest.remove(h);
        if (rest.contains(cjk()))
            offending << QStringLiteral("%1: %2").arg(where, text);
    }

    void collectModel(const QString& where, const QAbstractItemModel* model, const QModelIndex& parent = {})
    {
        if (!model)
            return;
        if (!parent.isValid()) {
            for (int c = 0; c < model->columnCount(); ++c)
                for (int role : {Qt::DisplayRole, Qt::ToolTipRole})
                    check(where + " header", model->headerData(c, Qt::Horizontal, role).toString());
            for (int r = 0; r < model->rowCount(); ++r)
                check(where + " row header", model->headerData(r, Qt::Vertical, Qt::ToolTipRole).toString());
        }
        for (int r = 0; r < model->rowCount(parent); ++r)
            for (int c = 0; c < model->columnCount(parent); ++c) {
                const QModelIndex index = model->index(r, c, parent);
                for (int role : {Qt::DisplayRole, Qt::ToolTipRole, Qt::StatusTipRole})
                    check(where + " item", index.data(role).toString());
                if (c == 0 && model->hasChildren(index))
                    collectModel(where, model, index);
            }
    }

    void collectActions(const QString& where, const QList<QAction*>& actions)
    {
        for (QAction* a : actions) {
            check(where + " action", a->text());
            check(where + " action tooltip", a->toolTip());
            check(where + " action status tip", a->statusTip());
            if (a->menu())
                collectMenu(where + " > " + a->text(), a->menu());
        }
    }

    void collectMenu(const QString& where, QMenu* menu)
    {
        check(where + " title", menu->title());
        collectActions(where, menu->actions());
    }

    // Texts of a window and of all its child widgets, shown or hidden.
    void collect(QWidget* window, const QString& where)
    {
        check(where + " title", window->windowTitle());
        if (isQtDialog(window))
            return;
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            const QString at =
                where + "/" + (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
            check(at + " tooltip", w->toolTip());
            check(at + " status tip", w->statusTip());
            check(at + " what's this", w->whatsThis());
            if (auto* label = qobject_cast<QLabel*>(w))
                check(at, label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(w))
                check(at, button->text());
            if (auto* box = qobject_cast<QGroupBox*>(w))
                check(at, box->title());
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                check(at, edit->text());
                check(at + " placeholder", edit->placeholderText());
            }
            if (auto* edit = qobject_cast<QTextEdit*>(w))
                check(at, edit->toPlainText());
            if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
                check(at, edit->toPlainText());
            if (auto* combo = qobject_cast<QComboBox*>(w))
                for (int i = 0; i < combo->count(); ++i)
                    check(at + " choice", combo->itemText(i));
            if (auto* tabs = qobject_cast<QTabWidget*>(w))
                for (int i = 0; i < tabs->count(); ++i) {
                    check(at + " tab", tabs->tabText(i));
                    check(at + " tab tooltip", tabs->tabToolTip(i));
                }
            if (auto* view = qobject_cast<QAbstractItemView*>(w))
                collectModel(at, view->model());
            if (auto* menu = qobject_cast<QMenu*>(w))
                collectMenu(at, menu);
            collectActions(at, w->actions());
        }
    }

    // Collects a window, opens every context menu in it and chooses each entry, presses its
    // tool bar actions and its opener buttons, and explores whatever window each of them opens.
    void explore(QWidget* window, const QString& where, int depth)
    {
        visitedWidgets.insert(window);
        collect(window, where);
        if (isQtDialog(window) || depth >= kMaxDepth)
            return;

        const QList<MenuTarget> targets = menuTargets(window);
        for (const MenuTarget& t : targets) // first as found, before any choice changes them
            recordMenu(t, where);
        for (const MenuTarget& t : targets) {
            QSet<QString> chosen;
            for (int round = 0; round < kMaxMenuRounds && window->isVisible(); ++round) {
                const QString key = nextEntry(t, chosen, where);
                if (key.isEmpty())
                    break;
                chosen.insert(key);
                openedBy(window, where + " > " + t.name + " > " + key, depth,
                         [this, t, key]() { chooseEntry(t, key); });
            }
        }

        for (QWidget* bar : window->findChildren<QWidget*>()) {
            if (!qobject_cast<QToolBar*>(bar) && !qobject_cast<QMenuBar*>(bar))
                continue;
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || !a->isEnabled() || !a->isVisible() || !window->isVisible())
                    continue;
                openedBy(window, where + " > " + a->text(), depth, [a]() { a->trigger(); });
                if (a->isCheckable())
                    a->trigger(); // back as it was
            }
        }

        if (window->objectName() == QLatin1String("RoiDlg"))
            drawUnboundCircle(window);
        for (const Opener& o : kOpeners) {
            if (window->objectName() != QLatin1String(o.window) || !window->isVisible())
                continue;
            auto* button = window->findChild<QAbstractButton*>(QLatin1String(o.button));
            if (button && button->isVisible() && button->isEnabled())
                openedBy(window, where + " > " + button->text(), depth, [button]() { button->click(); });
        }
    }

private:
    // A new circle drawn by mouse stays unbound, so that OK warns.
    static void drawUnboundCircle(QWidget* roiDialog)
    {
        auto* circle = roiDialog->findChild<QAbstractButton*>(QStringLiteral("pushButton_7"));
        auto* view = roiDialog->findChild<QGraphicsView*>(QStringLiteral("graphicsView"));
        if (!circle || !view)
            return;
        circle->click();
        rktest::sceneevents::drag(view, QPointF(-kCircleDrawSpan, -kCircleDrawSpan), QPointF(0, 0));
    }

    // Runs act, which may block in a menu or dialog; explores and closes every window it opens
    // (modal ones inside their own event loop, others afterwards), then collects the window again.
    void openedBy(QWidget* window, const QString& where, int depth, const std::function<void()>& act)
    {
        const QSet<QWidget*> before = visibleWindows();
        QWidget* modalBefore = QApplication::activeModalWidget();
        Watch modal(
            [modalBefore]() -> QWidget* {
                QWidget* m = QApplication::activeModalWidget();
                return m && m != modalBefore && m->isVisible() && !shownPopup() ? m : nullptr;
            },
            [this, where, depth](QWidget* m) {
                explore(m, where, depth + 1);
                closeWindow(m);
            });
        act();
        modal.timer.stop();
        for (QWidget* w : visibleWindows() - before) {
            if (!w->isVisible())
                continue;
            explore(w, where, depth + 1);
            closeWindow(w);
        }
        if (window->isVisible())
            collect(window, where);
    }

    static void closeWindow(QWidget* w)
    {
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }

    static QString keyOf(const QAction* a) { return a->objectName().isEmpty() ? a->text() : a->objectName(); }

    // Opens the target's menu and hands it to use (which must close it).
    static void withMenu(const MenuTarget& t, const std::function<void(QMenu*)>& use)
    {
        Watch popup(shownPopup, [use](QWidget* w) {
            if (auto* menu = qobject_cast<QMenu*>(w))
                use(menu);
            if (w->isVisible())
                w->close();
        });
        rightClick(t);
    }

    void recordMenu(const MenuTarget& t, const QString& where)
    {
        withMenu(t, [&](QMenu* menu) { collectMenu(where + " > " + t.name + " menu", menu); });
    }

    // The first entry of the target's menu that was not chosen yet; empty when none is left.
    QString nextEntry(const MenuTarget& t, const QSet<QString>& chosen, const QString& where)
    {
        QString next;
        withMenu(t, [&](QMenu* menu) {
            collectMenu(where + " > " + t.name + " menu", menu);
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && !a->menu() && a->isEnabled() && !chosen.contains(keyOf(a))) {
                    next = keyOf(a);
                    break;
                }
        });
        return next;
    }

    static void chooseEntry(const MenuTarget& t, const QString& key)
    {
        withMenu(t, [key](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && keyOf(a) == key) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
        });
    }
};

} // namespace

class TestEnglishMode : public QObject {
    Q_OBJECT
    QTranslator translator;
    rktest::RealDesigner real;

private slots:
    void initTestCase()
    {
        // As `designer-host --lang en` does it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(translator.load(QStringLiteral("rkdesigner_en"), QStringLiteral(RK_TRANSLATIONS_DIR)));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QVERIFY(real.open());
    }

    void cleanupTestCase()
    {
        real.close();
        QCoreApplication::removeTranslator(&translator);
    }

    void everyTranslationIsEnglish()
    {
        // Texts that only failures show are checked in the translation file itself.
        QFile file(QStringLiteral(RK_TS_FILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader ts(&file);
        QStringList missing;
        QString source;
        while (!ts.atEnd()) {
            if (ts.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (ts.name() == QLatin1String("source")) {
                source = ts.readElementText();
            } else if (ts.name() == QLatin1String("translation") && source.contains(cjk())) {
                const bool unfinished = ts.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                const QString translation = ts.readElementText();
                if (unfinished || translation.isEmpty() || translation.contains(cjk()))
                    missing << source;
            }
        }
        QVERIFY2(!ts.hasError(), qPrintable(ts.errorString()));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }

    void noDesignerTextIsChinese()
    {
        auto* tree = real.window->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        QVERIFY(tree);
        tree->expandAll();
        // The run solution's task with two algorithms and ROI pairs, one run: tables, log and viewers are filled.
        const QList<QTreeWidgetItem*> task =
            tree->findItems(QStringLiteral("bracket-width"), Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!task.isEmpty());
        tree->scrollToItem(task.last());
        leftClick(tree->viewport(), tree->visualItemRect(task.last()).center());
        auto* algorithms = real.window->findChild<QTableWidget*>(QStringLiteral("tableWidget_2"));
        QVERIFY(algorithms && algorithms->rowCount() == 2);
        const QPoint cell = algorithms->visualItemRect(algorithms->item(0, 1)).center();
        leftClick(algorithms->viewport(), cell);
        QTest::mouseDClick(algorithms->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QVERIFY(!real.window->findChild<QTextEdit*>(QStringLiteral("textEdit"))->toPlainText().isEmpty());

        Explorer explorer(hostStrings(real.dir.filePath(QStringLiteral("workspace.json"))));
        QVERIFY(!explorer.hostTexts.isEmpty());
        explorer.explore(real.window, QStringLiteral("MainFrame"), 0);

        // Every dialog of the designer was opened.
        QStringList unvisited;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w) && !isQtDialog(w) && !qobject_cast<QMessageBox*>(w) &&
                !explorer.visitedWidgets.contains(w))
                unvisited << w->objectName() + " (" + w->metaObject()->className() + ")";
        }
        QVERIFY2(unvisited.isEmpty(), qPrintable("never opened: " + unvisited.join(", ")));
        // The dialogs exist only once opened, so the walk must show it opened each of them: the
        // parameter dialog and its ROI editor both from the window and from the parameter manager.
        QMap<QString, int> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (explorer.visitedWidgets.contains(w))
                ++opened[QLatin1String(w->metaObject()->className())];
        const QMap<QString, int> expected{
            {"CDsgAlgoDlg", 1}, {"CDsgAlgorithmParamMgrDlg", 1}, {"CDsgParamDlg", 2}, {"CDsgRoiDlg", 2}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(opened.value(it.key()) == it.value(), qPrintable(it.key()));
        explorer.offending.removeDuplicates();
        QVERIFY2(explorer.offending.isEmpty(), qPrintable(explorer.offending.join('\n')));
        // The walk reached the menus and message boxes, in English.
        for (const char* text : {"Save", "Edit parameter", "Radial unlock", "Bind", "Hide cross", "Warning"})
            QVERIFY2(explorer.seenTexts.contains(QLatin1String(text)), text);
    }
};

QTEST_MAIN(TestEnglishMode)
#include "test_english_mode.moc"
