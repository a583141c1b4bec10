// SPDX-License-Identifier: Apache-2.0
// Parameter dialog: creates or edits one parameter of an algorithm, working on the host's records.
#include "params/dsgparamdlg.h"

#include "imaging/screenfit.h"
#include "params/hostlist.h"
#include "params/numbertext.h"
#include "params/paramvalue.h"
#include "resources/rkresources.h"
#include "ui_dsgparamdlg.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QIcon>
#include <QKeySequence>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QValidator>

#include <vector>

namespace {

// Place of the "FALSE"/"TRUE" choice, over the value row.
constexpr int kBoolChoiceX = 100;
constexpr int kBoolChoiceY = 120;
constexpr int kBoolChoiceWidth = 171;
constexpr int kBoolChoiceHeight = 20;

// Index of the first item of a choice whose data equals id exactly; 0 ("None") when none does.
int indexOfId(const QComboBox* box, int id)
{
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        // Items without data are skipped because toInt() would turn them into 0 and match an id of
        // 0.
        if (data.isValid() && data.toInt() == id)
            return i;
    }
    return 0;
}

// Id held by the current item of a choice; -1 ("None") when the choice is empty.
int currentId(const QComboBox* box)
{
    if (box->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int id = box->currentData().toInt(&ok);
    // Data that is not a number counts as "None" too, instead of passing as id 0.
    return ok ? id : -1;
}

} // namespace

// boolChoice and roiDlg are members that also have this dialog as parent. Members are destroyed
// before the QDialog base, so they leave the parent's child list in time and are not deleted
// twice.
CDsgParamDlg::CDsgParamDlg(QWidget* parent) : QDialog(parent), ui(new Ui::ParamDlg), boolChoice(this), roiDlg(this)
{
    ui->setupUi(this);
    rkInitResources();
    setWindowIcon(QIcon(QStringLiteral(":/img/resource/app.png")));
    // Binds the confirm button to the platform's key for a new paragraph, normally Enter.
    ui->pushButton->setShortcut(QKeySequence(QKeySequence::InsertParagraphSeparator));

    connect(ui->pushButton, &QPushButton::clicked, this, &CDsgParamDlg::OnOk);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &CDsgParamDlg::OnCancel);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CDsgParamDlg::OnChangeParamType);
    connect(ui->comboBox_2, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CDsgParamDlg::OnChangeAlgo);
    connect(ui->m_pbROISet, &QPushButton::clicked, this, &CDsgParamDlg::OnShowRoiDlg);

    boolChoice.setObjectName(QStringLiteral("boolChoice"));
    QFont font = boolChoice.font();
    font.setFamily(QStringLiteral("Arial"));
    boolChoice.setFont(font);
    // This box is not part of the generated form, so it is placed by hand. It stays hidden until
    // showValueControls() meets a type that needs it.
    boolChoice.setGeometry(kBoolChoiceX, kBoolChoiceY, kBoolChoiceWidth, kBoolChoiceHeight);
    boolChoice.hide();
}

CDsgParamDlg::~CDsgParamDlg() { delete ui; }

bool CDsgParamDlg::setHostObjects(IDesignerHost* host_, IInspectionTask* task_, IAlgorithm* algorithm_,
                                  rk::ParamDirection direction_)
{
    if (!acceptsHostObjects(host_, task_, algorithm_))
        return false;
    host = host_;
    task = task_;
    algorithm = algorithm_;
    direction = direction_;
    return true;
}

bool CDsgParamDlg::acceptsHostObjects(IDesignerHost* host_, IInspectionTask* task_, IAlgorithm* algorithm_)
{
    return host_ && task_ && algorithm_;
}

