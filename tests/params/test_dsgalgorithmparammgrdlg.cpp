// SPDX-License-Identifier: Apache-2.0
// The parameter manager driven for real: the table, editing by double click and menu, and the
// delete and move operations with the ids they hand to the host.
#include "params/dsgalgorithmparammgrdlg.h"

#include "dialoghelpers.h"
#include "support/modal.h"
#include "support/testhost.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace rktest;

namespace {

// The world of one test: a host, a task, and one algorithm named "A". The task owns the algorithm
// and algo only points to it, so the pointer is good for as long as the scene lives. Tests declare
// the scene before the dialog, so the dialog, which is handed these pointers, is destroyed first.
struct Scene {
    TestHost host;
    TestTask task{1, 2, QStringLiteral("task")};
    TestAlgorithm* algo = nullptr;
    int hostUser = 0;

    Scene() { algo = task.addAlgorithm(1, QStringLiteral("A")); }

    // Inputs enumerated with ids 7, 3, 5; outputs with ids 3, 5 and other names.
    void addParams()
    {
        // The order matters. The ids are not ascending, so sorting by id can be told from keeping
        // the host's order, and tests that erase by position rely on id 3 being the second input
        // and id 5 the first output. Ids 3 and 5 are in both lists on purpose: a lookup in the
        // wrong list then finds a record with another name instead of failing unnoticed.
        algo->addInput(7, QStringLiteral("seven"), DOUBLE, 0.5)->description = QStringLiteral("d7");
        algo->addInput(3, QStringLiteral("three"), INT, QStringLiteral("42"))->description = QStringLiteral("d3");
        algo->addInput(5, QStringLiteral("five"), POINT, QPoint(3, 4))->description = QStringLiteral("d5");
        algo->addOutput(5, QStringLiteral("out_five"), STRING, QStringLiteral("x"));
        algo->addOutput(3, QStringLiteral("out_three"), DOUBLE, 1.5);
    }
};

QTableWidget* table(QWidget* d) { return child<QTableWidget>(d, "tableWidget"); }

QStringList rowTexts(QTableWidget* t, int row)
{
    QStringList texts;
    for (int c = 0; c < t->columnCount(); ++c)
        texts << (t->item(row, c) ? t->item(row, c)->text() : QStringLiteral("<none>"));
    return texts;
}

// The id is kept as user data on the first column, whose visible text is only the row number. The
// row must exist and have an item there, since the pointer is used unchecked.
int rowId(QTableWidget* t, int row) { return t->item(row, 0)->data(Qt::UserRole).toInt(); }

// Answers the next confirmation box with the button of that text, or closes it with Escape.
void answerConfirmation(const QString& button, QString* title, QString* text, QMessageBox::Icon* icon)
{
    runWhenModalOf<QMessageBox>([=](QMessageBox* box) {
        *title = box->windowTitle();
        *text = box->text();
        *icon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == button) {
                QTest::mouseClick(b, Qt::LeftButton);
                // The click has ended the box, so the Escape below must not be sent as well. It is
                // meant for the case that no button carries the given text, such as the empty one
                // used for closing.
                return;
            }
        }
        QTest::keyClick(box, Qt::Key_Escape);
    });
}

} // namespace

