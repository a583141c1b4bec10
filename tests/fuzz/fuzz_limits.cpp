// SPDX-License-Identifier: Apache-2.0
// The limits file reader: any bytes, and every book it accepts written and read back unchanged
// and judged without a crash.
#include "fuzzapp.h"
#include "verdict/limitsfile.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QString why;
    const std::optional<rk::LimitsBook> book = rk::LimitsBook::fromJson(bytes, &why);
    if (!book) {
        if (why.isEmpty())
            rktest::fuzz::broken("a broken file without a reason");
        return 0;
    }
    const std::optional<rk::LimitsBook> again = rk::LimitsBook::fromJson(book->toJson(), &why);
    if (!again || !(*again == *book))
        rktest::fuzz::broken("a book that does not survive its own file");

    // Judge a run with outputs of every kind against whatever limits the file gave.
    const QJsonObject tasks = QJsonDocument::fromJson(bytes).object().value("tasks").toObject();
    for (auto task = tasks.begin(); task != tasks.end(); ++task)
        for (const QString& id : task.value().toObject().keys()) {
            const rk::AlgorithmLimits limits = book->limits(task.key(), id.toInt());
            QList<rk::JudgedOutput> outputs;
            for (const QString& name : limits.keys())
                outputs.append({name, int(qHash(name) % 4), name.size() % 2 ? QVariant(name) : QVariant(1.5)});
            const rk::Judgement j = rk::judgeRun(true, outputs, limits);
            if (j.verdict == rk::Verdict::Error || (j.verdict == rk::Verdict::Ng) == j.failedLimit.isEmpty())
                rktest::fuzz::broken("a verdict that does not fit its reason");
        }
    return 0;
}