// Has to run before editParam(), which selects entries in the lists filled here.
bool CDsgParamDlg::initChoices()
{
    // Without the host objects there is nothing to offer.
    if (!task || !algorithm)
        return false;

    ui->comboBox->clear();
    // Each name is inserted at its type code, so index and code are the same number; editParam()
    // relies on this when it shows a type and when it reads one back.
    for (int i = 0; i < kParamTypeCount; ++i)
        ui->comboBox->insertItem(i, QString::fromLatin1(paramTypeNames[i]));
    ui->comboBox->setEditable(false);

    // Clearing and filling the list would run OnChangeAlgo() at each index change, so the signal
    // is cut until the list is complete. It is connected again below; a return added in between
    // would leave the output choice without updates.
    disconnect(ui->comboBox_2, QOverload<int>::of(&QComboBox::currentIndexChanged), nullptr, nullptr);
    ui->comboBox_2->clear();
    ui->comboBox_3->clear();
    ui->comboBox_2->insertItem(0, QStringLiteral("None"), -1);

    const int ownId = algorithm->GetId();
    for (IAlgorithm* other : rk::hostList(task, &IInspectionTask::EnumAlgorithms)) {
        // The algorithm being edited is left out, so its parameters cannot be made to depend on
        // its own outputs.
        if (!other || other->GetId() == ownId)
            continue;
        const AlgorithmInfo* info = other->GetInfo();
        // An algorithm without a descriptor appears with a blank text but can still be chosen,
        // since the id is what counts.
        ui->comboBox_2->addItem(info ? info->name : QString(), other->GetId());
    }

    ui->comboBox_2->setCurrentIndex(0);
    ui->comboBox_3->setCurrentIndex(0);
    connect(ui->comboBox_2, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CDsgParamDlg::OnChangeAlgo);
    return true;
}

void CDsgParamDlg::showValueControls(int type, const ParamInfo* record)
{
    const auto showValueRow = [this](bool on) {
        ui->label_2->setVisible(on);
        ui->lineEdit_2->setVisible(on);
    };
    switch (rk::paramValueControls(type)) {
    case rk::ParamValueControls::TextRow: {
        showValueRow(true);
        boolChoice.hide();
        ui->m_pbROISet->hide();
        setValueValidator(type);
        QString text;
        if (record && rk::paramValueToText(type, record->value, &text))
            ui->lineEdit_2->setText(text);
        break;
    }
    case rk::ParamValueControls::BoolChoice:
        showValueRow(false);
        boolChoice.show();
        ui->m_pbROISet->hide();
        boolChoice.clear();
        boolChoice.insertItem(0, QStringLiteral("FALSE"));
        boolChoice.insertItem(1, QStringLiteral("TRUE"));
        if (record)
            boolChoice.setCurrentIndex(rk::paramValueToBoolIndex(record->value));
        break;
    case rk::ParamValueControls::RoiButton:
        showValueRow(false);
        boolChoice.hide();
        ui->m_pbROISet->show();
        break;
    case rk::ParamValueControls::Unchanged:
        break;
    }
}

ParamInfo* CDsgParamDlg::editParam(ParamInfo* param)
{
    // The range applies to every numeric type the record is given in this edit.
    valueAttributes = param ? param->attributes : QVariantMap();
    if (param) {
        ui->lineEdit->setText(param->name);
        ui->comboBox->setCurrentIndex(param->type);
        currentType = param->type;
        ui->comboBox_2->setCurrentIndex(indexOfId(ui->comboBox_2, param->relyOnAlgoId));
        showValueControls(param->type, param);
        ui->lineEdit_3->setText(param->description);
        ui->checkBox->setChecked(param->save);
        ui->checkBox_2->setChecked(param->locked);
        ui->comboBox_3->setCurrentIndex(indexOfId(ui->comboBox_3, param->relyOnParamId));
        if (param->type == ROI)
            roiData = rk::paramValueToRoi(param->value);
    } else {
        ui->lineEdit->clear();
        ui->lineEdit_2->clear();
        ui->comboBox->setCurrentIndex(0);
        ui->comboBox_2->setCurrentIndex(0);
        ui->comboBox_3->setCurrentIndex(0);
        ui->lineEdit_3->clear();
        boolChoice.clear();
        ui->checkBox->setChecked(false);
        ui->checkBox_2->setChecked(false);
        roiData.image.release();
        roiData.groups.clear();
    }

    rk::centreInScreen(this);

    if (exec() != QDialog::Accepted)
        return nullptr;

    ParamInfo result;
    result.name = ui->lineEdit->text();
    result.type = ui->comboBox->currentIndex();
    // A stored code the choice cannot show (outside 0..15) stays as it was.
    if (result.type < 0)
        result.type = param ? param->type : INT;
    result.relyOnAlgoId = currentId(ui->comboBox_2);
    // An empty output choice means no output parameter, as "None" does.
    result.relyOnParamId = currentId(ui->comboBox_3);
    result.value = rk::paramValueFromInput(result.type, ui->lineEdit_2->text(), boolChoice.currentIndex(), roiData,
                                           param ? &param->value : nullptr);
    result.description = ui->lineEdit_3->text();
    result.save = ui->checkBox->isChecked();
    result.locked = ui->checkBox_2->isChecked();

    if (param) {
        param->name = result.name;
        param->type = result.type;
        param->relyOnAlgoId = result.relyOnAlgoId;
        param->relyOnParamId = result.relyOnParamId;
        param->value = result.value;
        param->description = result.description;
        param->save = result.save;
        param->locked = result.locked;
        return param;
    }
    if (!algorithm)
        return nullptr;
    switch (direction) {
    case rk::ParamDirection::Input:
        return algorithm->AddInputParam(result, true);
    case rk::ParamDirection::Output:
        return algorithm->AddOutputParam(result, true);
    }
    return nullptr; // a value outside the two directions adds nothing
}