class TestDsgAlgorithmParamMgrDlg : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir.isValid()); }
    // Drops reactions whose dialog never opened, so they can't fire in the next test with
    // references to locals of this one.
    void cleanup() { cancelPendingModalActions(); }

    void form()
    {
        CDsgAlgorithmParamMgrDlg dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("AlgorithmParamMgrDialog"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("算法设置"));
        QCOMPARE(dlg.size(), QSize(583, 388));
        QCOMPARE(dlg.windowModality(), Qt::ApplicationModal);
        QVERIFY(!dlg.windowIcon().isNull());
        QCOMPARE(table(&dlg)->contextMenuPolicy(), Qt::CustomContextMenu);
        const QList<QPair<const char*, QString>> buttons = {{"pushButton_3", "新增"}, {"pushButton_4", "编辑"},
                                                            {"pushButton_5", "删除"}, {"pushButton_2", "上移"},
                                                            {"pushButton_7", "下移"}, {"pushButton_6", "关闭"}};
        for (const auto& b : buttons)
            QCOMPARE(child<QPushButton>(&dlg, b.first)->text(), b.second);
        // isHidden is true only for a button hidden explicitly. isVisible would not do here: the
        // dialog has not been shown, so it would be false for all the buttons.
        QVERIFY(child<QPushButton>(&dlg, "pushButton_3")->isHidden());
        QVERIFY(child<QPushButton>(&dlg, "pushButton_5")->isHidden());
        QVERIFY(child<QPushButton>(&dlg, "pushButton_2")->isHidden());
        QVERIFY(child<QPushButton>(&dlg, "pushButton_7")->isHidden());
        QVERIFY(!child<QPushButton>(&dlg, "pushButton_4")->isHidden());
        QVERIFY(!child<QPushButton>(&dlg, "pushButton_6")->isHidden());
    }

    void loadRefusesNull_data()
    {
        QTest::addColumn<int>("missing");
        QTest::newRow("host") << 0;
        QTest::newRow("task") << 1;
        QTest::newRow("algorithm") << 2;
    }

    void loadRefusesNull()
    {
        QFETCH(int, missing);
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(!dlg.loadAlgorithm(missing == 0 ? nullptr : &s.host, missing == 1 ? nullptr : &s.task,
                                   missing == 2 ? nullptr : s.algo, &s.hostUser, rk::ParamDirection::Input));
        QCOMPARE(table(&dlg)->rowCount(), 0);
        QVERIFY(!dlg.OnEditParam());
    }

    void noParametersShowsHeadersOnly()
    {
        Scene s;
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        QTableWidget* t = table(&dlg);
        QCOMPARE(t->rowCount(), 0);
        QCOMPARE(t->columnCount(), 5);
        QStringList headers;
        for (int c = 0; c < 5; ++c)
            headers << t->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, (QStringList{"编号", "名称", "类型", "值", "描述"}));
        QVERIFY(t->verticalHeader()->isHidden());
        QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(t->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(2), QHeaderView::ResizeToContents);
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(3), QHeaderView::Stretch);
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(4), QHeaderView::Stretch);
    }

    void rowsOrderedById()
    {
        Scene s;
        s.addParams();
        s.algo->nullEntries = true;
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        QTableWidget* t = table(&dlg);
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(rowTexts(t, 0), (QStringList{"1", "three", "INT", "42", "d3"}));
        QCOMPARE(rowTexts(t, 1), (QStringList{"2", "five", "POINT", "(3,4)", "d5"}));
        QCOMPARE(rowTexts(t, 2), (QStringList{"3", "seven", "DOUBLE", "0.5", "d7"}));
        QCOMPARE(rowId(t, 0), 3);
        QCOMPARE(rowId(t, 1), 5);
        QCOMPARE(rowId(t, 2), 7);

        // A second fill rebuilds rather than appends.
        QVERIFY(dlg.fillTable());
        QCOMPARE(t->rowCount(), 3);
    }

    void laterRecordOfSameIdWins()
    {
        Scene s;
        s.algo->addInput(4, QStringLiteral("first"), INT, 1);
        s.algo->addInput(4, QStringLiteral("second"), INT, 2);
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        QCOMPARE(table(&dlg)->rowCount(), 1);
        QCOMPARE(table(&dlg)->item(0, 1)->text(), QStringLiteral("second"));
    }

    void directionChoosesList_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("inputs") << 0 << QStringList{"three", "five", "seven"};
        QTest::newRow("outputs") << 1 << QStringList{"out_three", "out_five"};
        // A value that is neither inputs nor outputs is no error: loading succeeds and the table
        // stays empty.
        QTest::newRow("other") << 2 << QStringList{};
    }

    void directionChoosesList()
    {
        QFETCH(int, direction);
        QFETCH(QStringList, names);
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, static_cast<rk::ParamDirection>(direction)));
        QStringList listed;
        for (int r = 0; r < table(&dlg)->rowCount(); ++r)
            listed << table(&dlg)->item(r, 1)->text();
        QCOMPARE(listed, names);
    }

    void doubleClickEditsThatRow_data()
    {
        QTest::addColumn<int>("column");
        for (int c = 0; c < 5; ++c)
            QTest::newRow(qPrintable(QStringLiteral("column %1").arg(c))) << c;
    }

    void doubleClickEditsThatRow()
    {
        QFETCH(int, column);
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTableWidget* t = table(&dlg);
        const QStringList before = rowTexts(t, 1);

        QString shownName;
        runWhenModalOf<CDsgParamDlg>([&](CDsgParamDlg* p) {
            shownName = child<QLineEdit>(p, "lineEdit")->text();
            child<QLineEdit>(p, "lineEdit_3")->setText(QStringLiteral("not saved"));
            clickButton(p, "pushButton_2");
        });
        // A double click as a user makes it: a first click, then the second one.
        const QRect cell = t->visualItemRect(t->item(1, column));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(shownName, QStringLiteral("five"));
        QCOMPARE(rowTexts(t, 1), before);
        QCOMPARE(s.algo->GetInputParam(5)->description, QStringLiteral("d5"));
    }

    void renameShowsAtOnceAndNextEditFindsIt()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        dlg.show();
        QTableWidget* t = table(&dlg);
        t->setCurrentCell(2, 1);

        runWhenModalOf<CDsgParamDlg>([](CDsgParamDlg* p) {
            child<QLineEdit>(p, "lineEdit")->setText(QStringLiteral("renamed"));
            child<QLineEdit>(p, "lineEdit_2")->setText(QStringLiteral("0.75"));
            child<QLineEdit>(p, "lineEdit_3")->setText(QStringLiteral("new desc"));
            clickButton(p, "pushButton");
        });
        QTest::mouseClick(child<QPushButton>(&dlg, "pushButton_4"), Qt::LeftButton);
        QCOMPARE(rowTexts(t, 2), (QStringList{"3", "renamed", "DOUBLE", "0.75", "new desc"}));
        QCOMPARE(s.algo->GetInputParam(7)->name, QStringLiteral("renamed"));

        QString shownName;
        runWhenModalOf<CDsgParamDlg>([&](CDsgParamDlg* p) {
            shownName = child<QLineEdit>(p, "lineEdit")->text();
            clickButton(p, "pushButton_2");
        });
        QVERIFY(dlg.OnEditParam());
        QCOMPARE(shownName, QStringLiteral("renamed"));
    }

    void editWithoutRowOrUnknownName()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        QVERIFY(!dlg.OnEditParam()); // no current row
        table(&dlg)->setCurrentCell(0, 0);
        s.algo->GetInputParam(3)->name = QStringLiteral("gone"); // the host renamed it behind our back
        QVERIFY(!dlg.OnEditParam());
    }

    void outputEditUsesOutputLookup()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Output));
        table(&dlg)->setCurrentCell(0, 0);
        runWhenModalOf<CDsgParamDlg>([](CDsgParamDlg* p) {
            child<QLineEdit>(p, "lineEdit_3")->setText(QStringLiteral("out desc"));
            clickButton(p, "pushButton");
        });
        QVERIFY(dlg.OnEditParam());
        QCOMPARE(s.algo->FindOutputParam(QStringLiteral("out_three"))->description, QStringLiteral("out desc"));
        QCOMPARE(table(&dlg)->item(0, 4)->text(), QStringLiteral("out desc"));
    }

    void contextMenuEdits()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        dlg.show();
        table(&dlg)->setCurrentCell(0, 0);
        QStringList entries;
        QString shownName;
        runWhenPopup([&](QWidget* popup) {
            QMenu* menu = qobject_cast<QMenu*>(popup);
            if (!menu) {
                popup->close();
                return;
            }
            for (QAction* a : menu->actions())
                entries << a->text();
            runWhenModalOf<CDsgParamDlg>([&](CDsgParamDlg* p) {
                shownName = child<QLineEdit>(p, "lineEdit")->text();
                clickButton(p, "pushButton_2");
            });
            if (menu->actions().isEmpty()) {
                menu->close();
                return;
            }
            menu->setActiveAction(menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QVERIFY(dlg.OnPopMenu(QPoint()));
        QCOMPARE(entries, QStringList{"编辑参数"});
        QCOMPARE(shownName, QStringLiteral("three"));
    }

    void deleteAsksAndUsesRowId_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("input yes") << 0 << "是" << true;
        QTest::newRow("input no") << 0 << "否" << false;
        // No button has an empty text, so the helper closes the box with Escape, which has to
        // count as a no.
        QTest::newRow("input closed") << 0 << "" << false;
        QTest::newRow("output yes") << 1 << "是" << true;
        QTest::newRow("output no") << 1 << "否" << false;
    }

    void deleteAsksAndUsesRowId()
    {
        QFETCH(int, direction);
        QFETCH(QString, answer);
        QFETCH(bool, deleted);
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, static_cast<rk::ParamDirection>(direction)));
        dlg.show();
        QTableWidget* t = table(&dlg);
        const int rowsBefore = t->rowCount();
        t->setCurrentCell(1, 2); // number 2; id 5 in both lists
        const int id = rowId(t, 1);
        QCOMPARE(id, 5);

        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        answerConfirmation(answer, &title, &text, &icon);
        QCOMPARE(dlg.OnDeleteParam(), deleted);
        QCOMPARE(title, QStringLiteral("提示"));
        QCOMPARE(text, QStringLiteral("确认删除？"));
        QCOMPARE(icon, QMessageBox::Warning);

        const QList<int> expected = deleted ? QList<int>{id} : QList<int>{};
        QCOMPARE(direction == 0 ? s.algo->deletedInputIds : s.algo->deletedOutputIds, expected);
        QVERIFY((direction == 0 ? s.algo->deletedOutputIds : s.algo->deletedInputIds).isEmpty());
        QCOMPARE(t->rowCount(), rowsBefore - (deleted ? 1 : 0));
        if (deleted) {
            for (int r = 0; r < t->rowCount(); ++r) {
                QVERIFY(rowId(t, r) != id);
                QCOMPARE(t->item(r, 0)->text(), QString::number(r + 1));
            }
        }
    }

    void deleteRefusedByHostKeepsRow()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        QTableWidget* t = table(&dlg);
        t->setCurrentCell(0, 0);
        s.algo->inputs.erase(s.algo->inputs.begin() + 1); // id 3 is gone from the host already
        QString title, text;
        QMessageBox::Icon icon;
        answerConfirmation(QStringLiteral("是"), &title, &text, &icon);
        QVERIFY(!dlg.OnDeleteParam());
        QCOMPARE(s.algo->deletedInputIds, QList<int>{3});
        QCOMPARE(t->rowCount(), 3);
    }

    void deleteWithoutRow()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        QVERIFY(!dlg.OnDeleteParam());
        QVERIFY(s.algo->deletedInputIds.isEmpty());
    }

    void moveRewritesRowsAndSwaps_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::newRow("input up") << 0 << 1 << true;
        QTest::newRow("input down") << 0 << 1 << false;
        QTest::newRow("input down from top") << 0 << 0 << false;
        QTest::newRow("output down") << 1 << 0 << false;
        QTest::newRow("output up") << 1 << 1 << true;
    }

    void moveRewritesRowsAndSwaps()
    {
        QFETCH(int, direction);
        QFETCH(int, row);
        QFETCH(bool, up);
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, static_cast<rk::ParamDirection>(direction)));
        QTableWidget* t = table(&dlg);
        const int neighbour = up ? row - 1 : row + 1;
        const QStringList movedTexts = rowTexts(t, row);
        const QStringList neighbourTexts = rowTexts(t, neighbour);
        const int idA = rowId(t, row), idB = rowId(t, neighbour);
        t->setCurrentCell(row, 3);

        QVERIFY(up ? dlg.OnUpMove() : dlg.OnDownMove());
        QCOMPARE(s.algo->swaps.size(), 1);
        QCOMPARE(s.algo->swaps.first(), qMakePair(idA, idB));
        // Each row now shows the record placed on it; the numbers stay with the rows.
        QCOMPARE(rowTexts(t, neighbour).mid(1), movedTexts.mid(1));
        QCOMPARE(rowTexts(t, row).mid(1), neighbourTexts.mid(1));
        QCOMPARE(rowId(t, neighbour), idA);
        QCOMPARE(rowId(t, row), idB);
        QCOMPARE(t->item(neighbour, 0)->text(), QString::number(neighbour + 1));
        QCOMPARE(t->item(row, 0)->text(), QString::number(row + 1));
        QCOMPARE(t->currentRow(), neighbour);
    }

    void moveAtEdgesOrWithoutRow()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        QTableWidget* t = table(&dlg);
        QVERIFY(!dlg.OnUpMove());
        QVERIFY(!dlg.OnDownMove());
        t->setCurrentCell(0, 0);
        QVERIFY(!dlg.OnUpMove());
        t->setCurrentCell(2, 0);
        QVERIFY(!dlg.OnDownMove());
        QVERIFY(s.algo->swaps.isEmpty());
        QCOMPARE(rowTexts(t, 0).at(1), QStringLiteral("three"));
    }

    void moveRefusedByHostKeepsRows()
    {
        Scene s;
        s.addParams();
        s.algo->refuseSwap = true;
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        QTableWidget* t = table(&dlg);
        const QStringList first = rowTexts(t, 0), second = rowTexts(t, 1);
        t->setCurrentCell(0, 0);
        QVERIFY(!dlg.OnDownMove());
        QCOMPARE(s.algo->swaps.size(), 1);
        QCOMPARE(rowTexts(t, 0), first);
        QCOMPARE(rowTexts(t, 1), second);
        QCOMPARE(rowId(t, 0), 3);
        QCOMPARE(t->currentRow(), 0);
    }

    void moveOfRecordUnknownToHostChangesNothing()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Output));
        QTableWidget* t = table(&dlg);
        // The output with id 5 vanishes from the host; an input with id 5 still exists.
        s.algo->outputs.erase(s.algo->outputs.begin());
        t->setCurrentCell(0, 0);
        QVERIFY(!dlg.OnDownMove());
        QVERIFY(s.algo->swaps.isEmpty());
        QCOMPARE(rowTexts(t, 1).at(1), QStringLiteral("out_five"));
    }

    void addAppendsHostRecord()
    {
        Scene s;
        s.addParams();
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Output));
        runWhenModalOf<CDsgParamDlg>([](CDsgParamDlg* p) {
            child<QLineEdit>(p, "lineEdit")->setText(QStringLiteral("added"));
            child<QComboBox>(p, "comboBox")->setCurrentIndex(DOUBLE);
            child<QLineEdit>(p, "lineEdit_2")->setText(QStringLiteral("2.5"));
            clickButton(p, "pushButton");
        });
        QVERIFY(dlg.OnAddParam());
        QTableWidget* t = table(&dlg);
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(rowTexts(t, 2), (QStringList{"3", "added", "DOUBLE", "2.5", ""}));
        QCOMPARE(rowId(t, 2), s.algo->outputs.back()->id);

        s.algo->refuseAdd = true;
        runWhenModalOf<CDsgParamDlg>([](CDsgParamDlg* p) { clickButton(p, "pushButton"); });
        QVERIFY(!dlg.OnAddParam());
        QCOMPARE(t->rowCount(), 3);
    }

    void closeHides()
    {
        Scene s;
        CDsgAlgorithmParamMgrDlg dlg;
        QVERIFY(dlg.loadAlgorithm(&s.host, &s.task, s.algo, &s.hostUser, rk::ParamDirection::Input));
        dlg.show();
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(child<QPushButton>(&dlg, "pushButton_6"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(TestDsgAlgorithmParamMgrDlg)
#include "test_dsgalgorithmparammgrdlg.moc"
