// SPDX-License-Identifier: Apache-2.0
#include "apps/workerside.h"

#include "apps/workerpool.h"

#include <QJsonDocument>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

bool parseWorkerCommandLine(QCommandLineParser& parser, const QStringList& arguments, const QString& name,
                            const QStringList& valueOptions)
{
    parser.addPositionalArgument(name, QStringLiteral("worker of a WorkerPool"));
    parser.addOption({"workspace", "", "DIR"});
    for (const QString& option : valueOptions)
        parser.addOption({option, "", "VALUE"});
    return parser.parse(arguments);
}

void keepFreedMemory()
{
#ifdef __GLIBC__
    // Every block comes from the heap instead of a mapping of its own (which is unmapped when
    // freed), and the heap's free top is never given back: a worker's memory stays at the peak of
    // its largest request.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

void answerRequests(const std::function<QJsonObject(const QString& request)>& answerOf)
{
    WorkerPool::announceReady();
    std::string request;
    while (std::getline(std::cin, request)) {
        const QJsonObject line = answerOf(QString::fromStdString(request));
        fputs(WorkerPool::kAnswerMark, stdout);
        fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
        fputc('\n', stdout);
        fflush(stdout);
    }
}
