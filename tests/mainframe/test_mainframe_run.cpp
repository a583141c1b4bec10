// SPDX-License-Identifier: Apache-2.0
// Image inputs of the main window, running an algorithm and the result log.
#include "windowfixture.h"

#include "imaging/rkimgviewer.h"
#include "mainframe/runlog.h"

#include <QClipboard>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>

#include <opencv2/imgcodecs.hpp>

namespace {

// Id under which the tests register their algorithm with a task and later look it up again to set
// outputs or count runs.
constexpr int kBlobId = 5;

// Calls a slot by name through the meta-object, so a data row can carry the slot as text. The
// direct connection runs it inside this call, which is what makes the return value available. An
// unknown slot logs a warning and gives false.
bool invokeBool(QObject* object, const char* slot)
{
    bool result = false;
    if (!QMetaObject::invokeMethod(object, slot, Qt::DirectConnection, Q_RETURN_ARG(bool, result)))
        qWarning("no slot %s", slot);
    return result;
}

// Writes a grey BMP of the given size and value; returns its path.
QString writeGrey(const QTemporaryDir& dir, const QString& name, int width, int value)
{
    const QString path = dir.filePath(name);
    // cv::Mat takes rows before columns, so the image is 10 pixels high and `width` wide. The
    // tests tell the files apart by that width.
    const cv::Mat image(10, width, CV_8UC1, cv::Scalar(value));
    cv::imwrite(path.toLocal8Bit().toStdString(), image);
    return path;
}

// toPlainText joins paragraphs with a newline, so splitting this text at newlines gives one
// element per log entry.
QString logText(FrameFixture& f) { return f.ui()->textEdit->toPlainText(); }

} // namespace

class TestMainFrameRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void listMenu();
    void loadThreeFiles();
    void loadCancelledKeepsList();
    void selectionKeepsEveryReadableFile_data();
    void selectionKeepsEveryReadableFile();
    void colourPngLoadsGrey();
    void listItemClick();
    void nextButton_data();
    void nextButton();
    void doubleClickRuns();
    void fullLogEntry();
    void doubleAndImageOutputs();
    void nullImageOutput();
    void failureEntry();
    void failureReasonFromHost_data();
    void failureReasonFromHost();
    void noOutputsNoEntry();
    void escapedNames();
    void clearResult();
    void logKeepsNewestEntries();
    void copyFileTitle();
    void snapImage();
    void logNamesTheImageUsed_data();
    void logNamesTheImageUsed();
    void noCurrentTask_data();
    void noCurrentTask();

private:
    // Must come before loadThree, because the file names given there are resolved against the
    // image folder set here.
    bool openWithAlgorithm(FrameFixture& f);
    // Loads a.bmp, b.bmp, c.bmp (widths 11, 12, 13) through the file dialog.
    bool loadThree(FrameFixture& f);
    // The folder and the images in it are deleted together with the test object.
    QTemporaryDir dir;
};

void TestMainFrameRun::initTestCase()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(dir.isValid());
    writeGrey(dir, QStringLiteral("a.bmp"), 11, 10);
    writeGrey(dir, QStringLiteral("b.bmp"), 12, 20);
    writeGrey(dir, QStringLiteral("c.bmp"), 13, 30);
    writeGrey(dir, QStringLiteral("d.tif"), 14, 40);
    writeGrey(dir, QStringLiteral("e.tiff"), 15, 50);
    for (const QString& name : {QStringLiteral("broken.png"), QStringLiteral("broken.jpg")}) {
        QFile junk(dir.filePath(name));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not an image at all");
    }
}

bool TestMainFrameRun::openWithAlgorithm(FrameFixture& f)
{
    // The algorithm is registered before the window opens and the task is clicked, so it is
    // already there when the click fills the views.
    f.taskA->addAlgorithm(kBlobId, QStringLiteral("Blob"), 1);
    f.taskA->info.imageFolder = dir.path();
    return f.open() && f.clickTask(f.taskA);
}

