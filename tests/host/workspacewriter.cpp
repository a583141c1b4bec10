// SPDX-License-Identifier: Apache-2.0
// A writer of a workspace for the crash and concurrency suites: opens DIR for writing, prints
// "opened" (or the refusal on stderr, exit 3), waits for a line on stdin, then saves COUNT
// times, each save with new calibration images, a new ROI image and the save's number in the
// parameter "threshold", printing "saved N" after each. The images of save N are
// writerPattern(N + k) (workspacewriter.h), so a reader can tell whether a set is mixed.
#include "workspacewriter.h"
#include "host/hostobjects.h"
#include "host/workspace.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace rkhost;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        fprintf(stderr, "usage: workspace-writer DIR COUNT\n");
        return 2;
    }
    QString error;
    auto ws = rktest::openWriterWorkspace(args.at(1), &error);
    if (!ws) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    auto* alpha = static_cast<HostTask*>(ws->solution(1)->FindTask(QStringLiteral("alpha")));
    auto* beta = static_cast<HostTask*>(ws->solution(1)->FindTask(QStringLiteral("beta")));
    auto* algo = static_cast<HostAlgorithm*>(alpha->GetSelectedAlgorithm());
    ParamInfo* threshold = algo->FindInputParam(QStringLiteral("threshold"));
    ParamInfo* roi = algo->FindInputParam(QStringLiteral("ROI"));
    fputs("opened\n", stdout);
    fflush(stdout);
    char line[16];
    if (!fgets(line, sizeof line, stdin))
        return 0;
    const int count = args.at(2).toInt();
    const int first = threshold->value.toInt() + 1;
    for (int n = first; n < first + count; ++n) {
        alpha->GetInfo()->workingImage = rktest::writerPattern(n + rktest::kAlphaSeed);
        beta->GetInfo()->workingImage = rktest::writerPattern(n + rktest::kBetaSeed);
        threshold->value = n;
        auto value = qvariant_cast<RK_DETECTOR_ROI_DATA>(roi->value);
        value.image = rktest::writerPattern(n + rktest::kRoiSeed);
        roi->value = QVariant::fromValue(value);
        if (!ws->saveCalibration({QStringLiteral("alpha"), QStringLiteral("beta")}, &error)) {
            fprintf(stderr, "save %d: %s\n", n, qPrintable(error));
            return 1;
        }
        fprintf(stdout, "saved %d\n", n);
        fflush(stdout);
    }
    return 0;
}
