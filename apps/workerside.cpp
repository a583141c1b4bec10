// SPDX-License-Identifier: Apache-2.0
#include "apps/workerside.h"

#include "apps/workerpool.h"

#include <QJsonDocument>

#include <cstdio>
#include <iostream>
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
