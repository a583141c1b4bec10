// SPDX-License-Identifier: Apache-2.0
#include "host/hostobjects.h"

#include "enumeration/listfill.h"
#include "host/algorithmlibrary.h"
#include "host/paramcodec.h"
#include "host/workspace.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace rkhost {

HostAlgorithm::HostAlgorithm(HostTask* task, int id, const AlgorithmInfo& info)
    : ownerTask(task), idNumber(id), infoRecord(info)
{
}

// Defaulted here, where AlgorithmLibrary is a complete type: the header only forward-declares it,
// and the unique_ptr could not delete it there.
HostAlgorithm::~HostAlgorithm() = default;

void HostAlgorithm::SetInfo(const AlgorithmInfo& info) { infoRecord = info; }
AlgorithmInfo* HostAlgorithm::GetInfo() { return &infoRecord; }
int HostAlgorithm::GetId() { return idNumber; }

bool HostAlgorithm::hasLibrary() const { return library && library->descriptor(); }
QString HostAlgorithm::libraryFile() const { return library ? library->fileName() : QString(); }

QString HostAlgorithm::libraryKey(const AlgorithmInfo& info)
{
    if (info.libraryPath.isEmpty())
        return info.name;
    // For example, "algos/edge.so" gives "algos/edge", while a path without a dot is used whole.
    const int dot = info.libraryPath.lastIndexOf('.');
    return dot < 0 ? info.libraryPath : info.libraryPath.left(dot);
}

int HostAlgorithm::nextParamId() const
{
    int top = std::max(inputs.largestId(), outputs.largestId());
    for (const auto& p : retired)
        top = std::max(top, p->id); // a deleted parameter's id is not handed out again
    return top + 1;
}

ParamInfo* HostAlgorithm::addParam(ParamList& list, const ParamInfo& param)
{
    auto p = std::make_unique<ParamInfo>(param);
    p->id = nextParamId(); // the host assigns ids; a new id is the largest so far + 1
    return list.insert(std::move(p));
}

bool HostAlgorithm::deleteParam(ParamList& list, int id)
{
    std::unique_ptr<ParamInfo> taken = list.take(id);
    if (!taken)
        return false;
    retired.push_back(std::move(taken));
    return true;
}

ParamInfo* HostAlgorithm::insertParam(bool input, const ParamInfo& param)
{
    if (param.id <= 0 || inputs.find(param.id) || outputs.find(param.id))
        return nullptr;
    return (input ? inputs : outputs).insert(std::make_unique<ParamInfo>(param));
}

QList<ParamInfo*> HostAlgorithm::inputParams() const { return inputs.items(); }

QList<ParamInfo*> HostAlgorithm::outputParams() const { return outputs.items(); }

ParamInfo* HostAlgorithm::outputParam(int id) const { return outputs.find(id); }

ParamInfo* HostAlgorithm::AddInputParam(const ParamInfo& param, bool) { return addParam(inputs, param); }
bool HostAlgorithm::DeleteInputParam(int id) { return deleteParam(inputs, id); }
ParamInfo* HostAlgorithm::GetInputParam(int id) { return inputs.find(id); }
ParamInfo* HostAlgorithm::AddOutputParam(const ParamInfo& param, bool) { return addParam(outputs, param); }
bool HostAlgorithm::DeleteOutputParam(int id) { return deleteParam(outputs, id); }

ParamInfo* HostAlgorithm::FindInputParam(const QString& name)
{
    for (const auto& p : inputs)
        if (p->name == name)
            return p.get();
    return nullptr;
}

ParamInfo* HostAlgorithm::FindOutputParam(const QString& name)
{
    for (const auto& p : outputs)
        if (p->name == name)
            return p.get();
    return nullptr;
}

int HostAlgorithm::EnumInputParams(ParamInfo** params, int capacity) { return rk::fillList(inputs, params, capacity); }
int HostAlgorithm::EnumOutputParams(ParamInfo** params, int capacity)
{
    return rk::fillList(outputs, params, capacity);
}