void CDsgParamDlg::setValueValidator(int type)
{
    const QValidator* old = ui->lineEdit_2->validator();
    const rk::ParamRange range = rk::paramRange(type, valueAttributes);
    QValidator* validator = rk::createNumberValidator(type, ui->lineEdit_2, range.limits);
    if (auto* real = qobject_cast<QDoubleValidator*>(validator); real && range.decimals)
        real->setDecimals(*range.decimals);
    ui->lineEdit_2->setValidator(validator);
    delete old;
}

QString CDsgParamDlg::valueTextRefusal() const
{
    // Only the types whose value is taken from the text are checked; the others ignore it.
    const int type = ui->comboBox->currentIndex();
    if (type != INT && type != DOUBLE)
        return QString();
    const QString text = ui->lineEdit_2->text();
    const QString field = ui->label_2->text().remove(QRegularExpression(QStringLiteral("[:：]\\s*$")));
    // Beyond what the type can hold is not a number of it; beyond the declared range is.
    if (!rk::readNumberText(type, text).acceptable())
        return tr("数值无效：%1").arg(field);
    const rk::ParamRange range = rk::paramRange(type, valueAttributes);
    if (!rk::readNumberText(type, text, range.limits).acceptable())
        return tr("数值超出范围：%1（%2）").arg(field, rk::rangeText(type, range));
    return QString();
}

bool CDsgParamDlg::OnOk()
{
    if (const QString refusal = valueTextRefusal(); !refusal.isEmpty()) {
        QMessageBox::warning(this, tr("警告"), refusal, QMessageBox::Ok);
        return false;
    }
    accept();
    return true;
}

bool CDsgParamDlg::OnCancel()
{
    reject();
    return true;
}

// Runs for changes made by the user and by code. currentType has to be updated before
// OnChangeAlgo(), since the outputs on offer depend on it.
bool CDsgParamDlg::OnChangeParamType()
{
    const int type = ui->comboBox->currentIndex();
    showValueControls(type, nullptr);
    currentType = type;
    return OnChangeAlgo();
}

// Rebuilds the output choice, with "None" at index 0 in every case. Without a source algorithm it
// is the only entry.
bool CDsgParamDlg::OnChangeAlgo()
{
    ui->comboBox_3->clear();
    ui->comboBox_3->insertItem(0, QStringLiteral("None"), -1);

    IAlgorithm* source = task ? task->GetAlgorithm(currentId(ui->comboBox_2)) : nullptr;
    if (!source)
        return true;

    for (const ParamInfo* out : rk::hostList(source, &IAlgorithm::EnumOutputParams)) {
        // Only outputs of the parameter's own type are offered: for a DOUBLE parameter, an INT
        // output of the source is left out.
        if (out && out->type == currentType)
            ui->comboBox_3->addItem(out->name, out->id);
    }
    return true;
}

bool CDsgParamDlg::OnShowRoiDlg()
{
    if (!roiDlg.Init(host, algorithm, task))
        return false;
    const InspectionTaskInfo* info = task ? task->GetInfo() : nullptr;
    // The regions are edited over the task's current working image, not the one stored with the
    // value. Without task information the stored image stays.
    if (info && &roiData.image != &info->workingImage)
        roiData.image = info->workingImage;
    const RK_DETECTOR_ROI_DATA edited = roiDlg.EditRois(roiData);
    // The result is kept only in this dialog; it reaches the parameter when editParam() builds the
    // value after OK.
    roiData.groups = edited.groups;
    roiData.image = edited.image;
    return true;
}