bool TestMainFrameRun::loadThree(FrameFixture& f)
{
    // The answer is prepared before the call, since the dialog opens and closes inside
    // OnBatchLoadImage. The quoted names are relative to the dialog's folder, which is the task's
    // image folder.
    rktest::answerFileDialog(QStringLiteral("\"a.bmp\" \"b.bmp\" \"c.bmp\""));
    return f.window->OnBatchLoadImage(true);
}

void TestMainFrameRun::listMenu()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    rktest::MenuEntries entries;
    rktest::captureMenu(&entries);
    QVERIFY(!f.window->OnListWidgetPopMenu(QPoint()));
    // "加载标定图片" first; the entry that saves the working image comes after it.
    QCOMPARE(entries.texts, (QStringList{"加载标定图片", "保存当前图片..."}));

    rktest::FileDialogSeen seen;
    rktest::answerFileDialog(QStringLiteral("\"b.bmp\" \"a.bmp\""), &seen);
    rktest::chooseMenuEntry(QStringLiteral("加载标定图片"));
    QVERIFY(f.window->OnListWidgetPopMenu(QPoint()));
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("open file"));
    QCOMPARE(seen.directory, QDir(dir.path()).absolutePath());
    // Every format the image reader reads, TIFF among them (xpm, which it cannot read, is not offered).
    QCOMPARE(seen.nameFilters,
             QStringList{"Images (*.bmp *.dib *.png *.jpg *.jpeg *.jpe *.tif *.tiff *.webp *.jp2 *.pbm "
                         "*.pgm *.ppm *.pnm *.pfm *.sr *.ras *.hdr *.pic)"});
    QCOMPARE(f.ui()->listWidget->count(), 2);
}

void TestMainFrameRun::selectionKeepsEveryReadableFile_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("named"); // files the message names; none: no message
    QTest::addColumn<int>("width");         // of the working image; 0: empty
    QTest::newRow("bmp then tif") << QStringList{"a.bmp", "d.tif"} << QStringList{"a.bmp", "d.tif"} << QStringList{}
                                  << 11;
    QTest::newRow("tiff first") << QStringList{"e.tiff", "b.bmp"} << QStringList{"e.tiff", "b.bmp"} << QStringList{}
                                << 15;
    QTest::newRow("unreadable between") << QStringList{"a.bmp", "broken.png", "d.tif"} << QStringList{"a.bmp", "d.tif"}
                                        << QStringList{"broken.png"} << 11;
    QTest::newRow("unreadable first") << QStringList{"broken.png", "c.bmp"} << QStringList{"c.bmp"}
                                      << QStringList{"broken.png"} << 13;
    QTest::newRow("two unreadable") << QStringList{"broken.png", "a.bmp", "broken.jpg"} << QStringList{"a.bmp"}
                                    << QStringList{"broken.png", "broken.jpg"} << 11;
    QTest::newRow("nothing readable") << QStringList{"broken.jpg"} << QStringList{} << QStringList{"broken.jpg"} << 0;
}

void TestMainFrameRun::selectionKeepsEveryReadableFile()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, named);
    QFETCH(int, width);
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QStringList quoted;
    for (const QString& name : chosen)
        quoted << QStringLiteral("\"%1\"").arg(name);
    rktest::answerFileDialog(quoted.join(QLatin1Char(' ')));
    int messages = 0;
    QString message;
    int listedWhenNamed = -1;
    if (!named.isEmpty())
        rktest::runWhenModalOf<QMessageBox>([&](QMessageBox* box) {
            ++messages;
            message = box->text();
            listedWhenNamed = f.ui()->listWidget->count(); // the others are loaded first
            box->accept();
        });
    QVERIFY(f.window->OnBatchLoadImage(true));
    QTest::qWait(50); // a second message would have shown by now
    rktest::cancelPendingModalActions();

    QStringList texts;
    for (int i = 0; i < f.ui()->listWidget->count(); ++i)
        texts << f.ui()->listWidget->item(i)->text();
    QCOMPARE(texts, listed);
    QCOMPARE(f.taskA->info.workingImage.cols, width);
    if (width > 0)
        QCOMPARE(f.taskA->info.imageName, listed.first());
    QCOMPARE(messages, named.isEmpty() ? 0 : 1);
    if (named.isEmpty())
        return;
    QCOMPARE(listedWhenNamed, listed.size());
    for (const QString& name : named)
        QVERIFY2(message.contains(name), qPrintable(message));
    for (const QString& name : listed)
        QVERIFY2(!message.contains(name), qPrintable(message));
}

