#include "host/hostobjects.h"

#include "host/algorithmlibrary.h"
#include "host/paramcodec.h"
#include "host/workspace.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace rkhost {

namespace {

template <typename List>
int fillArray(const List& list, ParamInfo** params, int capacity)
{
    const int count = int(list.size());
    if (!params)
        return count;
    const int n = std::max(0, std::min(count, capacity));
    for (int i = 0; i < n; ++i)
        params[i] = list[size_t(i)].get();
    return n;
}

} // namespace

HostAlgorithm::HostAlgorithm(HostTask* task, int id, const AlgorithmInfo& info)
    : m_task(task), m_id(id), m_info(info)
{
}

HostAlgorithm::~HostAlgorithm() = default;

void HostAlgorithm::SetInfo(const AlgorithmInfo& info) { m_info = info; }
AlgorithmInfo* HostAlgorithm::GetInfo() { return &m_info; }
int HostAlgorithm::GetId() { return m_id; }

bool HostAlgorithm::hasLibrary() const { return m_library && m_library->descriptor(); }
QString HostAlgorithm::libraryFile() const { return m_library ? m_library->fileName() : QString(); }

QString HostAlgorithm::libraryKey(const AlgorithmInfo& info)
{
    if (info.libraryPath.isEmpty())
        return info.name;
    const int dot = info.libraryPath.lastIndexOf('.');
    return dot < 0 ? info.libraryPath : info.libraryPath.left(dot);
}

int HostAlgorithm::nextParamId() const
{
    int top = 0;
    for (const auto& p : m_inputs)
        top = std::max(top, p->id);
    for (const auto& p : m_outputs)
        top = std::max(top, p->id);
    for (const auto& p : m_retired)
        top = std::max(top, p->id); // a deleted parameter's id is not handed out again
    return top + 1;
}

ParamInfo* HostAlgorithm::findParam(const ParamList& list, int id) const
{
    for (const auto& p : list)
        if (p->id == id)
            return p.get();
    return nullptr;
}

ParamInfo* HostAlgorithm::addParam(ParamList& list, const ParamInfo& param)
{
    auto p = std::make_unique<ParamInfo>(param);
    p->id = nextParamId(); // the host assigns ids; a new id is the largest so far + 1
    list.push_back(std::move(p));
    return list.back().get();
}

bool HostAlgorithm::deleteParam(ParamList& list, int id)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->id == id) {
            m_retired.push_back(std::move(*it));
            list.erase(it);
            return true;
        }
    }
    return false;
}

bool HostAlgorithm::insertParam(bool input, const ParamInfo& param)
{
    if (param.id <= 0 || findParam(m_inputs, param.id) || findParam(m_outputs, param.id))
        return false;
    ParamList& list = input ? m_inputs : m_outputs;
    list.push_back(std::make_unique<ParamInfo>(param));
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    return true;
}

QList<ParamInfo*> HostAlgorithm::inputParams() const
{
    QList<ParamInfo*> out;
    for (const auto& p : m_inputs)
        out.append(p.get());
    return out;
}

QList<ParamInfo*> HostAlgorithm::outputParams() const
{
    QList<ParamInfo*> out;
    for (const auto& p : m_outputs)
        out.append(p.get());
    return out;
}

ParamInfo* HostAlgorithm::outputParam(int id) const { return findParam(m_outputs, id); }

ParamInfo* HostAlgorithm::AddInputParam(const ParamInfo& param, bool) { return addParam(m_inputs, param); }
bool HostAlgorithm::DeleteInputParam(int id) { return deleteParam(m_inputs, id); }
ParamInfo* HostAlgorithm::GetInputParam(int id) { return findParam(m_inputs, id); }
ParamInfo* HostAlgorithm::AddOutputParam(const ParamInfo& param, bool) { return addParam(m_outputs, param); }
bool HostAlgorithm::DeleteOutputParam(int id) { return deleteParam(m_outputs, id); }

ParamInfo* HostAlgorithm::FindInputParam(const QString& name)
{
    for (const auto& p : m_inputs)
        if (p->name == name)
            return p.get();
    return nullptr;
}

ParamInfo* HostAlgorithm::FindOutputParam(const QString& name)
{
    for (const auto& p : m_outputs)
        if (p->name == name)
            return p.get();
    return nullptr;
}

int HostAlgorithm::EnumInputParams(ParamInfo** params, int capacity) { return fillArray(m_inputs, params, capacity); }
int HostAlgorithm::EnumOutputParams(ParamInfo** params, int capacity) { return fillArray(m_outputs, params, capacity); }