bool HostAlgorithm::LoadAlgorithmLibrary(const QString& key)
{
    const Workspace* ws = ownerTask && ownerTask->solution() ? ownerTask->solution()->workspace() : nullptr;
    const QStringList dirs = ws ? ws->librarySearchDirs() : Workspace::defaultLibraryDirs();
    auto lib = std::make_shared<AlgorithmLibrary>();
    QString why;
    if (!lib->load(key, dirs, &why)) {
        noteLoadFailure(why);
        return false; // a library loaded before stays in use
    }
    useLibrary(std::move(lib));
    return true;
}

QString HostAlgorithm::noteLoadFailure(const QString& why)
{
    lastErrorText = why;
    lastLoadErrorText = why;
    return why;
}

void HostAlgorithm::useLibrary(std::shared_ptr<const AlgorithmLibrary> loaded)
{
    for (const ParamInfo& p : loaded->declaredInputs()) {
        ParamInfo* existing = FindInputParam(p.name);
        if (!existing) {
            addParam(inputs, p);
            continue;
        }
        // An input kept from before takes the range the library declares for it now.
        if (existing->type == p.type)
            for (auto it = p.attributes.cbegin(); it != p.attributes.cend(); ++it)
                existing->attributes.insert(it.key(), it.value());
    }
    library = std::move(loaded);
    lastErrorText.clear();
    lastLoadErrorText.clear();
}

void HostAlgorithm::FinishLoad()
{
    // Nothing is pending after a load; the library and its parameters are already in place.
}

bool HostAlgorithm::Run()
{
    if (!hasLibrary()) {
        lastErrorText = QStringLiteral("no algorithm library is loaded for %1").arg(infoRecord.name);
        // Why the library is missing is what the engineer needs to know.
        lastRunErrorText = lastLoadErrorText.isEmpty()
                               ? lastErrorText
                               : QStringLiteral("%1 (%2)").arg(lastErrorText, lastLoadErrorText);
        return false;
    }
    const cv::Mat image = ownerTask ? ownerTask->GetInfo()->runImage : cv::Mat();
    if (image.empty()) {
        lastErrorText = QStringLiteral("the run image of the task is empty");
        lastRunErrorText = lastErrorText;
        return false;
    }
    QList<ParamInfo> results;
    QString why;
    QString libraryReason;
    if (!library->run(
            image, [this](const QString& name) { return FindInputParam(name); }, &results, &why, &libraryReason)) {
        lastErrorText = why;
        // A failure the library reports is given in its own words, under its name (once: the
        // sample libraries name themselves already).
        lastRunErrorText = why;
        if (!libraryReason.isEmpty()) {
            const QString name = QString::fromUtf8(library->descriptor()->name ? library->descriptor()->name : "");
            const bool named = name.isEmpty() || libraryReason.startsWith(name + QLatin1Char(':'));
            lastRunErrorText = named ? libraryReason : QStringLiteral("%1: %2").arg(name, libraryReason);
        }
        return false;
    }
    for (const ParamInfo& r : results) {
        if (ParamInfo* p = FindOutputParam(r.name)) {
            p->value = r.value;
        } else {
            addParam(outputs, r);
        }
    }
    lastErrorText.clear();
    lastRunErrorText.clear();
    return true;
}

