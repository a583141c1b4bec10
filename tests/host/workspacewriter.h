// SPDX-License-Identifier: Apache-2.0
// The workspace that workspace-writer saves over and over, and how a reader checks that what
// it loaded is the whole of one save: every image of save N is writerPattern(N + seed).
#ifndef TESTS_HOST_WORKSPACEWRITER_H
#define TESTS_HOST_WORKSPACEWRITER_H

#include "host/hostobjects.h"
#include "host/workspace.h"
#include "support/roidata.h"

#include <QString>

#include <memory>

#include <opencv2/core.hpp>

namespace rktest {

constexpr int kAlphaSeed = 0;
constexpr int kBetaSeed = 100000;
constexpr int kRoiSeed = 200000;
constexpr int kWriterImageWidth = 320;
constexpr int kWriterImageHeight = 240;

inline cv::Mat writerPattern(int seed)
{
    cv::Mat m(kWriterImageHeight, kWriterImageWidth, CV_8UC1);
    cv::RNG rng(uint64_t(seed) + 1);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Writes the workspace of save 0 into dir: tasks alpha and beta, alpha's algorithm with the
// parameters "threshold" (0) and "ROI" (one circle over writerPattern(kRoiSeed)).
inline bool makeWriterWorkspace(const QString& dir, QString* error)
{
    rkhost::Workspace ws(dir, {});
    rkhost::HostSolution* s = ws.addSolution(0, QStringLiteral("writer"));
    rkhost::HostTask* alpha = s->addTask(0, 1, QStringLiteral("alpha"));
    rkhost::HostTask* beta = s->addTask(0, 2, QStringLiteral("beta"));
    AlgorithmInfo info;
    info.name = QStringLiteral("blob");
    auto* a = static_cast<rkhost::HostAlgorithm*>(alpha->CreateAlgorithm(info, true));
    a->AddInputParam(ParamInfo(QStringLiteral("threshold"), INT, 0), true);
    a->AddInputParam(ParamInfo(QStringLiteral("ROI"), ROI,
                               QVariant::fromValue(roiOf({{roiShape(1, {20.f, 20.f, 5.f})}}, writerPattern(kRoiSeed)))),
                     true);
    alpha->SetSelectedAlgorithm(a->GetId());
    alpha->GetInfo()->workingImage = writerPattern(kAlphaSeed);
    beta->GetInfo()->workingImage = writerPattern(kBetaSeed);
    return ws.saveCalibration({QStringLiteral("alpha"), QStringLiteral("beta")}, error);
}

// Opens dir as its one writer.
inline std::unique_ptr<rkhost::Workspace> openWriterWorkspace(const QString& dir, QString* error)
{
    return rkhost::Workspace::load(dir, error, {}, rkhost::Workspace::Access::Write);
}

inline bool samePixels(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Empty when the loaded workspace is the whole of one save, else what is mixed.
inline QString writerMixture(rkhost::Workspace& ws)
{
    rkhost::HostSolution* s = ws.solution(1);
    auto* alpha = s ? s->FindTask(QStringLiteral("alpha")) : nullptr;
    auto* beta = s ? s->FindTask(QStringLiteral("beta")) : nullptr;
    auto* algo = alpha ? alpha->GetSelectedAlgorithm() : nullptr;
    if (!beta || !algo)
        return QStringLiteral("tasks or algorithm missing");
    const int n = algo->FindInputParam(QStringLiteral("threshold"))->value.toInt();
    const auto roi = qvariant_cast<RK_DETECTOR_ROI_DATA>(algo->FindInputParam(QStringLiteral("ROI"))->value);
    QStringList mixed;
    if (!samePixels(alpha->GetInfo()->workingImage, writerPattern(n + kAlphaSeed)))
        mixed << QStringLiteral("alpha's calibration image");
    if (!samePixels(beta->GetInfo()->workingImage, writerPattern(n + kBetaSeed)))
        mixed << QStringLiteral("beta's calibration image");
    if (!samePixels(roi.image, writerPattern(n + kRoiSeed)))
        mixed << QStringLiteral("the ROI image");
    return mixed.isEmpty() ? QString() : QStringLiteral("save %1 with another save's %2").arg(n).arg(mixed.join(", "));
}

} // namespace rktest

#endif // TESTS_HOST_WORKSPACEWRITER_H