void TestMainFrameRun::loadThreeFiles()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadThree(f));

    QListWidget* list = f.ui()->listWidget;
    QCOMPARE(list->count(), 3);
    const QStringList names = {"a.bmp", "b.bmp", "c.bmp"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list->item(i)->text(), names.at(i));
        // The visible text is the bare file name, while the full path travels in the user role.
        QCOMPARE(list->item(i)->data(Qt::UserRole).toString(), dir.filePath(names.at(i)));
    }
    // Together these settings make the list one horizontal strip of thumbnails that neither wraps
    // nor lets the user drag items about.
    QCOMPARE(list->viewMode(), QListView::IconMode);
    QCOMPARE(list->flow(), QListView::LeftToRight);
    QVERIFY(!list->isWrapping());
    QCOMPARE(list->movement(), QListView::Static);
    QCOMPARE(list->spacing(), 12);

    const cv::Mat& working = f.taskA->info.workingImage;
    // The first file of the selection becomes the working image: width 11 and grey value 10 are
    // those of a.bmp.
    QCOMPARE(working.cols, 11);
    QCOMPARE(working.type(), CV_8UC1);
    QCOMPARE(int(working.at<uchar>(0, 0)), 10);
    // Equal data pointers mean that the held calibration image shares the working image's pixels
    // instead of having its own copy.
    QCOMPARE(Access::calibImage(*f.window).data, working.data);
    QCOMPARE(f.taskA->info.imageName, QStringLiteral("a.bmp"));
    QVERIFY(f.ui()->gv_input->pixmapItem);
    QCOMPARE(f.ui()->gv_input->imageSize, QSize(11, 10));
    // Loading images does not count as a change to the task.
    QVERIFY(Access::modifiedTasks(*f.window).isEmpty());
}

void TestMainFrameRun::loadCancelledKeepsList()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadThree(f));
    // The buffer's address is compared, not its content, so even a reload of the same picture
    // would be noticed. The held calibration image also refers to this buffer, which keeps the
    // address from being reused.
    const uchar* before = f.taskA->info.workingImage.data;
    rktest::answerFileDialog(QString());
    QVERIFY(!f.window->OnBatchLoadImage(true));
    QCOMPARE(f.ui()->listWidget->count(), 3);
    QCOMPARE(f.taskA->info.workingImage.data, before);
}

void TestMainFrameRun::colourPngLoadsGrey()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QImage colour(6, 5, QImage::Format_RGB32);
    // A 32-bit colour picture, so the single-channel type checked below can come about only by a
    // conversion during loading.
    colour.fill(QColor(0, 0, 255));
    const QString path = dir.filePath(QStringLiteral("blue.png"));
    QVERIFY(colour.save(path));

    rktest::answerFileDialog(path);
    QVERIFY(f.window->OnBatchLoadImage(true));
    QCOMPARE(f.taskA->info.workingImage.type(), CV_8UC1);
    QCOMPARE(f.taskA->info.workingImage.cols, 6);
    QCOMPARE(f.taskA->info.imageName, QStringLiteral("blue.png"));
}

void TestMainFrameRun::listItemClick()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadThree(f));
    // Still the buffer of a.bmp, taken when the files were loaded. The click below must leave it
    // alone.
    const uchar* held = Access::calibImage(*f.window).data;

    QListWidget* list = f.ui()->listWidget;
    // Item views receive mouse events on their viewport, and visualItemRect is in viewport
    // coordinates, so the click is sent there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(f.taskA->info.workingImage.cols, 12);
    QCOMPARE(f.taskA->info.imageName, QStringLiteral("b.bmp"));
    QCOMPARE(f.ui()->gv_input->imageSize, QSize(12, 10));
    // Picking another picture changes the working image but not the held calibration image, and a
    // single click does not run the algorithm.
    QCOMPARE(Access::calibImage(*f.window).data, held);
    QCOMPARE(f.taskA->algorithm(kBlobId)->runCalls, 0);
}