bool HostAlgorithm::LoadAlgorithmLibrary(const QString& key)
{
    const Workspace* ws = m_task && m_task->solution() ? m_task->solution()->workspace() : nullptr;
    const QStringList dirs = ws ? ws->librarySearchDirs() : Workspace::defaultLibraryDirs();
    auto lib = std::make_unique<AlgorithmLibrary>();
    QString why;
    if (!lib->load(key, dirs, &why)) {
        m_lastError = why;
        return false; // a library loaded before stays in use
    }
    for (const ParamInfo& p : lib->declaredInputs())
        if (!FindInputParam(p.name))
            addParam(m_inputs, p);
    m_library = std::move(lib);
    m_lastError.clear();
    return true;
}

void HostAlgorithm::FinishLoad()
{
    // Nothing is pending after a load; the library and its parameters are already in place.
}

bool HostAlgorithm::Run()
{
    if (!hasLibrary()) {
        m_lastError = QStringLiteral("no algorithm library is loaded for %1").arg(m_info.name);
        return false;
    }
    const cv::Mat image = m_task ? m_task->GetInfo()->runImage : cv::Mat();
    if (image.empty()) {
        m_lastError = QStringLiteral("the run image of the task is empty");
        return false;
    }
    QList<ParamInfo> results;
    QString why;
    if (!m_library->run(image, [this](const QString& name) { return FindInputParam(name); }, &results, &why)) {
        m_lastError = why;
        return false;
    }
    for (const ParamInfo& r : results) {
        if (ParamInfo* p = FindOutputParam(r.name)) {
            p->value = r.value;
        } else {
            addParam(m_outputs, r);
        }
    }
    m_lastError.clear();
    return true;
}

bool HostAlgorithm::importParams(ParamList& list, const QJsonArray& params)
{
    // Decode every element first: a malformed element rejects the whole array.
    QList<ParamInfo> decoded;
    for (int i = 0; i < params.size(); ++i) {
        ParamInfo p;
        QString why;
        if (!decodeParam(params.at(i), QString(), false, &p, &why)) {
            m_lastError = QStringLiteral("element %1: %2").arg(i).arg(why);
            return false;
        }
        // Import matches parameters by name: a second one of the same name would be lost.
        for (const ParamInfo& earlier : decoded)
            if (earlier.name == p.name) {
                m_lastError = QStringLiteral("element %1: parameter name \"%2\" occurs twice").arg(i).arg(p.name);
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
            const int id = existing->id;
            *existing = p;
            existing->id = id;
        } else {
            addParam(list, p);
        }
    }
    m_lastError.clear();
    return true;
}

QByteArray HostAlgorithm::exportParams(const ParamList& list)
{
    ImageSink inlineImages; // exported images travel inside the JSON
    QJsonArray array;
    for (const auto& p : list) {
        QJsonObject o;
        QString why;
        if (!encodeParam(*p, inlineImages, &o, &why)) {
            m_lastError = why;
            return QByteArray();
        }
        array.append(o);
    }
    m_lastError.clear();
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

bool HostAlgorithm::ImportInputParams(const QJsonArray& params) { return importParams(m_inputs, params); }
bool HostAlgorithm::ImportOutputParams(const QJsonArray& params) { return importParams(m_outputs, params); }
QByteArray HostAlgorithm::ExportInputParams() { return exportParams(m_inputs); }
QByteArray HostAlgorithm::ExportOutputParams() { return exportParams(m_outputs); }

bool HostAlgorithm::SwapParams(int firstId, int secondId)
{
    // Swapping exchanges the two ids, so the enumeration order (by id) swaps the records
    // while each record keeps its address. Both must be inputs or both outputs.
    if (firstId == secondId)
        return findParam(m_inputs, firstId) || findParam(m_outputs, firstId);
    for (ParamList* list : {&m_inputs, &m_outputs}) {
        ParamInfo* a = findParam(*list, firstId);
        ParamInfo* b = findParam(*list, secondId);
        if (!a || !b)
            continue;
        std::swap(a->id, b->id);
        std::stable_sort(list->begin(), list->end(), [](const auto& x, const auto& y) { return x->id < y->id; });
        if (list == &m_outputs && m_task) {
            // Inputs of other algorithms that rely on these outputs follow them.
            for (HostAlgorithm* other : m_task->algorithms()) {
                for (ParamInfo* in : other->inputParams()) {
                    if (in->relyOnAlgoId != m_id)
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

void HostAlgorithm::UpdateRelyOnAlgo(QStringList& updated)
{
    updated.clear();
    if (!m_task)
        return;
    for (const auto& p : m_inputs) {
        if (p->relyOnAlgoId < 0 || p->relyOnParamId < 0 || p->relyOnAlgoId == m_id)
            continue;
        HostAlgorithm* source = m_task->algorithm(p->relyOnAlgoId);
        const ParamInfo* out = source ? source->outputParam(p->relyOnParamId) : nullptr;
        if (!out || out->type != p->type)
            continue;
        p->value = out->value;
        updated.append(p->name);
    }
}

} // namespace rkhost
