// ROI editor dialog. The editor itself is not built yet: Init only checks its host objects and
// EditRois hands the data back unchanged, exactly as a cancelled edit does.
#include "roi/dsgroidlg.h"

CDsgRoiDlg::CDsgRoiDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RoiDlg"));
    setWindowModality(Qt::ApplicationModal);
}

CDsgRoiDlg::~CDsgRoiDlg() = default;

bool CDsgRoiDlg::Init(IDesignerHost* host, IAlgorithm* algorithm, IInspectionTask* task)
{
    return host && algorithm && task;
}

RK_DETECTOR_ROI_DATA CDsgRoiDlg::EditRois(const RK_DETECTOR_ROI_DATA& data)
{
    // The editor is not built yet: nothing is edited, so the input comes back as from a cancel.
    return data;
}