void TestMainFrameRun::nextButton_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("imageName");
    // Width and name describe the working image after the press. From row 1 the button moves to
    // row 2 and loads c.bmp, which is 13 wide.
    QTest::newRow("second to last") << 1 << 2 << 13 << "c.bmp";
    QTest::newRow("last stays") << 2 << 2 << 12 << "b.bmp"; // only runs again on b's image
    // Row -1 means that no item is current; the button then starts at the first one.
    QTest::newRow("none to first") << -1 << 0 << 11 << "a.bmp";
}

void TestMainFrameRun::nextButton()
{
    QFETCH(int, startRow);
    QFETCH(int, endRow);
    QFETCH(int, width);
    QFETCH(QString, imageName);

    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadThree(f));
    QListWidget* list = f.ui()->listWidget;
    // The working image is b's before the press, whatever row is current.
    list->setCurrentRow(1);
    // Changing the current row does not load anything by itself; this call loads b.bmp.
    QVERIFY(f.window->OnListItemClick());
    // The row moves without a load, so in the "last stays" case row 2 is current while b.bmp is
    // still the working image. The expected width of 12 shows that the button did not load c.bmp
    // there.
    list->setCurrentRow(startRow);

    QTest::mouseClick(f.ui()->pushButton_next, Qt::LeftButton);
    QCOMPARE(list->currentRow(), endRow);
    QCOMPARE(f.taskA->info.workingImage.cols, width);
    QCOMPARE(f.taskA->info.imageName, imageName);
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    // One press gives exactly one run, also when the row could not advance.
    QCOMPARE(blob->runCalls, 1);
    // The algorithm gets the working image's own pixels, not a copy.
    QCOMPARE(f.taskA->info.runImage.data, f.taskA->info.workingImage.data);
}

void TestMainFrameRun::doubleClickRuns()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadThree(f));
    // A failing run makes the slot's return value tell something: false has to come from the
    // algorithm, since item and task are both present.
    f.taskA->algorithm(kBlobId)->runResult = false;
    QListWidget* list = f.ui()->listWidget;
    const QPoint centre = list->visualItemRect(list->item(2)).center();
    // A user's double click: a click, then the second press that the system reports as double.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // The leading single click adds no run, so the whole gesture counts as one.
    QCOMPARE(f.taskA->algorithm(kBlobId)->runCalls, 1);
    QVERIFY(!f.window->OnListItemDoubleClick()); // the run's result
    QCOMPARE(f.taskA->algorithm(kBlobId)->runCalls, 2);
}

void TestMainFrameRun::fullLogEntry()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    blob->addOutput(1, QStringLiteral("count"), INT, 3);
    blob->addOutput(2, QStringLiteral("flag"), BOOLEAN, true);
    blob->addOutput(3, QStringLiteral("pt"), POINT, QPoint(4, 5));
    blob->nullEntries = true;
    f.taskA->info.imageName = QStringLiteral("a.bmp");
    f.taskA->info.workingImage = cv::Mat(3, 3, CV_8UC1, cv::Scalar(1));

    QVERIFY(f.window->OnRunAlgo());
    QCOMPARE(blob->runCalls, 1);
    QCOMPARE(f.taskA->info.runImage.data, f.taskA->info.workingImage.data);
    const QRegularExpression expected(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 算法名称:Blob,图片名称:a\\.bmp,count:3,flag:true,"
                       "pt:\\(4,5\\)$"));
    QVERIFY2(expected.match(logText(f)).hasMatch(), qPrintable(logText(f)));
    const QString html = f.ui()->textEdit->toHtml();
    QVERIFY(html.contains(QStringLiteral("color:#ff0000")));
