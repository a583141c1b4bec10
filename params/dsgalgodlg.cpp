// SPDX-License-Identifier: Apache-2.0
// Algorithm dialog: edits an algorithm's descriptor or adds an algorithm, then loads its library.
#include "params/dsgalgodlg.h"

#include "imaging/screenfit.h"
#include "params/algoloadkey.h"
#include "resources/rkresources.h"
#include "ui_dsgalgodlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>

CDsgAlgoDlg::CDsgAlgoDlg(QWidget* parent) : QDialog(parent), ui(new Ui::AlgoDlg)
{
    ui->setupUi(this);
    rkInitResources();
    setWindowIcon(QIcon(QStringLiteral(":/img/resource/app.png")));
    // Replaces the whole set of window flags, so the title bar gets minimise, maximise and close
    // buttons and no context help button.
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    connect(ui->pushButton, &QPushButton::clicked, this, &CDsgAlgoDlg::OnOk);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &CDsgAlgoDlg::OnCancel);
    connect(ui->pushButton_4, &QPushButton::clicked, this, &CDsgAlgoDlg::OnSelectAlgo);
}

// Frees only the generated struct of pointers; the widgets are children of the dialog and go with
// it.
CDsgAlgoDlg::~CDsgAlgoDlg() { delete ui; }

// Both pointers are checked before either is stored, so a refused call leaves the earlier pair in
// place.
bool CDsgAlgoDlg::setHostObjects(IDesignerHost* host_, IInspectionTask* task)
{
    if (!host_ || !task)
        return false;
    host = host_;
    targetTask = task;
    return true;
}

IAlgorithm* CDsgAlgoDlg::editAlgorithm(IAlgorithm* algorithm)
{
    applied = false;
    if (!targetTask)
        return nullptr;

    const AlgorithmInfo* current = algorithm ? algorithm->GetInfo() : nullptr;
    if (current) {
        ui->lineEdit->setText(QObject::tr(current->name.toUtf8().constData()));
        ui->lineEdit_2->setText(current->description);
        ui->lineEdit_3->setText(QString::number(current->roiNumber));
        ui->lineEdit_4->setText(current->libraryPath);
    } else {
        ui->lineEdit->clear();
        ui->lineEdit_2->clear();
        ui->lineEdit_3->clear();
        ui->lineEdit_4->clear();
    }

    rk::centreInScreen(this);

    // OK applies the form once a library has been chosen in this dialog or the library path
    // field holds a path (an edit keeps the algorithm's own); otherwise nothing reaches the host.
    if (exec() != QDialog::Accepted || (!libraryChosen && ui->lineEdit_4->text().isEmpty()))
        return algorithm;

    const AlgorithmInfo info = rk::algorithmInfoFromForm(ui->lineEdit->text(), ui->lineEdit_2->text(),
                                                         ui->lineEdit_4->text(), ui->lineEdit_3->text());
    if (algorithm) {
        algorithm->SetInfo(info);
    } else {
        algorithm = targetTask->CreateAlgorithm(info, true);
        if (!algorithm)
            return nullptr;
    }
    applied = true;

    if (!algorithm->LoadAlgorithmLibrary(rk::algorithmLoadKey(info.libraryPath, info.name)))
        QMessageBox::information(nullptr, tr("错误提示"), tr("加载算法库失败"), QMessageBox::Ok);
    algorithm->FinishLoad();
    return algorithm;
}

bool CDsgAlgoDlg::OnOk()
{
    accept();
    return true;
}

bool CDsgAlgoDlg::OnCancel()
{
    reject();
    return true;
}

bool CDsgAlgoDlg::OnSelectAlgo()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("open file"), QString(), QStringLiteral("File (*.dll *.so)"));
    // A cancelled file dialog gives an empty path; the path field and libraryChosen then stay as
    // they were.
    if (path.isEmpty())
        return false;
    ui->lineEdit_4->setText(path);
    libraryChosen = true;
    return true;
}
