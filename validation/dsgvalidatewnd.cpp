// SPDX-License-Identifier: Apache-2.0
#include "validation/dsgvalidatewnd.h"

#include "params/hostlist.h"
#include "params/paramformat.h"
#include "resources/rkresources.h"
#include "roi/roisettings.h"
#include "ui_dsgvalidatewnd.h"
#include "verdict/csv.h"

#include <rkdesigner/rkdesigner.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>

namespace rk {

namespace {

enum Column { kFile, kLabel, kVerdict, kMark, kFirstOutput };
const char* const kFoldersGroup = "validation_folders";
constexpr double kMsPerSecond = 1000.0;
constexpr double kNsPerMs = 1e6;
const QColor kOkColour(200, 240, 205);
const QColor kNgColour(250, 200, 200);
const QColor kErrorColour(240, 170, 120);

// Outputs the table and the verdict can show: numbers, flags, texts and points.
bool isShownType(int type)
{
    return type == INT || type == BOOLEAN || type == STRING || type == DOUBLE || type == POINT || type == POINTF;
}

QString valueText(int type, const QVariant& value)
{
    if (type == INT)
        return QString::number(value.toInt());
    if (type == DOUBLE)
        return QString::number(value.toDouble(), 'g', 6);
    return formatParamValue(type, value);
}

QString settingsKey(const QString& taskName)
{
    return QString::fromLatin1(kFoldersGroup) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(taskName));
}

// A table item that sorts by a number.
QTableWidgetItem* numberItem(double value, const QString& text)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    item->setText(text);
    return item;
}

} // namespace

CDsgValidateWnd::CDsgValidateWnd(QWidget* parent) : QWidget(parent, Qt::Window), ui(new Ui::ValidateWnd)
{
    ui->setupUi(this);
    rkInitResources();
    setWindowIcon(QIcon(QStringLiteral(":/img/resource/app.png")));
    timer.setInterval(0);
    ui->pushButton_stop->setEnabled(false);
    connectSignals();
    resetTable();
    showSummary();
}

CDsgValidateWnd::~CDsgValidateWnd()
{
    if (isRunning())
        finishRun();
    delete ui;
}

void CDsgValidateWnd::connectSignals()
{
    connect(ui->pushButton_addFolder, &QPushButton::clicked, this, &CDsgValidateWnd::chooseFolder);
    connect(ui->pushButton_useList, &QPushButton::clicked, this, &CDsgValidateWnd::useImageList);
    connect(ui->pushButton_clear, &QPushButton::clicked, this, &CDsgValidateWnd::clearSet);
    connect(ui->pushButton_runAll, &QPushButton::clicked, this, &CDsgValidateWnd::runAll);
    connect(ui->pushButton_stop, &QPushButton::clicked, this, &CDsgValidateWnd::stop);
    connect(ui->pushButton_exportCsv, &QPushButton::clicked, this, &CDsgValidateWnd::chooseCsvFile);
    connect(ui->checkBox_onlyMismatch, &QCheckBox::toggled, this, &CDsgValidateWnd::applyFilter);
    connect(&timer, &QTimer::timeout, this, &CDsgValidateWnd::runNext);
    connect(ui->tableValidation, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (const QTableWidgetItem* item = ui->tableValidation->item(row, kFile))
            emit sgShowImage(item->data(Qt::UserRole).toString());
    });
}

bool CDsgValidateWnd::autoValidate() const { return ui->checkBox_autoValidate->isChecked(); }

void CDsgValidateWnd::setTarget(IInspectionTask* newTask, IAlgorithm* newAlgorithm)
{
    if (newTask == task && newAlgorithm == algorithm)
        return;
    if (isRunning())
        finishRun();
    const bool taskChanged = newTask != task;
    task = newTask;
    algorithm = newAlgorithm;
    const InspectionTaskInfo* info = task ? task->GetInfo() : nullptr;
    setWindowTitle(tr("批量验证 - %1").arg(info ? info->name : QString()));
    // Results of another algorithm do not compare with the next run.
    rows.clear();
    previous.clear();
    hasPrevious = false;
    resetTable();
    if (taskChanged) {
        setImages.clear();
        folders = info ? rk::roiSettings().value(settingsKey(info->name)).toStringList() : QStringList();
        setImages = rk::imagesUnder(folders);
        showFolders();
    }
    showSummary();
}

bool CDsgValidateWnd::addImageFolder(QString folder)
{
    if (isRunning() || folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QString absolute = QDir(folder).absolutePath();
    if (!folders.contains(absolute)) {
        folders.append(absolute);
        setImages += rk::imagesUnder(absolute);
        rememberFolders();
    }
    showFolders();
    return true;
}

bool CDsgValidateWnd::useImageList()
{
    if (isRunning() || !imageList)
        return false;
    const QStringList paths = imageList();
    if (paths.isEmpty())
        return false;
    setImages.clear();
    folders.clear();
    for (const QString& path : paths) {
        const QFileInfo file(path);
        setImages.append({file.absolutePath(), file.fileName(), file.absoluteFilePath(), rk::labelOfPath(path)});
    }
    rememberFolders();
    showFolders();
    return true;
}

void CDsgValidateWnd::clearSet()
{
    if (isRunning())
        return;
    folders.clear();
    setImages.clear();
    rows.clear();
    previous.clear();
    hasPrevious = false;
    rememberFolders();
    resetTable();
    showFolders();
    showSummary();
}

void CDsgValidateWnd::chooseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("添加文件夹..."));
    if (!folder.isEmpty())
        addImageFolder(folder);
}