#if QT_VERSION_MAJOR >= 6
    // Qt 6 writes bold as the CSS weight 700.
    QVERIFY(html.contains(QStringLiteral("font-weight:700")) || html.contains(QStringLiteral("font-weight:bold")));
#else
    QVERIFY(html.contains(QStringLiteral("font-weight:600")) || html.contains(QStringLiteral("font-weight:bold")));
#endif

    // A second run appends a second paragraph.
    QVERIFY(f.window->OnRunAlgo());
    QCOMPARE(logText(f).split(QLatin1Char('\n')).size(), 2);
}

void TestMainFrameRun::doubleAndImageOutputs()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    QImage produced(30, 20, QImage::Format_RGB32);
    produced.fill(Qt::white);
    // Doubles are shortened to six digits, so 0.1234567 appears as 0.123457. Point coordinates
    // drop a zero fraction, so 2.0 appears as 2.
    blob->addOutput(1, QStringLiteral("d"), DOUBLE, 0.1234567);
    blob->addOutput(2, QStringLiteral("img"), IMAGE, produced);
    blob->addOutput(3, QStringLiteral("pf"), POINTF, QPointF(1.5, 2.0));
    blob->addOutput(4, QStringLiteral("r"), RECT, QRect(1, 2, 3, 4));

    QVERIFY(f.window->OnRunAlgo());
    // The pattern has no start anchor, which leaves the time free. No picture was loaded, and the
    // name part is absent between algorithm and outputs. The image and the rectangle keep their
    // names but have nothing after the colon.
    const QRegularExpression expected(QStringLiteral(" 算法名称:Blob,d:0\\.123457,img:,pf:\\(1\\.5,2\\),r:$"));
    QVERIFY2(expected.match(logText(f)).hasMatch(), qPrintable(logText(f)));
    // The picture goes to the output view instead of the log; 30 by 20 is the size of the produced
    // image, not of an input.
    QVERIFY(f.ui()->gv_output->pixmapItem);
    QCOMPARE(f.ui()->gv_output->imageSize, QSize(30, 20));
}

void TestMainFrameRun::nullImageOutput()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    // An output without a value still gets its name into the log, and the output view stays empty
    // rather than showing a blank picture.
    f.taskA->algorithm(kBlobId)->addOutput(1, QStringLiteral("img"), IMAGE, QVariant());
    QVERIFY(f.window->OnRunAlgo());
    QVERIFY(!f.ui()->gv_output->pixmapItem);
    QVERIFY(logText(f).endsWith(QStringLiteral("img:")));
}

void TestMainFrameRun::failureEntry()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    blob->addOutput(1, QStringLiteral("count"), INT, 3);
    blob->runResult = false;
    QVERIFY(!f.window->OnRunAlgo());
    // Compared as a whole: a failed run writes just this message, with neither a time nor the
    // output added above.
    QCOMPARE(logText(f), QStringLiteral("加载算法失败,请检查是否配置相应的算法库"));
    QVERIFY(f.ui()->textEdit->toHtml().contains(QStringLiteral("color:#ff0000")));
}

// A host that says why a run failed gets one more red part in the failure entry; without the
// service, or with an empty answer, the entry is exactly what it always was.
void TestMainFrameRun::failureReasonFromHost_data()
{
    const QString red = QStringLiteral("<span style='font-size:10px;color:#ff0000;'>");
    const QString end = QStringLiteral("</span>");
    const QString failed = QStringLiteral("加载算法失败,请检查是否配置相应的算法库");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("shown");    // the log's plain text
    QTest::addColumn<QString>("appended"); // the HTML the log was given
    QTest::newRow("no service") << false << "edgewidth: no edge in the first ROI" << failed << red + failed + end;
    QTest::newRow("empty answer") << true << "" << failed << red + failed + end;
    QTest::newRow("blank answer") << true << "  " << failed << red + failed + end;
    QTest::newRow("reason") << true << "edgewidth: no edge in the first ROI"
                            << failed + "：edgewidth: no edge in the first ROI"
                            << red + failed + end + red + "：edgewidth: no edge in the first ROI" + end;
    QTest::newRow("markup stays text") << true << "<b>bold</b> & co" << failed + "：<b>bold</b> & co"
                                       << red + failed + end + red + "：&lt;b&gt;bold&lt;/b&gt; &amp; co" + end;
}

