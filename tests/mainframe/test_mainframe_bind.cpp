// SPDX-License-Identifier: Apache-2.0
// The main window as built: its form, meta-object, binding to the host, status text,
// save-trigger sender checks and the camera frame path.
#include "windowfixture.h"

#include "imaging/cameraframe.h"
#include "imaging/rkimgviewer.h"

#include <QtTest>

#include <opencv2/core.hpp>

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <memory>
#include <thread>

class TestMainFrameBind : public QObject {
    Q_OBJECT
private slots:
    void formWidgets_data()
    {
        // The name column is the object name that findChild looks up, and className is the exact
        // meta-object class. The text column is compared only for buttons, labels and group boxes,
        // so the other rows leave it empty and nothing reads it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("text");
        QTest::newRow("save button") << "m_pbSaveBtn"
                                     << "QPushButton"
                                     << "保存";
        QTest::newRow("save status") << "label_SaveStatus"
                                     << "QLabel"
                                     << "";
        QTest::newRow("tree") << "treeWidget"
                              << "RkTreeWidget"
                              << "";
        QTest::newRow("pixel info") << "label_pixel_info"
                                    << "QLabel"
                                    << "Pixel info: ...";
        QTest::newRow("input viewer") << "gv_input"
                                      << "rkImgViewer"
                                      << "";
        QTest::newRow("output viewer") << "gv_output"
                                       << "rkImgViewer"
                                       << "";
        QTest::newRow("image group") << "groupBox"
                                     << "QGroupBox"
                                     << "导入图片：";
        QTest::newRow("image list") << "listWidget"
                                    << "QListWidget"
                                    << "";
        QTest::newRow("capture") << "pushButton_8"
                                 << "QPushButton"
                                 << "拍摄";
        QTest::newRow("next") << "pushButton_next"
                              << "QPushButton"
                              << ">";
        QTest::newRow("log group") << "groupBox_3"
                                   << "QGroupBox"
                                   << "输出结果：";
        QTest::newRow("log") << "textEdit"
                             << "QTextEdit"
                             << "";
        QTest::newRow("clear log") << "pushButton_5"
                                   << "QPushButton"
                                   << "清空结果";
        QTest::newRow("algorithm group") << "groupBox_2"
                                         << "QGroupBox"
                                         << "算法列表";
        QTest::newRow("algorithm table") << "tableWidget_2"
                                         << "QTableWidget"
                                         << "";
        QTest::newRow("parameter group") << "groupBox_4"
                                         << "QGroupBox"
                                         << "参数列表";
        QTest::newRow("parameter table") << "tableWidget"
                                         << "QTableWidget"
                                         << "";
        QTest::newRow("status bar") << "statusBar"
                                    << "QStatusBar"
                                    << "";
        QTest::newRow("splitter 3") << "splitter_3"
                                    << "QSplitter"
                                    << "";
        QTest::newRow("frame 2") << "frame_2"
                                 << "QFrame"
                                 << "";
    }
    void formWidgets()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, text);
        // A new window per row means the texts seen are those of the form, before any slot has
        // changed them.
        WindowFixture f;
        // findChild searches the whole widget tree, so a widget may move into another splitter or
        // frame without breaking its row. Renaming it breaks the row, and the null check below
        // then reports the name instead of crashing.
        QWidget* widget = f.window->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        // className() gives the most derived class, so a promoted widget that fell back to its Qt
        // base is caught: QTreeWidget would fail where RkTreeWidget is expected, although a cast
        // to the base would still succeed.
        QCOMPARE(QString(widget->metaObject()->className()), className);
        // None of the three classes derives from another, so the order of the casts does not
        // matter. A widget that matches none of them has already passed on name and class alone.
        if (auto* button = qobject_cast<QPushButton*>(widget))
            QCOMPARE(button->text(), text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            QCOMPARE(group->title(), text);
    }

    // No host is bound here, so each value must already hold when the constructor returns.
    void windowSettings()
    {
        WindowFixture f;
        QCOMPARE(f.window->objectName(), QString("MainFrame"));
        QCOMPARE(f.window->windowTitle(), QString("标定"));
        QCOMPARE(f.window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(f.window->size(), QSize(963, 664));
        QCOMPARE(f.window->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!f.window->windowIcon().isNull());
        auto* ui = f.ui();
        QCOMPARE(ui->treeWidget->headerItem()->text(0), QString("解决方案资源管理"));
        QCOMPARE(ui->treeWidget->styleSheet(), QString("QTreeWidget::item{height:30px}"));
        QCOMPARE(ui->treeWidget->font().family(), QString("Consolas"));
        QCOMPARE(ui->tableWidget_2->columnCount(), 3);
        QCOMPARE(ui->tableWidget_2->horizontalHeaderItem(2)->text(), QString("ROI"));
        QCOMPARE(ui->tableWidget->columnCount(), 4);
        QCOMPARE(ui->tableWidget->horizontalHeaderItem(3)->text(), QString("值"));
        // The casts give the list one element type; pointers to different widget classes would not
        // let the compiler deduce it. With CustomContextMenu a right click emits
        // customContextMenuRequested, which popup slots taking a QPoint rely on.
        for (QWidget* custom : {static_cast<QWidget*>(ui->tableWidget_2), static_cast<QWidget*>(ui->tableWidget),
                                static_cast<QWidget*>(ui->listWidget), static_cast<QWidget*>(ui->gv_input)})
            QCOMPARE(custom->contextMenuPolicy(), Qt::CustomContextMenu);
        // The output viewer differs from the input viewer on purpose of this check: it must not
        // ask for a custom menu.
        QCOMPARE(ui->gv_output->contextMenuPolicy(), Qt::DefaultContextMenu);
        QCOMPARE(ui->gv_input->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(ui->gv_output->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Compares pointers, so the viewer has to hold the form's own label and not another one
        // with the same text.
        QCOMPARE(ui->gv_input->readoutLabel, ui->label_pixel_info);
        QVERIFY(ui->m_pbSaveBtn->isFlat());
        QCOMPARE(ui->m_pbSaveBtn->iconSize(), QSize(20, 20));
        QCOMPARE(Access::saveStatusLabel(*f.window), ui->label_SaveStatus);
        QVERIFY(Access::statusLabel(*f.window));
        // A label handed to a QStatusBar is reparented to it, so the parent's name shows that the
        // label really sits in the bar.
        QCOMPARE(Access::statusLabel(*f.window)->parentWidget()->objectName(), QString("statusBar"));
        QVERIFY(f.window->findChild<QAction*>("actionTest"));
    }

    // moc lists signals first and then slots, each in declaration order, so moving, renaming or
    // adding a signal or slot in the class changes this list. Code that connects or invokes by
    // string depends on these exact signatures.
    void metaObjectListsSignalsAndSlotsInOrder()
    {
        // OnBatchLoadImage stands here twice because moc records one entry per callable signature,
        // with and without the bool.
        const QStringList expected = {"sgShowStatus(QString)",
                                      "sgShowCameraImage(QImage)",
                                      "OnShowStatus(QString)",
                                      "OnTreeItemClick()",
                                      "OnBatchLoadImage(bool)",
                                      "OnBatchLoadImage()",
                                      "OnCopyFileTitle()",
                                      "OnSnapImage()",
                                      "OnParamPopMenu(QPoint)",
                                      "OnAddAlgo()",
                                      "OnEditAlgo()",
                                      "OnDeleteAlgo()",
                                      "OnSetAlgo()",
                                      "OnSetOutParam()",
                                      "OnRunAlgo()",
                                      "OnSelectAlgo()",
                                      "OnListWidgetPopMenu(QPoint)",
                                      "OnGvInputWidgetPopMenu(QPoint)",
                                      "OnListItemClick()",
                                      "OnListItemDoubleClick()",
                                      "OnClearResult()",
                                      "OnMainMenuTrigger(QAction*)",
                                      "OnTrigger()",
                                      "OnAddParam()",
                                      "OnDeleteParam()",
                                      "OnEditParam()",
                                      "OnInitCurrentAlgoParam()",
                                      "OnImportParam()",
                                      "OnExportParam()",
                                      "OnImportOutParam()",
                                      "OnExportOutParam()",
                                      "OnUpdateRelyOnAlgo()",
                                      "OnParamListPopMenu(QPoint)",
                                      "OnSetRunSolution()",
                                      "OnCellChanged(int,int)",
                                      "OnCellClicked(int,int)",
                                      "OnNextBtnClick()",
                                      "OnShowCameraImage(QImage)"};
        const QMetaObject& mo = CMainFrame::staticMetaObject;
        QCOMPARE(QString(mo.className()), QString("CMainFrame"));
        QStringList actual;
        // Starting at methodOffset skips what the base classes contribute, so a different set of
        // inherited methods cannot shift the result.
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
            const QMetaMethod m = mo.method(i);
            actual << QString::fromLatin1(m.methodSignature());
            // Relative indexes 0 and 1 are the two signals; from 2 on, each entry must be a public
            // slot. A method that became private or merely invokable would keep its signature and
            // pass the list comparison, so it is caught here.
            if (i - mo.methodOffset() >= 2) {
                QCOMPARE(m.methodType(), QMetaMethod::Slot);
                QCOMPARE(m.access(), QMetaMethod::Public);
            }
        }
        QCOMPARE(actual, expected);
        // A signature does not contain the return type, so it needs its own check. Calls through
        // invokeMethod with a bool return argument depend on it.
        QCOMPARE(QByteArray(mo.method(mo.indexOfSlot("OnRunAlgo()")).typeName()), QByteArray("bool"));
        QCOMPARE(QByteArray(mo.method(mo.indexOfSlot("OnClearResult()")).typeName()), QByteArray("void"));
    }

    void binding_data()
    {
        QTest::addColumn<bool>("noSolutionManager");
        QTest::addColumn<bool>("noCameraManager");
        QTest::addColumn<bool>("bound");
        // Binding succeeds only with both services present; the other two rows remove one each.
        QTest::newRow("both services") << false << false << true;
        QTest::newRow("no camera manager") << false << true << false;
        QTest::newRow("no solution manager") << true << false << false;
    }
    void binding()
    {
        QFETCH(bool, noSolutionManager);
        QFETCH(bool, noCameraManager);
        QFETCH(bool, bound);
        WindowFixture f;
        f.host.noSolutionManager = noSolutionManager;
        f.host.noCameraManager = noCameraManager;
        // Any non-null address will do as the second argument; the test only passes it along and
        // never looks at the value.
        int user = 0;
        QCOMPARE(f.window->BindHost(&f.host, &user), bound);
        // The host is stored even when BindHost returns false, so a failed bind does not leave the
        // window as it was.
        QCOMPARE(Access::host(*f.window), static_cast<IDesignerHost*>(&f.host));
        // What was taken before a failure stays taken.
        QCOMPARE(Access::solutionManager(*f.window) != nullptr, !noSolutionManager);
        // When the solution manager is missing, the test makes no demand on the camera manager,
        // which leaves the order of the later steps open.
        if (!noSolutionManager)
            QCOMPARE(Access::cameraManager(*f.window) != nullptr, !noCameraManager);
    }

    // Binds properly first, because only a window that already has a host can show that a null one
    // does not overwrite it. The call reports false and the earlier host remains.
    void bindingWithoutHostChangesNothing()
    {
        WindowFixture f;
        QVERIFY(f.bind());
        QVERIFY(!f.window->BindHost(nullptr, nullptr));
        QCOMPARE(Access::host(*f.window), static_cast<IDesignerHost*>(&f.host));
    }

    void statusSignalShowsTextUntilReplaced()
    {
        WindowFixture f;
        // Window and status bar live in the same thread, so the text must be there as soon as emit
        // returns, without running the event loop.
        emit f.window->sgShowStatus("first");
        QCOMPARE(f.window->statusBar()->currentMessage(), QString("first"));
        // Runs the event loop for 50 ms so that a message shown with a very short timeout would be
        // gone by the second comparison.
        QTest::qWait(50);
        QCOMPARE(f.window->statusBar()->currentMessage(), QString("first"));
        emit f.window->sgShowStatus("second");
        QCOMPARE(f.window->statusBar()->currentMessage(), QString("second"));
    }

    // The name that does trigger a save is action_save. The rows are near misses: one differs only
    // in the case of its first letter, one has another ending and one has no name.
    void mainMenuTriggerNeedsExactActionName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("other case") << "Action_save";
        QTest::newRow("other name") << "action_open";
        QTest::newRow("empty") << "";
    }
    void mainMenuTriggerNeedsExactActionName()
    {
        QFETCH(QString, name);
        WindowFixture f;
        QVERIFY(f.bind());
        QAction action(name, nullptr);
        action.setObjectName(name);
        QVERIFY(!f.window->OnMainMenuTrigger(&action));
        // A null action must be refused too, before its name is read.
        QVERIFY(!f.window->OnMainMenuTrigger(nullptr));
        // savedLists gains one entry per save request at the host, so an empty list shows that
        // nothing was asked for, not just that the return value was false.
        QVERIFY(f.host.savedLists.isEmpty());
    }

    void triggerIgnoresOtherSenders()
    {
        WindowFixture f;
        QVERIFY(f.bind());
        // In a direct call sender() is null, so the slot has to test it before comparing names.
        f.window->OnTrigger(); // no sender
        QPushButton other;
        // The name is the real button's plus one letter, so a comparison by prefix would wrongly
        // accept it.
        other.setObjectName("m_pbSaveBtnX");
        // A signal connection is needed here, because sender() is only set while a slot runs in
        // response to a signal.
        connect(&other, &QPushButton::clicked, f.window.get(), &CMainFrame::OnTrigger);
        other.click();
        QVERIFY(f.host.savedLists.isEmpty());
        QVERIFY(Access::saveStatusLabel(*f.window)->text().isEmpty());
    }

    // Frames of every format become the working image, grey ones as grey.
    void cameraFrameFromWorkerThreadBecomesWorkingImage_data()
    {
        QTest::addColumn<QImage>("frame");
        QTest::addColumn<cv::Mat>("expected");
        QImage rgb32(32, 16, QImage::Format_RGB32);
        rgb32.fill(qRgb(10, 200, 30));
        // QImage takes width then height, cv::Mat takes rows then columns, so 32 x 16 becomes (16,
        // 32). RGB32 lies in memory as B, G, R and an opaque fourth byte, which turns qRgb(10,
        // 200, 30) into 30, 200, 10, 255.
        QTest::newRow("RGB32") << rgb32 << cv::Mat(16, 32, CV_8UC4, cv::Scalar(30, 200, 10, 255));
        // Odd widths: QImage pads the rows of grey frames to whole words.
        QImage grey8(31, 15, QImage::Format_Grayscale8);
        // A row of 31 pixels takes 32 bytes, so copying the buffer as one block would shift each
        // later row by one pixel. The pattern changes with x and y to expose that, and its largest
        // value, 30 * 8 + 14 = 254, still fits a uchar.
        for (int y = 0; y < grey8.height(); ++y)
            for (int x = 0; x < grey8.width(); ++x)
                grey8.scanLine(y)[x] = uchar(x * 8 + y);
        cv::Mat grey8Expected(15, 31, CV_8UC1);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 31; ++x)
                grey8Expected.at<uchar>(y, x) = uchar(x * 8 + y);
        QTest::newRow("Grayscale8") << grey8 << grey8Expected;
        QImage grey16(7, 3, QImage::Format_Grayscale16);
        cv::Mat grey16Expected(3, 7, CV_16UC1);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) {
                // Values reach 6 * 1000 + 2 * 300 = 6600, beyond 8 bits, so a detour through an
                // 8-bit format would lose data. Rows of 7 pixels are 14 bytes padded to 16.
                const quint16 v = quint16(1000 * x + 300 * y);
                reinterpret_cast<quint16*>(grey16.scanLine(y))[x] = v;
                grey16Expected.at<quint16>(y, x) = v;
            }
        QTest::newRow("Grayscale16") << grey16 << grey16Expected;
        QImage rgb888(5, 3, QImage::Format_RGB888);
        rgb888.fill(QColor(1, 2, 3));
        // Three channels stay three, but the order turns from R, G, B to B, G, R, so 1, 2, 3 is
        // expected as 3, 2, 1. Rows of 15 bytes are padded to 16 here as well.
        QTest::newRow("RGB888") << rgb888 << cv::Mat(3, 5, CV_8UC3, cv::Scalar(3, 2, 1));
        QImage rgba(4, 2, QImage::Format_RGBA8888);
        rgba.fill(QColor(40, 50, 60, 255));
        // Red and blue swap places and alpha is kept: 40, 50, 60, 255 becomes 60, 50, 40, 255.
        QTest::newRow("RGBA8888 via ARGB32") << rgba << cv::Mat(2, 4, CV_8UC4, cv::Scalar(60, 50, 40, 255));
    }

    void cameraFrameFromWorkerThreadBecomesWorkingImage()
    {
        QFETCH(QImage, frame);
        QFETCH(cv::Mat, expected);
        WindowFixture f;
        // The second number given to addTask is the station, and it selects the camera: station 2
        // here, camera 2 below, and 2 again in requestedIds.
        auto* task = f.host.solutionManager.addSolution(1, "S")->addTask(4, 2, "T");
        rktest::TestCamera* camera = f.host.cameraManager.addCamera(2);
        QVERIFY(f.bind());
        // Sets the current task directly instead of through the tree, which keeps the test to the
        // camera path. It must precede OnSnapImage, which fails without a task.
        Access::currentTask(*f.window) = task;
        QVERIFY(f.window->OnSnapImage());
        QCOMPARE(f.host.cameraManager.requestedIds, QList<int>{2});
        QCOMPARE(camera->receiverCount(), 1);

        // QSignalSpy connects directly and so records in the emitting thread. After join the count
        // is complete, although the GUI thread has not handled anything yet.
        QSignalSpy spy(f.window.get(), &CMainFrame::sgShowCameraImage);
        std::thread worker([&] { camera->deliver(frame); });
        worker.join();
        QCOMPARE(spy.count(), 1);
        // Queued to the GUI thread: nothing stored until the event loop runs.
        QVERIFY(task->info.workingImage.empty());
        // Spins the event loop until the queued slot has run. A plain check would fail, since
        // nothing else delivers the queued call in this test.
        QTRY_VERIFY(!task->info.workingImage.empty());
        const cv::Mat& stored = task->info.workingImage;
        QCOMPARE(stored.type(), expected.type());
        QCOMPARE(stored.cols, expected.cols);
        QCOMPARE(stored.rows, expected.rows);
        QVERIFY(stored.data != frame.constBits()); // a deep copy, not the frame's memory
        // NORM_INF is the largest absolute difference of any channel value, so 0 means identical
        // images. It needs equal type and size, which is why those are compared first.
        QCOMPARE(cv::norm(stored, expected, cv::NORM_INF), 0.0);
        QVERIFY(f.ui()->gv_input->pixmapItem);
        QCOMPARE(f.ui()->gv_input->imageSize, frame.size());
    }

    void cameraFloodKeepsOnlyTheNewestFrame()
    {
        rktest::TestHost host;
        auto* task = host.solutionManager.addSolution(1, "S")->addTask(4, 3, "T");
        rktest::TestCamera* camera = host.cameraManager.addCamera(3);
        CMainFrame w;
        QVERIFY(w.BindHost(&host, nullptr));
        Access::currentTask(w) = task;
        QVERIFY(w.OnSnapImage());

        // Five frames arrive before the window gets to run: one signal, four frames dropped.
        QSignalSpy spy(&w, &CMainFrame::sgShowCameraImage);
        std::thread worker([&] {
            for (int i = 1; i <= 5; ++i) {
                QImage frame(6, 4, QImage::Format_RGB888);
                frame.fill(qRgb(10 * i, 0, 0));
                camera->deliver(frame);
            }
        });
        worker.join();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(w.droppedCameraFrames(), quint64(4));

        QTRY_VERIFY(!task->info.workingImage.empty());
        QCOMPARE(int(task->info.workingImage.at<cv::Vec3b>(0, 0)[2]), 50); // the fifth frame, B G R
        rkImgViewer* viewer = Access::ui(w)->gv_input;
        QCOMPARE(viewer->shownImage()->pixel(0, 0), qRgb(50, 0, 0));
        QCoreApplication::processEvents();
        QCOMPARE(int(task->info.workingImage.at<cv::Vec3b>(0, 0)[2]), 50); // no older frame follows
    }

    void cameraFrameWithoutTaskIsOnlyShown()
    {
        WindowFixture f;
        QImage frame(8, 8, QImage::Format_RGB32);
        frame.fill(Qt::white);
        // Calls the slot directly on an unbound window, so it has to cope with having neither host
        // nor task and still display the frame.
        f.window->OnShowCameraImage(frame);
        QVERIFY(f.ui()->gv_input->pixmapItem);
        QCOMPARE(f.ui()->gv_input->imageSize, QSize(8, 8));
    }

    void snapWithoutCameraOrTaskFails()
    {
        WindowFixture f;
        auto* task = f.host.solutionManager.addSolution(1, "S")->addTask(4, 7, "T");
        // Runs before bind, so both host and task are absent and the slot must return false rather
        // than use either.
        QVERIFY(!f.window->OnSnapImage()); // no task
        QVERIFY(f.bind());
        Access::currentTask(*f.window) = task;
        QVERIFY(!f.window->OnSnapImage()); // no camera for station 7
    }

    // The camera keeps and calls whatever it was given: the window hands it no null callback.
    void callbackIsReplacedAndStoppedWithTheWindow()
    {
        WindowFixture f;
        auto* task = f.host.solutionManager.addSolution(1, "S")->addTask(4, 1, "T");
        rktest::TestCamera* camera = f.host.cameraManager.addCamera(1);
        camera->storesNull = true;
        QVERIFY(f.bind());
        Access::currentTask(*f.window) = task;
        QVERIFY(f.window->OnSnapImage());
        QVERIFY(f.window->OnSnapImage());
        QCOMPARE(camera->receiverCount(), 1);
        void* receiver = f.window.get();
        const ImageCallback own = camera->callbackOf(receiver);
        QVERIFY(own);
        f.window.reset();
        QCOMPARE(camera->nullRegistrations, 0);
        QVERIFY(camera->callbackOf(receiver) == &rk::ignoreCameraFrame);
        QVERIFY(camera->callbackOf(receiver) != own);
        camera->deliver(QImage(4, 4, QImage::Format_RGB32)); // reaches no window, must not crash
        std::thread worker([camera] { camera->deliver(QImage(4, 4, QImage::Format_Grayscale8)); });
        worker.join();
        QCoreApplication::processEvents();
    }
};

// Widgets need a QApplication, which this main creates. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMainFrameBind)
#include "test_mainframe_bind.moc"