void CDsgValidateWnd::chooseCsvFile()
{
    const QString file =
        QFileDialog::getSaveFileName(this, tr("导出 CSV..."), QString(), QStringLiteral("CSV (*.csv)"));
    if (!file.isEmpty())
        exportCsv(file);
}

void CDsgValidateWnd::rememberFolders()
{
    const InspectionTaskInfo* info = task ? task->GetInfo() : nullptr;
    if (!info)
        return;
    if (folders.isEmpty())
        rk::roiSettings().remove(settingsKey(info->name));
    else
        rk::roiSettings().setValue(settingsKey(info->name), folders);
    rk::roiSettings().sync();
}

void CDsgValidateWnd::showFolders()
{
    ui->label_folders->setText(tr("%1 张图片：%2").arg(setImages.size()).arg(folders.join(QStringLiteral("; "))));
}

bool CDsgValidateWnd::runAll()
{
    InspectionTaskInfo* info = task ? task->GetInfo() : nullptr;
    if (isRunning() || !info || !algorithm || setImages.isEmpty())
        return false;
    if (!rows.isEmpty()) {
        previous = rows;
        hasPrevious = true;
    }
    rows.clear();
    outputNames.clear();
    for (const ParamInfo* record : rk::hostList(algorithm, &IAlgorithm::EnumOutputParams))
        if (record && isShownType(record->type))
            outputNames.append(record->name);
    resetTable();
    savedWorking = info->workingImage;
    savedRun = info->runImage;
    savedImageName = info->imageName;
    QStringList paths;
    for (const rk::SetImage& image : qAsConst(setImages))
        paths.append(image.path);
    prefetch.start(paths);
    heldMost = 0;
    next = 0;
    stopRequested = false;
    clock.start();
    ui->progressBar->setRange(0, setImages.size());
    ui->progressBar->setValue(0);
    ui->pushButton_stop->setEnabled(true);
    ui->pushButton_runAll->setEnabled(false);
    timer.start();
    emit sgRunningChanged(true);
    return true;
}

void CDsgValidateWnd::stop() { stopRequested = true; }

void CDsgValidateWnd::runNext()
{
    if (stopRequested || next >= setImages.size()) {
        finishRun();
        return;
    }
    const cv::Mat grey = prefetch.take(next);
    heldMost = std::max(heldMost, prefetch.held());
    const rk::ValidationRow row = runOne(setImages[next], grey);
    rows.append(row);
    ++next;
    addTableRow(row, QString(), setImages[next - 1].path);
    showProgress();
}

rk::ValidationRow CDsgValidateWnd::runOne(const rk::SetImage& image, const cv::Mat& grey)
{
    rk::ValidationRow row;
    row.file = image.relativePath;
    row.label = image.label;
    row.outputNames = outputNames;
    InspectionTaskInfo* info = task->GetInfo();
    if (grey.empty() || !info) {
        row.verdict = rk::Verdict::Error;
        row.error = QStringLiteral("unreadable");
        return row;
    }
    // As a run from the image list: the image becomes the working image, then the run image.
    info->workingImage = grey;
    info->runImage = info->workingImage;
    QElapsedTimer runTime;
    runTime.start();
    const bool succeeded = algorithm->Run();
    row.ms = double(runTime.nsecsElapsed()) / kNsPerMs;
    QList<rk::JudgedOutput> judged;
    for (const ParamInfo* record : rk::hostList(algorithm, &IAlgorithm::EnumOutputParams))
        if (record && isShownType(record->type))
            judged.append({record->name, record->type, record->value});
    // A host may list an algorithm's outputs only once it has run: the columns follow the first run.
    bool newColumns = false;
    for (const rk::JudgedOutput& output : qAsConst(judged))
        if (succeeded && !outputNames.contains(output.name)) {
            outputNames.append(output.name);
            newColumns = true;
        }
    if (newColumns)
        showHeaders();
    row.outputNames = outputNames;
    for (const QString& name : qAsConst(outputNames)) {
        QString text;
        for (const rk::JudgedOutput& output : qAsConst(judged))
            if (output.name == name)
                text = valueText(output.type, output.value);
        row.values.append(succeeded ? text : QString());
    }
    const rk::AlgorithmLimits limits =
        limitsFile ? limitsFile->limits(info->name, algorithm->GetId()) : rk::AlgorithmLimits();
    const rk::Judgement judgement = rk::judgeRun(succeeded, judged, limits);
    row.verdict = judgement.verdict;
    row.failedLimit = judgement.failedLimit;
    return row;
}