void TestMainFrameRun::failureReasonFromHost()
{
    QFETCH(bool, offered);
    QFETCH(QString, reason);
    QFETCH(QString, shown);
    QFETCH(QString, appended);
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    blob->runResult = false;
    f.host.offerRunErrors = offered;
    f.host.runErrors.reasons.insert(blob, reason);
    QVERIFY(!f.window->OnRunAlgo());
    QCOMPARE(logText(f), shown);
    // The window's document is the one a log given exactly that HTML holds.
    QTextEdit reference;
    reference.setLineWrapMode(f.ui()->textEdit->lineWrapMode());
    reference.append(appended);
    QCOMPARE(f.ui()->textEdit->toHtml(), reference.toHtml());
    // The designer names the algorithm by the object it ran.
    QCOMPARE(f.host.runErrors.asked, offered ? QList<IAlgorithm*>{blob} : QList<IAlgorithm*>{});
}

void TestMainFrameRun::noOutputsNoEntry()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    // A successful run without outputs returns true and writes nothing, not even a line with time
    // and algorithm name.
    QVERIFY(f.window->OnRunAlgo());
    QCOMPARE(f.taskA->algorithm(kBlobId)->runCalls, 1);
    QVERIFY(logText(f).isEmpty());
}

void TestMainFrameRun::escapedNames()
{
    FrameFixture f;
    // Registered here rather than through openWithAlgorithm, because the name itself has to
    // contain markup.
    f.taskA->addAlgorithm(kBlobId, QStringLiteral("<b>Blob</b>"));
    QVERIFY(f.open() && f.clickTask(f.taskA));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    blob->addOutput(1, QStringLiteral("<i>"), STRING, QStringLiteral("<span style='color:#00ff00'>x"));
    f.taskA->info.imageName = QStringLiteral("<br>.bmp");
    QVERIFY(f.window->OnRunAlgo());
    // If the names or the value were taken as HTML, the tags would disappear from the plain text
    // and the line break tag would split the entry. Getting them back literally shows that they
    // were escaped.
    QVERIFY2(logText(f).endsWith(
                 QStringLiteral(" 算法名称:<b>Blob</b>,图片名称:<br>.bmp,<i>:<span style='color:#00ff00'>x")),
             qPrintable(logText(f)));
}

void TestMainFrameRun::clearResult()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    f.taskA->algorithm(kBlobId)->runResult = false;
    // A failed run puts text into the log without setting up an output first.
    QVERIFY(!f.window->OnRunAlgo());
    QVERIFY(!logText(f).isEmpty());
    QTest::mouseClick(f.ui()->pushButton_5, Qt::LeftButton);
    QVERIFY(logText(f).isEmpty());
}

