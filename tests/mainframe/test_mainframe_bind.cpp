// The main window as built: its form, meta-object, binding to the host, status text,
// save-trigger sender checks and the camera frame path.
#include "windowfixture.h"

#include "imaging/rkimgviewer.h"

#include <QtTest>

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
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("text");
        QTest::newRow("save button") << "m_pbSaveBtn" << "QPushButton" << "保存";
        QTest::newRow("save status") << "label_SaveStatus" << "QLabel" << "";
        QTest::newRow("tree") << "treeWidget" << "RkTreeWidget" << "";
        QTest::newRow("pixel info") << "label_pixel_info" << "QLabel" << "Pixel info: ...";
        QTest::newRow("input viewer") << "gv_input" << "rkImgViewer" << "";
        QTest::newRow("output viewer") << "gv_output" << "rkImgViewer" << "";
        QTest::newRow("image group") << "groupBox" << "QGroupBox" << "导入图片：";
        QTest::newRow("image list") << "listWidget" << "QListWidget" << "";
        QTest::newRow("capture") << "pushButton_8" << "QPushButton" << "拍摄";
        QTest::newRow("next") << "pushButton_next" << "QPushButton" << ">";
        QTest::newRow("log group") << "groupBox_3" << "QGroupBox" << "输出结果：";
        QTest::newRow("log") << "textEdit" << "QTextEdit" << "";
        QTest::newRow("clear log") << "pushButton_5" << "QPushButton" << "清空结果";
        QTest::newRow("algorithm group") << "groupBox_2" << "QGroupBox" << "算法列表";
        QTest::newRow("algorithm table") << "tableWidget_2" << "QTableWidget" << "";
        QTest::newRow("parameter group") << "groupBox_4" << "QGroupBox" << "参数列表";
        QTest::newRow("parameter table") << "tableWidget" << "QTableWidget" << "";
        QTest::newRow("status bar") << "statusBar" << "QStatusBar" << "";
        QTest::newRow("splitter 3") << "splitter_3" << "QSplitter" << "";
        QTest::newRow("frame 2") << "frame_2" << "QFrame" << "";
    }
    void formWidgets()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, text);
        WindowFixture f;
        QWidget* widget = f.window->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(QString(widget->metaObject()->className()), className);
        if (auto* button = qobject_cast<QPushButton*>(widget))
            QCOMPARE(button->text(), text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            QCOMPARE(group->title(), text);
    }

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
        for (QWidget* custom : {static_cast<QWidget*>(ui->tableWidget_2), static_cast<QWidget*>(ui->tableWidget),
                                static_cast<QWidget*>(ui->listWidget), static_cast<QWidget*>(ui->gv_input)})
            QCOMPARE(custom->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(ui->gv_output->contextMenuPolicy(), Qt::DefaultContextMenu);
        QCOMPARE(ui->gv_input->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(ui->gv_output->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(ui->gv_input->readoutLabel, ui->label_pixel_info);
        QVERIFY(ui->m_pbSaveBtn->isFlat());
        QCOMPARE(ui->m_pbSaveBtn->iconSize(), QSize(20, 20));
        QCOMPARE(Access::saveStatusLabel(*f.window), ui->label_SaveStatus);
        QVERIFY(Access::statusLabel(*f.window));
        QCOMPARE(Access::statusLabel(*f.window)->parentWidget()->objectName(), QString("statusBar"));
        QVERIFY(f.window->findChild<QAction*>("actionTest"));
    }

    void metaObjectListsSignalsAndSlotsInOrder()
    {
        const QStringList expected = {
            "sgShowStatus(QString)", "sgShowCameraImage(QImage)",
            "OnShowStatus(QString)", "OnTreeItemClick()", "OnBatchLoadImage(bool)", "OnBatchLoadImage()",
            "OnCopyFileTitle()", "OnSnapImage()", "OnParamPopMenu(QPoint)", "OnAddAlgo()", "OnEditAlgo()",
            "OnDeleteAlgo()", "OnSetAlgo()", "OnSetOutParam()", "OnRunAlgo()", "OnSelectAlgo()",
            "OnListWidgetPopMenu(QPoint)", "OnGvInputWidgetPopMenu(QPoint)", "OnListItemClick()",
            "OnListItemDoubleClick()", "OnClearResult()", "OnMainMenuTrigger(QAction*)", "OnTrigger()",
            "OnAddParam()", "OnDeleteParam()", "OnEditParam()", "OnInitCurrentAlgoParam()", "OnImportParam()",
            "OnExportParam()", "OnImportOutParam()", "OnExportOutParam()", "OnUpdateRelyOnAlgo()",
            "OnParamListPopMenu(QPoint)", "OnSetRunSolution()", "OnCellChanged(int,int)",
            "OnCellClicked(int,int)", "OnNextBtnClick()", "OnShowCameraImage(QImage)"};
        const QMetaObject& mo = CMainFrame::staticMetaObject;
        QCOMPARE(QString(mo.className()), QString("CMainFrame"));
        QStringList actual;
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
            const QMetaMethod m = mo.method(i);
            actual << QString::fromLatin1(m.methodSignature());
            if (i - mo.methodOffset() >= 2) {
                QCOMPARE(m.methodType(), QMetaMethod::Slot);
                QCOMPARE(m.access(), QMetaMethod::Public);
            }
        }
        QCOMPARE(actual, expected);
        QCOMPARE(QByteArray(mo.method(mo.indexOfSlot("OnRunAlgo()")).typeName()), QByteArray("bool"));
        QCOMPARE(QByteArray(mo.method(mo.indexOfSlot("OnClearResult()")).typeName()), QByteArray("void"));
    }

    void binding_data()
    {
        QTest::addColumn<bool>("noSolutionManager");
        QTest::addColumn<bool>("noCameraManager");
        QTest::addColumn<bool>("bound");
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
        int user = 0;
        QCOMPARE(f.window->BindHost(&f.host, &user), bound);
        QCOMPARE(Access::host(*f.window), static_cast<IDesignerHost*>(&f.host));
        // What was taken before a failure stays taken.
        QCOMPARE(Access::solutionManager(*f.window) != nullptr, !noSolutionManager);
        if (!noSolutionManager)
            QCOMPARE(Access::cameraManager(*f.window) != nullptr, !noCameraManager);
    }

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
        emit f.window->sgShowStatus("first");
        QCOMPARE(f.window->statusBar()->currentMessage(), QString("first"));
        QTest::qWait(50);
        QCOMPARE(f.window->statusBar()->currentMessage(), QString("first"));
        emit f.window->sgShowStatus("second");
        QCOMPARE(f.window->statusBar()->currentMessage(), QString("second"));
    }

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
        QVERIFY(!f.window->OnMainMenuTrigger(nullptr));
        QVERIFY(f.host.savedLists.isEmpty());
    }

    void triggerIgnoresOtherSenders()
    {
        WindowFixture f;
        QVERIFY(f.bind());
        f.window->OnTrigger(); // no sender
        QPushButton other;
        other.setObjectName("m_pbSaveBtnX");
        connect(&other, &QPushButton::clicked, f.window.get(), &CMainFrame::OnTrigger);
        other.click();
        QVERIFY(f.host.savedLists.isEmpty());
        QVERIFY(Access::saveStatusLabel(*f.window)->text().isEmpty());
    }

    void cameraFrameFromWorkerThreadBecomesWorkingImage()
    {
        WindowFixture f;
        auto* task = f.host.solutionManager.addSolution(1, "S")->addTask(4, 2, "T");
        rktest::TestCamera* camera = f.host.cameraManager.addCamera(2);
        QVERIFY(f.bind());
        Access::currentTask(*f.window) = task;
        QVERIFY(f.window->OnSnapImage());
        QCOMPARE(f.host.cameraManager.requestedIds, QList<int>{2});
        QCOMPARE(camera->receiverCount(), 1);

        QImage frame(32, 16, QImage::Format_RGB32);
        frame.fill(qRgb(10, 200, 30));
        QSignalSpy spy(f.window.get(), &CMainFrame::sgShowCameraImage);
        std::thread worker([&] { camera->deliver(frame); });
        worker.join();
        QCOMPARE(spy.count(), 1);
        // Queued to the GUI thread: nothing stored until the event loop runs.
        QVERIFY(task->info.workingImage.empty());
        QTRY_VERIFY(!task->info.workingImage.empty());
        const cv::Mat& stored = task->info.workingImage;
        QCOMPARE(stored.cols, 32);
        QCOMPARE(stored.rows, 16);
        QVERIFY(stored.data != frame.constBits()); // a deep copy, not the frame's memory
        QCOMPARE(stored.at<cv::Vec4b>(0, 0)[1], uchar(200));
        QVERIFY(f.ui()->gv_input->pixmapItem);
        QCOMPARE(f.ui()->gv_input->imageSize, QSize(32, 16));
    }

    void cameraFrameWithoutTaskIsOnlyShown()
    {
        WindowFixture f;
        QImage frame(8, 8, QImage::Format_RGB32);
        frame.fill(Qt::white);
        f.window->OnShowCameraImage(frame);
        QVERIFY(f.ui()->gv_input->pixmapItem);
        QCOMPARE(f.ui()->gv_input->imageSize, QSize(8, 8));
    }

    void snapWithoutCameraOrTaskFails()
    {
        WindowFixture f;
        auto* task = f.host.solutionManager.addSolution(1, "S")->addTask(4, 7, "T");
        QVERIFY(!f.window->OnSnapImage()); // no task
        QVERIFY(f.bind());
        Access::currentTask(*f.window) = task;
        QVERIFY(!f.window->OnSnapImage()); // no camera for station 7
    }

    void callbackIsReplacedAndRemovedWithTheWindow()
    {
        WindowFixture f;
        auto* task = f.host.solutionManager.addSolution(1, "S")->addTask(4, 1, "T");
        rktest::TestCamera* camera = f.host.cameraManager.addCamera(1);
        QVERIFY(f.bind());
        Access::currentTask(*f.window) = task;
        QVERIFY(f.window->OnSnapImage());
        QVERIFY(f.window->OnSnapImage());
        QCOMPARE(camera->receiverCount(), 1);
        f.window.reset();
        QCOMPARE(camera->receiverCount(), 0);
        camera->deliver(QImage(4, 4, QImage::Format_RGB32)); // reaches nobody, must not crash
    }
};

QTEST_MAIN(TestMainFrameBind)
#include "test_mainframe_bind.moc"