void CDsgValidateWnd::showProgress()
{
    const int total = setImages.size();
    const double seconds = clock.elapsed() / kMsPerSecond;
    const double rate = seconds > 0 ? next / seconds : 0;
    const double left = rate > 0 ? (total - next) / rate : 0;
    ui->progressBar->setValue(next);
    ui->label_progress->setText(
        tr("%1 / %2，%3 张/秒，剩余 %4 s").arg(next).arg(total).arg(rate, 0, 'f', 1).arg(left, 0, 'f', 0));
}

void CDsgValidateWnd::finishRun()
{
    timer.stop();
    // Nothing of the task changes by validating.
    if (InspectionTaskInfo* info = task ? task->GetInfo() : nullptr) {
        info->workingImage = savedWorking;
        info->runImage = savedRun;
        info->imageName = savedImageName;
    }
    savedWorking.release();
    savedRun.release();
    ui->pushButton_stop->setEnabled(false);
    ui->pushButton_runAll->setEnabled(true);
    // The rows again, now with what changed against the run before.
    resetTable();
    QHash<QString, rk::Verdict> before;
    for (const rk::ValidationRow& row : qAsConst(previous))
        before.insert(row.file, row.verdict);
    for (int i = 0; i < rows.size(); ++i) {
        const rk::ValidationRow& row = rows[i];
        const auto it = before.constFind(row.file);
        const rk::Flip flip =
            hasPrevious && it != before.cend() ? rk::flipOf(row.label, *it, row.verdict) : rk::Flip::None;
        addTableRow(row, rk::flipMark(flip), setImages.value(i).path);
    }
    ui->tableValidation->setSortingEnabled(true);
    ui->tableValidation->resizeColumnsToContents();
    applyFilter();
    showSummary();
    emit sgRunningChanged(false);
    emit sgRunFinished();
}

void CDsgValidateWnd::resetTable()
{
    QTableWidget* table = ui->tableValidation;
    table->setSortingEnabled(false);
    table->clear();
    table->setRowCount(0);
    showHeaders();
}

void CDsgValidateWnd::showHeaders()
{
    QTableWidget* table = ui->tableValidation;
    QStringList headers{tr("文件"), tr("标签"), tr("判定"), tr("变化")};
    headers += outputNames;
    headers << QStringLiteral("ms");
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
}

void CDsgValidateWnd::addTableRow(const rk::ValidationRow& row, const QString& mark, const QString& path)
{
    QTableWidget* table = ui->tableValidation;
    const int r = table->rowCount();
    table->insertRow(r);
    auto* file = new QTableWidgetItem(row.file);
    file->setData(Qt::UserRole, path);
    table->setItem(r, kFile, file);
    table->setItem(r, kLabel, new QTableWidgetItem(rk::labelText(row.label)));
    auto* verdict = new QTableWidgetItem(rk::verdictText(row.verdict));
    if (row.verdict == rk::Verdict::Ok)
        verdict->setBackground(kOkColour);
    else if (row.verdict == rk::Verdict::Ng)
        verdict->setBackground(kNgColour);
    else if (row.verdict == rk::Verdict::Error)
        verdict->setBackground(kErrorColour);
    verdict->setToolTip(row.failedLimit.isEmpty() ? row.error : row.failedLimit);
    table->setItem(r, kVerdict, verdict);
    table->setItem(r, kMark, new QTableWidgetItem(mark));
    for (int i = 0; i < row.values.size(); ++i) {
        bool isNumber = false;
        const double number = row.values[i].toDouble(&isNumber);
        table->setItem(r, kFirstOutput + i,
                       isNumber ? numberItem(number, row.values[i]) : new QTableWidgetItem(row.values[i]));
    }
    table->setItem(r, kFirstOutput + outputNames.size(), numberItem(row.ms, QString::number(row.ms, 'f', 1)));
}

void CDsgValidateWnd::applyFilter()
{
    QTableWidget* table = ui->tableValidation;
    const bool onlyMismatch = ui->checkBox_onlyMismatch->isChecked();
    for (int r = 0; r < table->rowCount(); ++r) {
        const rk::Label label = rk::labelFromText(table->item(r, kLabel)->text());
        const rk::Verdict verdict = rk::verdictFromText(table->item(r, kVerdict)->text());
        table->setRowHidden(r, onlyMismatch && !rk::disagreesWithLabel(label, verdict));
    }
}

void CDsgValidateWnd::showSummary()
{
    QString text = rk::summaryText(rk::countRows(rows));
    if (hasPrevious && !isRunning())
        text += QStringLiteral("；") + rk::flipSummaryText(rk::countFlips(previous, rows));
    ui->label_validationSummary->setText(text);
}

QString CDsgValidateWnd::summary() { return ui->label_validationSummary->text(); }

bool CDsgValidateWnd::exportCsv(QString file)
{
    QSaveFile out(file);
    if (file.isEmpty() || !out.open(QIODevice::WriteOnly))
        return false;
    out.write(rk::validationCsv(outputNames, rows));
    return out.commit();
}

} // namespace rk