void TestMainFrameRun::logKeepsNewestEntries()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    rktest::TestAlgorithm* blob = f.taskA->algorithm(kBlobId);
    // The returned pointer refers to the output's own record, which the callback below changes
    // before each entry is written.
    ParamInfo* run = blob->addOutput(1, QStringLiteral("run"), INT, 0);
    blob->onRun = [run](rktest::TestAlgorithm* a) {
        // Each entry carries the number of its run, so the log text shows which entries were kept.
        run->value = a->runCalls;
    };
    const auto runs = [&](int n) {
        for (int i = 0; i < n; ++i)
            QVERIFY(f.window->OnRunAlgo());
    };
    const auto entries = [&] {
        return logText(f).split(QLatin1Char('\n'));
    };

    // Filling the log exactly to its capacity drops nothing: the first entry is still run 1.
    runs(rk::kRunLogCapacity);
    QCOMPARE(entries().size(), rk::kRunLogCapacity);
    QVERIFY(entries().first().endsWith(QStringLiteral(",run:1")));

    // Five more: the five oldest leave the top, the texts of the others are unchanged.
    runs(5);
    const QStringList kept = entries();
    QCOMPARE(kept.size(), rk::kRunLogCapacity);
    // After 1005 runs the entries 6 to 1005 remain, which are 1000. These literal numbers
    // therefore depend on kRunLogCapacity being 1000 and must change with it.
    QVERIFY2(kept.first().endsWith(QStringLiteral(",run:6")), qPrintable(kept.first()));
    QVERIFY(kept.last().endsWith(QStringLiteral(",run:1005")));
    // Removing old entries must not strip the formatting of those that stay.
    QVERIFY(f.ui()->textEdit->toHtml().contains(QStringLiteral("color:#ff0000")));

    // The cap holds after the log was cleared.
    QTest::mouseClick(f.ui()->pushButton_5, Qt::LeftButton);
    // The run counter goes on after the clearing, so these 1001 runs are numbers 1006 to 2006. One
    // is too many, 1006 is dropped and 1007 comes first.
    runs(rk::kRunLogCapacity + 1);
    QCOMPARE(entries().size(), rk::kRunLogCapacity);
    QVERIFY(entries().first().endsWith(QStringLiteral(",run:1007")));
}

void TestMainFrameRun::copyFileTitle()
{
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QClipboard* clipboard = QApplication::clipboard();
    // A known text on the clipboard makes it visible if the slot overwrites it with nothing.
    clipboard->setText(QStringLiteral("before"));
    QVERIFY(invokeBool(f.window.get(), "OnCopyFileTitle")); // no current item: nothing copied
    QCOMPARE(clipboard->text(), QStringLiteral("before"));

    QVERIFY(loadThree(f));
    // A current row is enough for copying; the picture does not have to be loaded by a click.
    f.ui()->listWidget->setCurrentRow(1);
    QVERIFY(invokeBool(f.window.get(), "OnCopyFileTitle"));
    QCOMPARE(clipboard->text(QClipboard::Clipboard), QStringLiteral("b.bmp"));
}

void TestMainFrameRun::snapImage()
{
    FrameFixture f;
    f.taskB->info.station = 4; // no camera 4
    QVERIFY(openWithAlgorithm(f));
    QTest::mouseClick(f.ui()->pushButton_8, Qt::LeftButton);
    // The camera is requested by the current task's station number, and once per press.
    QCOMPARE(f.host.cameraManager.requestedIds, QList<int>{1});
    QCOMPARE(f.host.cameraManager.cameras[1]->receiverCount(), 1);

    QImage frame(8, 6, QImage::Format_RGB32);
    frame.fill(Qt::gray);
    // The frame arrives after the slot has returned. It becomes the working image and is shown in
    // the input view without any further call.
    f.host.cameraManager.cameras[1]->deliver(frame);
    QCOMPARE(f.taskA->info.workingImage.cols, 8);
    QCOMPARE(f.ui()->gv_input->imageSize, QSize(8, 6));

    QVERIFY(f.clickTask(f.taskB));
    QVERIFY(!f.window->OnSnapImage());
    // Camera 4 was asked for before the snap failed. The extra parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    QCOMPARE(f.host.cameraManager.requestedIds, (QList<int>{1, 4}));
}

void TestMainFrameRun::logNamesTheImageUsed_data()
{
    // Steps: "load" (a, b, c through the dialog; a is held as calibration image), "item N"
    // (click row N), "next" (">", which runs; from no current row it goes to a), "frame" (a camera frame), "A" / "B" (click a
    // task), "run". The last run's entry must name the image it ran on, known by its width.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("name");
    QTest::newRow("stepped through") << QStringList{"load", "next", "next", "next"} << 13 << "c.bmp";
    QTest::newRow("held image back after a change of task")
        << QStringList{"load", "item 2", "B", "A", "run"} << 11 << "a.bmp";
    QTest::newRow("after camera frames") << QStringList{"load", "next", "frame", "frame", "run"} << 8 << "相机图像";
    QTest::newRow("file after a frame") << QStringList{"load", "frame", "item 1", "run"} << 12 << "b.bmp";
    QTest::newRow("held image back after frames")
        << QStringList{"load", "item 2", "frame", "B", "A", "run"} << 11 << "a.bmp";
}