// Merges the array into the list by parameter name: a known name overwrites that record, a new
// name adds one, and records the array does not mention stay untouched. The list is changed only
// after the whole array has passed.
bool HostAlgorithm::importParams(ParamList& list, const QJsonArray& params)
{
    // Decode every element first: a malformed element rejects the whole array.
    QList<ParamInfo> decoded;
    for (int i = 0; i < params.size(); ++i) {
        ParamInfo p;
        QString why;
        if (!decodeParam(params.at(i), QString(), false, &p, &why)) {
            lastErrorText = QStringLiteral("element %1: %2").arg(i).arg(why);
            return false;
        }
        // Import matches parameters by name: a second one of the same name would be lost.
        for (const ParamInfo& earlier : decoded)
            if (earlier.name == p.name) {
                lastErrorText = QStringLiteral("element %1: parameter name \"%2\" occurs twice").arg(i).arg(p.name);
                return false;
            }
        decoded.append(p);
    }
    for (const ParamInfo& p : decoded) {
        ParamInfo* existing = nullptr;
        for (const auto& q : list)
            if (q->name == p.name)
                existing = q.get();
        if (existing) {
            // The assignment copies every field, the id included, so the host's own id is saved
            // and put back. An id carried by the imported element therefore has no effect on the
            // record.
            const int id = existing->id;
            *existing = p;
            existing->id = id;
        } else {
            addParam(list, p);
        }
    }
    lastErrorText.clear();
    return true;
}

// Builds a JSON array in list order and gives up at the first parameter that cannot be encoded. An
// empty list still yields the text of an empty array, so an empty result means failure.
QByteArray HostAlgorithm::exportParams(const ParamList& list)
{
    ImageSink inlineImages; // exported images travel inside the JSON
    QJsonArray array;
    for (const auto& p : list) {
        QJsonObject o;
        QString why;
        if (!encodeParam(*p, inlineImages, &o, &why)) {
            lastErrorText = why;
            return QByteArray();
        }
        array.append(o);
    }
    lastErrorText.clear();
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

bool HostAlgorithm::ImportInputParams(const QJsonArray& params) { return importParams(inputs, params); }
bool HostAlgorithm::ImportOutputParams(const QJsonArray& params) { return importParams(outputs, params); }
QByteArray HostAlgorithm::ExportInputParams() { return exportParams(inputs); }
QByteArray HostAlgorithm::ExportOutputParams() { return exportParams(outputs); }

bool HostAlgorithm::SwapParams(int firstId, int secondId)
{
    // Swapping exchanges the two ids, so the enumeration order (by id) swaps the records
    // while each record keeps its address. Both must be inputs or both outputs.
    if (firstId == secondId)
        return inputs.find(firstId) || outputs.find(firstId);
    for (ParamList* list : {&inputs, &outputs}) {
        ParamInfo* a = list->find(firstId);
        ParamInfo* b = list->find(secondId);
        if (!a || !b)
            continue;
        std::swap(a->id, b->id);
        list->sortById();
        if (list == &outputs && ownerTask) {
            // Inputs of other algorithms that rely on these outputs follow them.
            for (HostAlgorithm* other : ownerTask->algorithms()) {
                for (ParamInfo* in : other->inputParams()) {
                    if (in->relyOnAlgoId != idNumber)
                        continue;
                    if (in->relyOnParamId == firstId)
                        in->relyOnParamId = secondId;
                    else if (in->relyOnParamId == secondId)
                        in->relyOnParamId = firstId;
                }
            }
        }
        return true;
    }
    return false;
}

// Refreshes linked inputs from the values their sources hold now; it does not run the sources. The
// names of the inputs written are returned, even where the value did not change.
void HostAlgorithm::UpdateRelyOnAlgo(QStringList& updated)
{
    updated.clear();
    if (!ownerTask)
        return;
    for (const auto& p : inputs) {
        // A negative algorithm or parameter id means the input has no link, and a link to this
        // algorithm itself is not followed.
        if (p->relyOnAlgoId < 0 || p->relyOnParamId < 0 || p->relyOnAlgoId == idNumber)
            continue;
        HostAlgorithm* source = ownerTask->algorithm(p->relyOnAlgoId);
        const ParamInfo* out = source ? source->outputParam(p->relyOnParamId) : nullptr;
        // A source that was deleted or whose type differs leaves the input's present value in
        // place and its name out of the list.
        if (!out || out->type != p->type)
            continue;
        p->value = out->value;
        updated.append(p->name);
    }
}

} // namespace rkhost
