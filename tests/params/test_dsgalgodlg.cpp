// SPDX-License-Identifier: Apache-2.0
// The algorithm dialog driven for real: filling, the library file choice through the file
// dialog, what reaches the host on OK and cancel, and the load of the library.
#include "params/dsgalgodlg.h"

#include "dialoghelpers.h"
#include "support/menudriver.h"
#include "support/testhost.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaMethod>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace rktest;

namespace {

QLineEdit* edit(QWidget* d, const char* name) { return child<QLineEdit>(d, name); }

// Closes the next message box and records what it said.
void closeMessageBox(QString* title, QString* text)
{
    // The capture is by value because the lambda runs after this function has returned. What gets
    // copied are the two pointers, so the strings they point to must live until the box has been
    // closed.
    runWhenModalOf<QMessageBox>([=](QMessageBox* box) {
        *title = box->windowTitle();
        *text = box->text();
        box->accept();
    });
}

} // namespace

class TestDsgAlgoDlg : public QObject {
    Q_OBJECT
private slots:
    // Qt's own dialogs are widgets that test code can find and fill in. A native file dialog is
    // not, and would wait for a real user.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void init()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // Each test function and each data row gets a new folder; reset also deletes the previous
        // one together with its files.
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        libraryFile = dir->filePath(QStringLiteral("blob.dll"));
        QFile file(libraryFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text is enough, because the file only has to exist to be picked. Whether a load
        // succeeds is decided by the fake algorithm, not by this content.
        file.write("not really a library");
    }

    // A test that fails early can leave an action queued for a dialog that never opened. It would
    // otherwise fire in a later test, through references to locals that are gone by then.
    void cleanup() { cancelPendingModalActions(); }

