// SPDX-License-Identifier: Apache-2.0
#include "verdict/limitsfile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace rk {

namespace {

const QLatin1String kTasks("tasks");
const QLatin1String kMin("min");
const QLatin1String kMax("max");
const QLatin1String kMustBe("mustBe");

QJsonObject limitJson(const OutputLimit& limit)
{
    QJsonObject o;
    if (limit.minimum)
        o[kMin] = *limit.minimum;
    if (limit.maximum)
        o[kMax] = *limit.maximum;
    if (limit.mustBe != BoolLimit::None)
        o[kMustBe] = limit.mustBe == BoolLimit::MustBeTrue;
    return o;
}

// A bound member: absent or null is no bound; anything but a finite number is an error.
bool readBound(const QJsonObject& o, QLatin1String key, std::optional<double>* bound)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return false;
    *bound = v.toDouble();
    return true;
}

bool readLimit(const QJsonValue& value, OutputLimit* limit, QString* why)
{
    if (!value.isObject()) {
        *why = QStringLiteral("a limit is not an object");
        return false;
    }
    const QJsonObject o = value.toObject();
    if (!readBound(o, kMin, &limit->minimum) || !readBound(o, kMax, &limit->maximum)) {
        *why = QStringLiteral("a bound is not a number");
        return false;
    }
    const QJsonValue mustBe = o.value(kMustBe);
    if (mustBe.isBool())
        limit->mustBe = mustBe.toBool() ? BoolLimit::MustBeTrue : BoolLimit::MustBeFalse;
    else if (!mustBe.isUndefined() && !mustBe.isNull()) {
        *why = QStringLiteral("mustBe is not true or false");
        return false;
    }
    return true;
}

// An algorithm id key: a decimal integer as written by toJson.
bool readId(const QString& key, int* id)
{
    bool ok = false;
    *id = key.toInt(&ok);
    return ok && QString::number(*id) == key;
}

} // namespace

AlgorithmLimits LimitsBook::limits(const QString& task, int algorithmId) const
{
    return tasks.value(task).value(algorithmId);
}

void LimitsBook::setLimits(const QString& task, int algorithmId, const AlgorithmLimits& limits)
{
    const AlgorithmLimits kept = withoutEmpty(limits);
    if (kept.isEmpty()) {
        auto it = tasks.find(task);
        if (it == tasks.end())
            return;
        it->remove(algorithmId);
        if (it->isEmpty())
            tasks.erase(it);
        return;
    }
    tasks[task][algorithmId] = kept;
}

QByteArray LimitsBook::toJson() const
{
    QJsonObject all;
    for (auto task = tasks.cbegin(); task != tasks.cend(); ++task) {
        QJsonObject algorithms;
        for (auto algorithm = task->cbegin(); algorithm != task->cend(); ++algorithm) {
            QJsonObject outputs;
            for (auto output = algorithm->cbegin(); output != algorithm->cend(); ++output)
                outputs[output.key()] = limitJson(output.value());
            algorithms[QString::number(algorithm.key())] = outputs;
        }
        all[task.key()] = algorithms;
    }
    return QJsonDocument(QJsonObject{{kTasks, all}}).toJson(QJsonDocument::Indented);
}

std::optional<LimitsBook> LimitsBook::fromJson(const QByteArray& bytes, QString* error)
{
    QString why;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    LimitsBook book;
    if (doc.isNull())
        why = parseError.errorString();
    else if (!doc.isObject() || !doc.object().value(kTasks).isObject())
        why = QStringLiteral("no \"tasks\" object");
    const QJsonObject tasks = doc.object().value(kTasks).toObject();
    for (auto task = tasks.begin(); why.isEmpty() && task != tasks.end(); ++task) {
        if (!task.value().isObject()) {
            why = QStringLiteral("task \"%1\" is not an object").arg(task.key());
            break;
        }
        const QJsonObject algorithms = task.value().toObject();
        for (auto algorithm = algorithms.begin(); why.isEmpty() && algorithm != algorithms.end(); ++algorithm) {
            int id = 0;
            if (!readId(algorithm.key(), &id) || !algorithm.value().isObject()) {
                why = QStringLiteral("task \"%1\": \"%2\" is no algorithm id with limits")
                          .arg(task.key(), algorithm.key());
                break;
            }
            AlgorithmLimits limits;
            const QJsonObject outputs = algorithm.value().toObject();
            for (auto output = outputs.begin(); output != outputs.end(); ++output) {
                OutputLimit limit;
                if (!readLimit(output.value(), &limit, &why)) {
                    why = QStringLiteral("task \"%1\", algorithm %2, output \"%3\": %4")
                              .arg(task.key(), algorithm.key(), output.key(), why);
                    break;
                }
                limits.insert(output.key(), limit);
            }
            book.setLimits(task.key(), id, limits);
        }
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    return book;
}

LimitsFile::LimitsFile(const QString& path) : filePath(path) {}

bool LimitsFile::load()
{
    limitsBook = LimitsBook();
    loadError.clear();
    reported = false;
    QFile file(filePath);
    if (filePath.isEmpty() || !file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        loadError = QStringLiteral("%1: %2").arg(filePath, file.errorString());
        return false;
    }
    QString why;
    std::optional<LimitsBook> read = LimitsBook::fromJson(file.readAll(), &why);
    if (!read) {
        loadError = QStringLiteral("%1: %2").arg(filePath, why);
        return false;
    }
    limitsBook = std::move(*read);
    return true;
}

bool LimitsFile::setLimits(const QString& task, int algorithmId, const AlgorithmLimits& limits, QString* error)
{
    limitsBook.setLimits(task, algorithmId, limits);
    QSaveFile file(filePath);
    if (filePath.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(limitsBook.toJson()) < 0 ||
        !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(filePath, file.errorString());
        return false;
    }
    // The broken file is replaced now: its reason no longer applies.
    loadError.clear();
    return true;
}

} // namespace rk
