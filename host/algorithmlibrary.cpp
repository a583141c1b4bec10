#include "host/algorithmlibrary.h"

#include "host/paramcodec.h"
#include "host/roishapes.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cmath>
#include <vector>

namespace rkhost {

namespace {

constexpr int kErrorBufferSize = 512;

QStringList platformSuffixes()
{
#if defined(_WIN32)
    return {".dll"};
#elif defined(__APPLE__)
    return {".dylib", ".so"};
#else
    return {".so"};
#endif
}

void addVariants(const QString& path, QStringList* out)
{
    const QFileInfo fi(path);
    const QString dir = fi.path();
    const QString base = fi.fileName();
    auto add = [out](const QString& p) {
        const QString clean = QDir::cleanPath(p);
        if (!out->contains(clean))
            out->append(clean);
    };
    add(path);
    for (const QString& s : platformSuffixes())
        add(path + s);
    if (!base.startsWith("lib"))
        for (const QString& s : platformSuffixes())
            add(dir + "/lib" + base + s);
}

RkAlgoImage wrapImage(const cv::Mat& m)
{
    RkAlgoImage img{};
    if (m.empty())
        return img;
    img.width = m.cols;
    img.height = m.rows;
    img.channels = m.channels();
    img.step = int(m.step[0]);
    img.data = m.data;
    return img;
}

cv::Mat fromAbiImage(const RkAlgoImage& img)
{
    if (!img.data || img.width <= 0 || img.height <= 0 || (img.channels != 1 && img.channels != 3))
        return cv::Mat();
    return cv::Mat(img.height, img.width, CV_8UC(img.channels), img.data, size_t(img.step)).clone();
}

} // namespace

QVariant declaredDefault(const RkAlgoParamDesc& d)
{
    switch (d.type) {
    case INT: return int(std::lround(d.defaultNumber));
    case BOOLEAN: return d.defaultNumber != 0.0;
    case DOUBLE: return d.defaultNumber;
    case STRING: return QString::fromUtf8(d.defaultText ? d.defaultText : "");
    case POINT: return QPoint();
    case POINTF: return QPointF();
    case RECT: return QRect();
    case RECTF: return QRectF();
    case ROI: return QVariant::fromValue(RK_DETECTOR_ROI_DATA());
    case IMAGE: return QImage();
    case MAT: return QVariant::fromValue(cv::Mat());
    default: return QVariant(0);
    }
}

AlgorithmLibrary::AlgorithmLibrary() = default;

AlgorithmLibrary::~AlgorithmLibrary()
{
    // The library stays mapped: values it produced may still be referenced by the process.
}

QStringList AlgorithmLibrary::candidates(const QString& key, const QStringList& searchDirs)
{
    QStringList out;
    if (key.trimmed().isEmpty())
        return out;
    if (QDir::isAbsolutePath(key)) {
        addVariants(key, &out);
        return out;
    }
    const QString fileOnly = QFileInfo(key).fileName();
    for (const QString& dir : searchDirs) {
        addVariants(QDir(dir).filePath(key), &out);
        if (fileOnly != key && !fileOnly.isEmpty())
            addVariants(QDir(dir).filePath(fileOnly), &out);
    }
    return out;
}

bool AlgorithmLibrary::load(const QString& key, const QStringList& searchDirs, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QStringList files = candidates(key, searchDirs);
    if (files.isEmpty())
        return fail(QStringLiteral("empty algorithm library key"));
    QString found;
    for (const QString& f : files) {
        if (QFileInfo(f).isFile()) {
            found = f;
            break;
        }
    }
    if (found.isEmpty())
        return fail(QStringLiteral("algorithm library \"%1\" not found (tried %2)").arg(key, files.join(", ")));

    auto lib = std::make_unique<QLibrary>(found);
    if (!lib->load())
        return fail(QStringLiteral("cannot load %1: %2").arg(found, lib->errorString()));
    auto describe = reinterpret_cast<RkAlgoDescribeFn>(lib->resolve(RKALGO_DESCRIBE_SYMBOL));
    auto run = reinterpret_cast<RkAlgoRunFn>(lib->resolve(RKALGO_RUN_SYMBOL));
    auto release = reinterpret_cast<RkAlgoReleaseFn>(lib->resolve(RKALGO_RELEASE_SYMBOL));
    if (!describe || !run || !release)
        return fail(QStringLiteral("%1 is not an algorithm library (it lacks %2, %3 or %4)")
                        .arg(found, RKALGO_DESCRIBE_SYMBOL, RKALGO_RUN_SYMBOL, RKALGO_RELEASE_SYMBOL));
    const RkAlgoDescriptor* d = describe();
    if (!d)
        return fail(QStringLiteral("%1 describes no algorithm").arg(found));
    if (d->abiVersion < RKALGO_ABI_VERSION_OLDEST || d->abiVersion > RKALGO_ABI_VERSION)
        return fail(QStringLiteral("%1 has algorithm ABI version %2, the host runs %3 to %4")
                        .arg(found)
                        .arg(d->abiVersion)
                        .arg(RKALGO_ABI_VERSION_OLDEST)
                        .arg(RKALGO_ABI_VERSION));
    if (d->inputCount < 0 || d->outputCount < 0 || (d->inputCount && !d->inputs) || (d->outputCount && !d->outputs))
        return fail(QStringLiteral("%1 has an invalid descriptor").arg(found));
    for (int i = 0; i < d->inputCount + d->outputCount; ++i) {
        const RkAlgoParamDesc& p = i < d->inputCount ? d->inputs[i] : d->outputs[i - d->inputCount];
        if (!p.name || !*p.name || p.type < 0 || p.type >= kParamTypeCount)
            return fail(QStringLiteral("%1 declares a parameter without name or with an unknown type").arg(found));
    }
    m_library = std::move(lib);
    m_fileName = found;
    m_descriptor = d;
    m_run = run;
    m_release = release;
    return true;
}

QList<ParamInfo> AlgorithmLibrary::declaredInputs() const
{
    QList<ParamInfo> out;
    if (!m_descriptor)
        return out;
    for (int i = 0; i < m_descriptor->inputCount; ++i) {
        const RkAlgoParamDesc& d = m_descriptor->inputs[i];
        out.append(ParamInfo(QString::fromUtf8(d.name), d.type, declaredDefault(d),
                             QString::fromUtf8(d.description ? d.description : "")));
    }
    return out;
}

bool AlgorithmLibrary::run(const cv::Mat& image, const std::function<const ParamInfo*(const QString&)>& lookupInput,
                           QList<ParamInfo>* outputs, QString* error) const
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_descriptor || !m_run)
        return fail(QStringLiteral("no algorithm library is loaded"));
    const cv::Mat input = toEightBit(image);
    if (input.empty())
        return fail(QStringLiteral("the run image is empty"));

    const int nIn = m_descriptor->inputCount;
    const int nOut = m_descriptor->outputCount;
    // Storage that must outlive the call: strings, shapes and images of the inputs.
    std::vector<QByteArray> strings(static_cast<size_t>(nIn));
    std::vector<AbiShapes> shapes(static_cast<size_t>(nIn));
    std::vector<cv::Mat> mats(static_cast<size_t>(nIn));
    std::vector<RkAlgoValue> in(static_cast<size_t>(nIn));
    for (int k = 0; k < nIn; ++k) {
        const RkAlgoParamDesc& d = m_descriptor->inputs[k];
        const ParamInfo* p = lookupInput(QString::fromUtf8(d.name));
        const QVariant v = p ? p->value : declaredDefault(d);
        RkAlgoValue& a = in[size_t(k)];
        a = RkAlgoValue{};
        a.type = d.type;
        switch (d.type) {
        case INT: a.i = v.toInt(); break;
        case BOOLEAN: a.i = v.toBool() ? 1 : 0; break;
        case DOUBLE: a.d[0] = v.toDouble(); break;
        case STRING:
            strings[size_t(k)] = v.toString().toUtf8();
            a.s = strings[size_t(k)].constData();
            break;
        case POINT:
        case POINTF: {
            const QPointF pt = v.toPointF();
            a.d[0] = pt.x();
            a.d[1] = pt.y();
            break;
        }
        case RECT:
        case RECTF: {
            const QRectF r = v.toRectF();
            a.d[0] = r.x();
            a.d[1] = r.y();
            a.d[2] = r.width();
            a.d[3] = r.height();
            break;
        }
        case ROI: {
            QString why;
            if (!shapes[size_t(k)].build(qvariant_cast<RK_DETECTOR_ROI_DATA>(v), m_descriptor->abiVersion, &why))
                return fail(QStringLiteral("ROI parameter %1 %2").arg(QString::fromUtf8(d.name), why));
            a.shapeCount = shapes[size_t(k)].count();
            a.shapes = shapes[size_t(k)].data();
            break;
        }
        case IMAGE:
        case MAT: {
            cv::Mat m = d.type == MAT ? qvariant_cast<cv::Mat>(v) : imageToMatCopy(v.value<QImage>());
            mats[size_t(k)] = toEightBit(m);
            a.image = wrapImage(mats[size_t(k)]);
            break;
        }
        default: break;
        }
    }
    std::vector<RkAlgoValue> out(static_cast<size_t>(nOut));
    for (int k = 0; k < nOut; ++k) {
        out[size_t(k)] = RkAlgoValue{};
        out[size_t(k)].type = m_descriptor->outputs[k].type;
    }
    char reason[kErrorBufferSize] = {0};
    const RkAlgoImage img = wrapImage(input);
    int rc = -1;
    try {
        rc = m_run(&img, in.empty() ? nullptr : in.data(), nIn, out.empty() ? nullptr : out.data(), nOut, reason,
                   kErrorBufferSize);
    } catch (...) {
        rc = -1;
        qstrncpy(reason, "the algorithm threw an exception", kErrorBufferSize);
    }
    reason[kErrorBufferSize - 1] = 0;
    QList<ParamInfo> results;
    if (rc == 0) {
        for (int k = 0; k < nOut; ++k) {
            const RkAlgoParamDesc& d = m_descriptor->outputs[k];
            const RkAlgoValue& a = out[size_t(k)];
            QVariant v;
            switch (d.type) {
            case INT: v = int(a.i); break;
            case BOOLEAN: v = a.i != 0; break;
            case DOUBLE: v = a.d[0]; break;
            case STRING: v = QString::fromUtf8(a.s ? a.s : ""); break;
            case POINT: v = QPoint(int(std::lround(a.d[0])), int(std::lround(a.d[1]))); break;
            case POINTF: v = QPointF(a.d[0], a.d[1]); break;
            case RECT: v = QRect(int(a.d[0]), int(a.d[1]), int(a.d[2]), int(a.d[3])); break;
            case RECTF: v = QRectF(a.d[0], a.d[1], a.d[2], a.d[3]); break;
            case IMAGE: v = matToImageCopy(fromAbiImage(a.image)); break;
            case MAT: v = QVariant::fromValue(fromAbiImage(a.image)); break;
            default: v = QVariant(0); break;
            }
            results.append(ParamInfo(QString::fromUtf8(d.name), d.type, v,
                                     QString::fromUtf8(d.description ? d.description : "")));
        }
    }
    m_release(out.empty() ? nullptr : out.data(), nOut);
    if (rc != 0)
        return fail(QStringLiteral("the algorithm reported failure: %1")
                        .arg(reason[0] ? QString::fromUtf8(reason) : QStringLiteral("no reason given")));
    *outputs = results;
    return true;
}

} // namespace rkhost