void TestMainFrameRun::logNamesTheImageUsed()
{
    QFETCH(QStringList, steps);
    QFETCH(int, width);
    QFETCH(QString, name);

    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    f.taskA->algorithm(kBlobId)->addOutput(1, QStringLiteral("count"), INT, 3);
    rktest::TestCamera* camera = f.host.cameraManager.cameras[1].get();
    QImage frame(8, 6, QImage::Format_Grayscale8);
    frame.fill(7);
    for (const QString& step : steps) {
        if (step == QLatin1String("load")) {
            QVERIFY(loadThree(f));
        } else if (step.startsWith(QLatin1String("item "))) {
            QListWidget* list = f.ui()->listWidget;
            QListWidgetItem* item = list->item(step.mid(5).toInt());
            QVERIFY(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        } else if (step == QLatin1String("next")) {
            QTest::mouseClick(f.ui()->pushButton_next, Qt::LeftButton);
        } else if (step == QLatin1String("frame")) {
            QTest::mouseClick(f.ui()->pushButton_8, Qt::LeftButton);
            camera->deliver(frame);
        } else if (step == QLatin1String("A") || step == QLatin1String("B")) {
            QVERIFY(f.clickTask(step == QLatin1String("A") ? f.taskA : f.taskB));
        } else {
            QCOMPARE(step, QStringLiteral("run"));
            f.clickAlgorithm(0);
            QVERIFY(f.window->OnRunAlgo());
        }
    }
    QCOMPARE(f.taskA->info.runImage.cols, width);
    const QStringList entries = logText(f).split(QLatin1Char('\n'));
    QVERIFY2(entries.last().contains(QStringLiteral("图片名称:%1,count:3").arg(name)), qPrintable(entries.last()));
}

void TestMainFrameRun::noCurrentTask_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("result");
    QTest::newRow("OnBatchLoadImage") << "OnBatchLoadImage" << false;
    QTest::newRow("OnListItemClick") << "OnListItemClick" << false;
    QTest::newRow("OnListItemDoubleClick") << "OnListItemDoubleClick" << false;
    QTest::newRow("OnNextBtnClick") << "OnNextBtnClick" << false;
    QTest::newRow("OnSnapImage") << "OnSnapImage" << false;
    QTest::newRow("OnRunAlgo") << "OnRunAlgo" << false;
    // Having nothing to copy counts as success, so this slot alone returns true without a task.
    QTest::newRow("OnCopyFileTitle") << "OnCopyFileTitle" << true;
}

void TestMainFrameRun::noCurrentTask()
{
    QFETCH(QString, slot);
    QFETCH(bool, result);
    FrameFixture f;
    QVERIFY(openWithAlgorithm(f));
    QVERIFY(loadThree(f));
    const uchar* working = f.taskA->info.workingImage.data;
    // Back to the solution node: no current task, the list is emptied by the refresh.
    f.ui()->treeWidget->setCurrentItem(f.ui()->treeWidget->topLevelItem(0));
    // The click handler performs the switch; changing the current item alone would leave the task
    // current.
    QVERIFY(f.window->OnTreeItemClick());
    QVERIFY(!Access::currentTask(*f.window));

    QCOMPARE(invokeBool(f.window.get(), slot.toLatin1().constData()), result);
    QCOMPARE(f.taskA->algorithm(kBlobId)->runCalls, 0);
    // Leaving the task writes the held calibration image back into it. After loadThree that image
    // shares the buffer of a.bmp, so the address stays the same.
    QCOMPARE(f.taskA->info.workingImage.data, working);
    QCOMPARE(f.ui()->listWidget->count(), 0);
    QVERIFY(logText(f).isEmpty());
    QVERIFY(f.host.cameraManager.requestedIds.isEmpty());
}

// Creates the application object and then runs the tests. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestMainFrameRun)
#include "test_mainframe_run.moc"