    void form()
    {
        CDsgAlgoDlg dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("AlgoDlg"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("算法"));
        QCOMPARE(dlg.size(), QSize(274, 194));
        QCOMPARE(dlg.font().pointSize(), 10);
        QCOMPARE(dlg.windowModality(), Qt::ApplicationModal);
        QVERIFY(!dlg.windowIcon().isNull());
        QVERIFY(dlg.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        QVERIFY(dlg.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(child<QLabel>(&dlg, "label_2")->text(), QStringLiteral("名称:"));
        QCOMPARE(child<QLabel>(&dlg, "label_4")->text(), QStringLiteral("算法库:"));
        QCOMPARE(child<QLabel>(&dlg, "label_3")->text(), QStringLiteral("ROI:"));
        QCOMPARE(child<QLabel>(&dlg, "label")->text(), QStringLiteral("描述:"));
        QCOMPARE(child<QPushButton>(&dlg, "pushButton")->text(), QStringLiteral("确定"));
        QCOMPARE(child<QPushButton>(&dlg, "pushButton_2")->text(), QStringLiteral("取消"));
        QCOMPARE(child<QPushButton>(&dlg, "pushButton_3")->text(), QStringLiteral("请选择"));
        QCOMPARE(child<QPushButton>(&dlg, "pushButton_4")->text(), QStringLiteral("请选择"));
        QStringList methods;
        const QMetaObject* mo = dlg.metaObject();
        // Starting at methodOffset leaves out what is inherited from the Qt base classes. The list
        // is compared in full and in order, so a slot added, renamed or moved in the dialog class
        // has to be entered here as well.
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
            methods << QString::fromLatin1(mo->method(i).methodSignature());
        QCOMPARE(methods, (QStringList{"OnOk()", "OnCancel()", "OnSelectAlgo()"}));
    }

    void setHostObjectsRefusesNull_data()
    {
        QTest::addColumn<bool>("hostNull");
        QTest::addColumn<bool>("taskNull");
        QTest::newRow("host") << true << false;
        QTest::newRow("task") << false << true;
        QTest::newRow("both") << true << true;
    }

    void setHostObjectsRefusesNull()
    {
        QFETCH(bool, hostNull);
        QFETCH(bool, taskNull);
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        TestAlgorithm* algo = task.addAlgorithm(1, QStringLiteral("a"));
        CDsgAlgoDlg dlg;
        QVERIFY(!dlg.setHostObjects(hostNull ? nullptr : &host, taskNull ? nullptr : &task));
        // Still no task: nothing is shown, null comes back at once.
        QCOMPARE(dlg.editAlgorithm(nullptr), static_cast<IAlgorithm*>(nullptr));
        // Even a valid algorithm gives null here. The refused call left the dialog without a task,
        // also in the row where only the host was missing.
        QCOMPARE(dlg.editAlgorithm(algo), static_cast<IAlgorithm*>(nullptr));
        // A refusal is not final: the same dialog accepts both objects afterwards.
        QVERIFY(dlg.setHostObjects(&host, &task));
    }

    void editShowsDescriptorAndCancelWritesNothing()
    {
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        TestAlgorithm* algo = task.addAlgorithm(4, QStringLiteral("斑点"), 7);
        algo->info.description = QStringLiteral("finds blobs");
        algo->info.libraryPath = QStringLiteral("D:/algos/blob.dll");
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));

        QStringList texts;
        QPoint pos;
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            texts << edit(d, "lineEdit")->text() << edit(d, "lineEdit_4")->text() << edit(d, "lineEdit_3")->text()
                  << edit(d, "lineEdit_2")->text();
            pos = d->pos();
            edit(d, "lineEdit")->setText(QStringLiteral("changed"));
            clickButton(d, "pushButton_2");
        });
        QCOMPARE(dlg.editAlgorithm(algo), static_cast<IAlgorithm*>(algo));
        QCOMPARE(texts, (QStringList{"斑点", "D:/algos/blob.dll", "7", "finds blobs"}));
        const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
        QCOMPARE(pos, QPoint((desktop.width() - dlg.width()) / 2, (desktop.height() - dlg.height()) / 2));
        QCOMPARE(algo->setInfoCalls, 0);
        QCOMPARE(algo->info.name, QStringLiteral("斑点"));
        QVERIFY(algo->loadKeys.isEmpty());
        QCOMPARE(algo->finishLoadCalls, 0);
    }

    void okWithEmptyPathAndNoChoiceWritesNothing_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("edit") << false;
        QTest::newRow("add") << true;
    }

    void okWithEmptyPathAndNoChoiceWritesNothing()
    {
        QFETCH(bool, adding);
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        // OK applies the form only if the library field holds a path or a file was picked in this
        // dialog. Neither is true here, so the typed name is dropped without a message, both when
        // editing and when adding.
        TestAlgorithm* algo = task.addAlgorithm(4, QStringLiteral("blob")); // no library path
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        QStringList cleared;
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            for (const char* name : {"lineEdit", "lineEdit_2", "lineEdit_3", "lineEdit_4"})
                cleared << edit(d, name)->text();
            edit(d, "lineEdit")->setText(QStringLiteral("typed"));
            clickButton(d, "pushButton");
        });
        IAlgorithm* result = dlg.editAlgorithm(adding ? nullptr : algo);
        // With nothing applied, editing still returns the given algorithm, while adding has
        // nothing to return and gives null.
        QCOMPARE(result, adding ? static_cast<IAlgorithm*>(nullptr) : static_cast<IAlgorithm*>(algo));
        if (adding)
            QCOMPARE(cleared, (QStringList{"", "", "", ""}));
        QCOMPARE(task.createCalls, 0);
        QCOMPARE(task.algorithms.size(), size_t(1));
        QCOMPARE(algo->setInfoCalls, 0);
        QVERIFY(algo->loadKeys.isEmpty());
        QCOMPARE(algo->finishLoadCalls, 0);
    }

    // A path in the library field is applied on OK even when no file was picked in this dialog.
    void okWithPathButNoChoiceApplies_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("roiText");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("roiNumber");
        QTest::newRow("edit dll, roi 12") << false << "D:/algos/blob.dll"
                                          << "12"
                                          << "D:/algos/blob" << 12;
        // The key rule has no notion of folders, so the dot in "lib.x64" is where this path gets
        // cut. The descriptor still keeps the full path; only the key is shortened.
        QTest::newRow("edit dot in folder") << false << "D:/lib.x64/blob"
                                            << "12"
                                            << "D:/lib" << 12;
        QTest::newRow("edit no dot, roi empty") << false << "D:/algos/blob"
                                                << ""
                                                << "D:/algos/blob" << 0;
        QTest::newRow("edit roi not a number") << false << "D:/algos/blob.dll"
                                               << "abc"
                                               << "D:/algos/blob" << 0;
        QTest::newRow("add typed path") << true << "D:/algos/blob.so"
                                        << "7"
                                        << "D:/algos/blob" << 7;
    }

    void okWithPathButNoChoiceApplies()
    {
        QFETCH(bool, adding);
        QFETCH(QString, library);
        QFETCH(QString, roiText);
        QFETCH(QString, key);
        QFETCH(int, roiNumber);
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        TestAlgorithm* algo = task.addAlgorithm(4, QStringLiteral("blob"), 3);
        algo->info.libraryPath = library;
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            // When editing, the name and path are already in the fields, filled from the
            // descriptor. When adding, the fields start empty, so the test has to type both.
            if (adding) {
                edit(d, "lineEdit")->setText(QStringLiteral("blob"));
                edit(d, "lineEdit_4")->setText(library);
            }
            edit(d, "lineEdit_2")->setText(QStringLiteral("new description"));
            edit(d, "lineEdit_3")->setText(roiText);
            clickButton(d, "pushButton");
        });
        IAlgorithm* result = dlg.editAlgorithm(adding ? nullptr : algo);
        // The task appends a created algorithm to its list, so the last entry is the new one; the
        // one made above stays in front of it.
        TestAlgorithm* target = adding ? task.algorithms.back().get() : algo;
        QCOMPARE(task.createCalls, adding ? 1 : 0);
        QCOMPARE(result, static_cast<IAlgorithm*>(target));
        // An added algorithm has its descriptor without any setInfo call, so the form reaches it
        // through the creation. An edited one gets the form in a single setInfo call.
        QCOMPARE(target->setInfoCalls, adding ? 0 : 1);
        QCOMPARE(target->info.name, QStringLiteral("blob"));
        QCOMPARE(target->info.description, QStringLiteral("new description"));
        QCOMPARE(target->info.libraryPath, library);
        QCOMPARE(target->info.roiNumber, roiNumber);
        QCOMPARE(target->loadKeys, QStringList{key});
        // Whichever way the descriptor got there, one load with one key follows, and it is
        // finished exactly once.
        QCOMPARE(target->finishLoadCalls, 1);
    }

    void addWithChosenLibrary_data()
    {
        QTest::addColumn<QString>("roiText");
        QTest::addColumn<int>("roiNumber");
        QTest::newRow("roi 12") << "12" << 12;
        QTest::newRow("roi not a number") << "abc" << 0;
        QTest::newRow("roi empty") << "" << 0;
    }

    void addWithChosenLibrary()
    {
        QFETCH(QString, roiText);
        QFETCH(int, roiNumber);
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        task.addAlgorithm(4, QStringLiteral("existing"));
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));

        QString chosen;
        FileDialogSeen fileDialog;
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            edit(d, "lineEdit")->setText(QStringLiteral("blob"));
            edit(d, "lineEdit_2")->setText(QStringLiteral("finds blobs"));
            edit(d, "lineEdit_3")->setText(roiText);
            // The answer must be queued before the click. The click opens the file dialog and
            // comes back only after that has closed, which is why the path can be read from the
            // field right below.
            answerFileDialog(libraryFile, &fileDialog);
            clickButton(d, "pushButton_4");
            chosen = edit(d, "lineEdit_4")->text();
            clickButton(d, "pushButton");
        });
        IAlgorithm* result = dlg.editAlgorithm(nullptr);
        QVERIFY(fileDialog.shown);
        QCOMPARE(fileDialog.title, QStringLiteral("open file"));
        // Both suffixes sit in a single filter entry, so libraries of either platform are listed
        // together.
        QCOMPARE(fileDialog.nameFilters, QStringList{"File (*.dll *.so)"});
        QCOMPARE(chosen, libraryFile);
        QCOMPARE(task.createCalls, 1);
        QCOMPARE(task.algorithms.size(), size_t(2));
        TestAlgorithm* added = task.algorithms.back().get();
        QCOMPARE(result, static_cast<IAlgorithm*>(added));
        QCOMPARE(added->info.name, QStringLiteral("blob"));
        QCOMPARE(added->info.description, QStringLiteral("finds blobs"));
        QCOMPARE(added->info.libraryPath, libraryFile);
        QCOMPARE(added->info.roiNumber, roiNumber);
        QVERIFY(added->info.reserved2.isEmpty());
        QVERIFY(added->info.reserved3.isEmpty());
        QCOMPARE(added->info.reserved0, 0);
        // The picked path ends in "blob.dll" and is cut at its last dot, which leaves the same
        // folder with "blob". A dot elsewhere in the temporary folder's path would do no harm, as
        // the last one wins.
        QCOMPARE(added->loadKeys, QStringList{dir->filePath(QStringLiteral("blob"))});
        QCOMPARE(added->finishLoadCalls, 1);
    }

    void editWithChosenLibraryReplacesDescriptor()
    {
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        TestAlgorithm* algo = task.addAlgorithm(4, QStringLiteral("blob"), 3);
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            edit(d, "lineEdit")->setText(QStringLiteral("blob2"));
            edit(d, "lineEdit_3")->setText(QStringLiteral("5"));
            answerFileDialog(libraryFile);
            clickButton(d, "pushButton_4");
            clickButton(d, "pushButton");
        });
        QCOMPARE(dlg.editAlgorithm(algo), static_cast<IAlgorithm*>(algo));
        QCOMPARE(task.createCalls, 0);
        // The existing algorithm is changed in place: one setInfo call and no creation, so
        // pointers to it held elsewhere stay valid.
        QCOMPARE(algo->setInfoCalls, 1);
        QCOMPARE(algo->info.name, QStringLiteral("blob2"));
        QCOMPARE(algo->info.roiNumber, 5);
        QCOMPARE(algo->info.libraryPath, libraryFile);
        QCOMPARE(algo->loadKeys, QStringList{dir->filePath(QStringLiteral("blob"))});
        QCOMPARE(algo->finishLoadCalls, 1);
    }

    void cancelAfterChoosingWritesNothingButChoiceStays()
    {
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        TestAlgorithm* algo = task.addAlgorithm(4, QStringLiteral("blob"));
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            answerFileDialog(libraryFile);
            clickButton(d, "pushButton_4");
            // Closing the window takes the same way out as the cancel button: nothing is written,
            // although a file had been picked.
            d->close();
        });
        QCOMPARE(dlg.editAlgorithm(algo), static_cast<IAlgorithm*>(algo));
        QCOMPARE(algo->setInfoCalls, 0);
        QVERIFY(algo->loadKeys.isEmpty());

        // A library was chosen once in this dialog's life: a later OK applies the form.
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            edit(d, "lineEdit_2")->setText(QStringLiteral("later"));
            clickButton(d, "pushButton");
        });
        QCOMPARE(dlg.editAlgorithm(algo), static_cast<IAlgorithm*>(algo));
        // The cancel wrote no path, so the field was filled with an empty one again. OK is
        // accepted only because the dialog remembers the earlier choice; on a new dialog the same
        // steps would write nothing.
        QCOMPARE(algo->setInfoCalls, 1);
        QCOMPARE(algo->info.description, QStringLiteral("later"));
        QCOMPARE(algo->loadKeys, QStringList{QStringLiteral("blob")}); // its library path is empty
        QCOMPARE(algo->finishLoadCalls, 1);
    }

    void fileDialogCancelledChangesNothing()
    {
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        TestAlgorithm* algo = task.addAlgorithm(4, QStringLiteral("blob"));
        algo->info.libraryPath = QStringLiteral("D:/old.dll");
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        QString library;
        // Starts as true so that the check below can pass only if the slot really ran and returned
        // false.
        bool selected = true;
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            answerFileDialog(QString());
            // The slot is called directly because a button click would throw its return value
            // away.
            selected = d->OnSelectAlgo();
            library = edit(d, "lineEdit_4")->text();
            clickButton(d, "pushButton");
        });
        QCOMPARE(dlg.editAlgorithm(algo), static_cast<IAlgorithm*>(algo));
        QVERIFY(!selected);
        QCOMPARE(library, QStringLiteral("D:/old.dll"));
        // OK applies the form with the path the field kept.
        QCOMPARE(algo->setInfoCalls, 1);
        QCOMPARE(algo->info.libraryPath, QStringLiteral("D:/old.dll"));
        QCOMPARE(algo->loadKeys, QStringList{QStringLiteral("D:/old")});
    }

    void emptyLibraryPathLoadsByName()
    {
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            edit(d, "lineEdit")->setText(QStringLiteral("byname"));
            answerFileDialog(libraryFile);
            clickButton(d, "pushButton_4");
            // Picking a file first is what lets OK through with an empty field. The load key then
            // falls back to the name, "byname".
            edit(d, "lineEdit_4")->clear();
            clickButton(d, "pushButton");
        });
        // The cast gives null both for a null result and for an object of another type, so the one
        // check below covers both.
        auto* added = dynamic_cast<TestAlgorithm*>(dlg.editAlgorithm(nullptr));
        QVERIFY(added);
        QCOMPARE(added->loadKeys, QStringList{QStringLiteral("byname")});
    }

    void loadFailureShowsMessage_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("edit") << false;
        QTest::newRow("add") << true;
    }

    void loadFailureShowsMessage()
    {
        QFETCH(bool, adding);
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        // Two switches are needed: an algorithm created by the task takes its load result from
        // here, while the existing one carries its own in loadResult.
        task.createdLoadResult = false;
        TestAlgorithm* algo = task.addAlgorithm(4, QStringLiteral("blob"));
        algo->loadResult = false;
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        QString title, text;
        // Both waits are queued up front and told apart by dialog type, so this one does not catch
        // the algorithm dialog that opens first.
        closeMessageBox(&title, &text);
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            edit(d, "lineEdit")->setText(QStringLiteral("blob"));
            answerFileDialog(libraryFile);
            clickButton(d, "pushButton_4");
            clickButton(d, "pushButton");
        });
        IAlgorithm* result = dlg.editAlgorithm(adding ? nullptr : algo);
        TestAlgorithm* target = adding ? task.algorithms.back().get() : algo;
        QVERIFY(result);
        QCOMPARE(result, static_cast<IAlgorithm*>(target));
        QCOMPARE(title, QStringLiteral("错误提示"));
        QCOMPARE(text, QStringLiteral("加载算法库失败"));
        QCOMPARE(target->loadKeys.size(), 1);
        // A failed load is reported but not undone: the algorithm is returned, its new library
        // path stays, and the load is still finished once.
        QCOMPARE(target->finishLoadCalls, 1);
        QCOMPARE(target->info.libraryPath, libraryFile);
    }

    void hostRefusingNewAlgorithmGivesNull()
    {
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        // The fake now turns creation down. The dialog has to notice this before it loads
        // anything, as there is no algorithm to load into; the caller gets null.
        task.refuseCreate = true;
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            answerFileDialog(libraryFile);
            clickButton(d, "pushButton_4");
            clickButton(d, "pushButton");
        });
        QCOMPARE(dlg.editAlgorithm(nullptr), static_cast<IAlgorithm*>(nullptr));
        QCOMPARE(task.createCalls, 1);
        QVERIFY(task.algorithms.empty());
    }

    void roiChoiceButtonDoesNothing()
    {
        TestHost host;
        TestTask task(1, 1, QStringLiteral("t"));
        TestAlgorithm* algo = task.addAlgorithm(4, QStringLiteral("blob"), 2);
        CDsgAlgoDlg dlg;
        QVERIFY(dlg.setHostObjects(&host, &task));
        QWidget* activeAfter = nullptr;
        QString roiAfter;
        runWhenModalOf<CDsgAlgoDlg>([&](CDsgAlgoDlg* d) {
            clickButton(d, "pushButton_3");
            // Gives a dialog that might have been opened with a delay the chance to appear before
            // the active modal widget is looked up.
            QCoreApplication::processEvents();
            activeAfter = QApplication::activeModalWidget();
            roiAfter = edit(d, "lineEdit_3")->text();
            clickButton(d, "pushButton");
        });
        QCOMPARE(dlg.editAlgorithm(algo), static_cast<IAlgorithm*>(algo));
        QCOMPARE(activeAfter, static_cast<QWidget*>(&dlg));
        QCOMPARE(roiAfter, QStringLiteral("2"));
        // Pressing this button does not count as choosing a library. The path is empty too, so OK
        // has nothing to apply.
        QCOMPARE(algo->setInfoCalls, 0);
    }

private:
    // Held by pointer because a QTemporaryDir can't be assigned to; init replaces the whole object
    // instead.
    std::unique_ptr<QTemporaryDir> dir;
    QString libraryFile;
};

QTEST_MAIN(TestDsgAlgoDlg)
#include "test_dsgalgodlg.moc"
