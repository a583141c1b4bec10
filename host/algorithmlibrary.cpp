// SPDX-License-Identifier: Apache-2.0
#include "host/algorithmlibrary.h"

#include "host/jsonread.h"
#include "host/paramcodec.h"
#include "host/paramrange.h"
#include "host/roishapes.h"
#include "host/runbuffers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <climits>
#include <cmath>
#include <vector>

namespace rkhost {

namespace {

constexpr int kErrorBufferSize = 512;
constexpr int kListedCandidates = 6;     // files named in a "not found" message
constexpr int kMaxListedPathChars = 240; // longer candidate paths are shortened there
constexpr int kMaxImageSide = 100000;    // largest width or height of a returned image
// 2 GiB. The product of step and height is formed in 64 bits before the comparison, as it can
// exceed an int.
constexpr qint64 kMaxImageBytes = qint64(1) << 31;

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

// Adds the path as given, then with each platform suffix, then with "lib" in front as well. On
// Linux "algos/blob" gives algos/blob, algos/blob.so and algos/libblob.so. The order matters,
// because load() takes the first file that exists.
void addVariants(const QString& path, QStringList* out)
{
    const QFileInfo fi(path);
    const QString dir = fi.path();
    const QString base = fi.fileName();
    auto add = [out](const QString& p) {
        // Cleaned before the comparison, so that "a/./b" and "a/b" count as one candidate.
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

// An ABI view of a matrix the host owns for the call; the library may only read it.
RkAlgoImage wrapImage(const cv::Mat& m)
{
    // Zeroed first, so an empty matrix becomes an image with null data and zero size.
    RkAlgoImage img{};
    if (m.empty())
        return img;
    img.width = m.cols;
    img.height = m.rows;
    img.channels = m.channels();
    // Bytes from one row to the next, including any padding; it can be more than width x channels.
    img.step = int(m.step[0]);
    img.data = m.data;
    return img;
}

// A text of a library's descriptor as a QString shared by every record that shows it: a
// workspace of thousands of algorithms of one library holds each name and description once.
// Keyed by content, not address, since a library may be unloaded and another loaded there.
QString descriptorText(const char* text)
{
    static QMutex mutex;
    static QHash<QByteArray, QString> texts;
    const QByteArray key(text ? text : "");
    QMutexLocker lock(&mutex);
    auto it = texts.constFind(key);
    if (it == texts.constEnd())
        it = texts.insert(key, QString::fromUtf8(key));
    return *it;
}

// A private copy of the image for one run: no library can change an image the host keeps,
// and nothing the library does to it outlives the call.
cv::Mat runCopy(const cv::Mat& image)
{
    const cv::Mat eight = toEightBit(image);
    // An equal data pointer means toEightBit() handed back the same pixels, so only then is a
    // clone needed. An empty image stays empty.
    return eight.data == image.data ? eight.clone() : eight;
}

// Checks every field of an image a library returned; an all-empty image is no image.
bool checkAbiImage(const RkAlgoImage& img, QString* why)
{
    if (!img.data && img.width == 0 && img.height == 0)
        return true;
    // Each test relies on those before it. On failure *why gets a phrase without a subject, such
    // as "has no pixel data", which readOutputs() completes with the name of the output. A
    // negative step fails as well, being less than width x channels.
    if (!img.data)
        *why = QStringLiteral("has no pixel data");
    else if (img.width <= 0 || img.height <= 0 || img.width > kMaxImageSide || img.height > kMaxImageSide)
        *why = QStringLiteral("has the size %1 x %2").arg(img.width).arg(img.height);
    else if (img.channels != 1 && img.channels != 3)
        *why = QStringLiteral("has %1 channels (1 or 3 are allowed)").arg(img.channels);
    else if (qint64(img.step) < qint64(img.width) * img.channels)
        *why = QStringLiteral("has a row step of %1 bytes, less than width x channels = %2")
                   .arg(img.step)
                   .arg(qint64(img.width) * img.channels);
    else if (qint64(img.step) * img.height > kMaxImageBytes)
        *why = QStringLiteral("claims %1 bytes").arg(qint64(img.step) * img.height);
    else
        return true;
    return false;
}

// Deep copy of a checked ABI image.
cv::Mat fromAbiImage(const RkAlgoImage& img)
{
    if (!img.data)
        return cv::Mat();
    // The constructor only wraps the library's memory; clone() makes the copy that survives the
    // release call. The const_cast is there for the constructor's parameter type, and nothing
    // writes through it.
    return cv::Mat(img.height, img.width, CV_8UC(img.channels), const_cast<unsigned char*>(img.data), size_t(img.step))
        .clone();
}

// The pixels of a checked ABI image, not copied: valid until the library releases them.
cv::Mat abiView(const RkAlgoImage& img)
{
    if (!img.data)
        return cv::Mat();
    return cv::Mat(img.height, img.width, CV_8UC(img.channels), const_cast<unsigned char*>(img.data), size_t(img.step));
}

// The files of a "not found" message: the first few, each shortened, and how many more.
QString listCandidates(const QStringList& files)
{
    QStringList shown;
    // A long path keeps its first and last 120 characters, so both the start of the folder and the
    // file name stay readable.
    for (const QString& f : files.mid(0, kListedCandidates))
        shown.append(f.size() > kMaxListedPathChars
                         ? f.left(kMaxListedPathChars / 2) + QStringLiteral("...") + f.right(kMaxListedPathChars / 2)
                         : f);
    QString text = shown.join(", ");
    if (files.size() > kListedCandidates)
        text += QStringLiteral(" and %1 more").arg(files.size() - kListedCandidates);
    return text;
}

// Null stands for something thrown that is not a std::exception and so carries no text.
QString exceptionText(const std::exception* e)
{
    return e ? QString::fromLocal8Bit(e->what()) : QStringLiteral("an exception of unknown type");
}

// The name of a declared parameter that occurs twice in list, or null.
const char* duplicateName(const RkAlgoParamDesc* list, int count)
{
    // Compares each name with the ones before it, byte by byte, so names differing only in case
    // are distinct. The result points into the library's own list.
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < i; ++k)
            if (qstrcmp(list[i].name, list[k].name) == 0)
                return list[i].name;
    return nullptr;
}

// A declared parameter in the current layout; older records carry no range.
RkAlgoParamDesc currentRecord(const RkAlgoParamDescV2& old)
{
    RkAlgoParamDesc p{};
    p.name = old.name;
    p.type = old.type;
    p.defaultNumber = old.defaultNumber;
    p.defaultText = old.defaultText;
    p.description = old.description;
    return p;
}

RkAlgoParamDesc currentRecord(const RkAlgoParamDesc& p) { return p; }

// Appends count records of a library's parameter array, read with the record of its version.
template <typename Record>
void appendRecords(const RkAlgoParamDesc* list, int count, std::vector<RkAlgoParamDesc>* out)
{
    const auto* records = reinterpret_cast<const Record*>(list);
    for (int i = 0; i < count; ++i)
        out->push_back(currentRecord(records[i]));
}

} // namespace

// The value an input has until one is set; buildInputs() also uses it when the lookup finds no
// parameter. Only numbers, booleans and strings take a default from the descriptor, the others
// start empty. An INT is rounded, so 2.5 becomes 3.
QVariant declaredDefault(const RkAlgoParamDesc& d)
{
    switch (d.type) {
    case INT:
        return int(std::lround(d.defaultNumber));
    case BOOLEAN:
        return d.defaultNumber != 0.0;
    case DOUBLE:
        return d.defaultNumber;
    case STRING:
        return QString::fromUtf8(d.defaultText ? d.defaultText : "");
    case POINT:
        return QPoint();
    case POINTF:
        return QPointF();
    case RECT:
        return QRect();
    case RECTF:
        return QRectF();
    case ROI:
        return QVariant::fromValue(RK_DETECTOR_ROI_DATA());
    case IMAGE:
        return QImage();
    case MAT:
        return QVariant::fromValue(cv::Mat());
    default:
        return QVariant(0);
    }
}

AlgorithmLibrary::AlgorithmLibrary() = default;

// QLibrary's destructor does not unload the file, so the descriptor inside it keeps its address
// too.
AlgorithmLibrary::~AlgorithmLibrary()
{
    // The library stays mapped: values it produced may still be referenced by the process.
}

// Lists the files to try, best first. An absolute key ignores the search folders. For a relative
// one, each folder is tried with the whole key and then with the bare file name: "algorithms/blob"
// gives D/algorithms/blob before D/blob. A blank key gives an empty list, which load() reports.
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
        // Without a folder in the key both forms are the same; a key ending in a slash has no file
        // name at all.
        if (fileOnly != key && !fileOnly.isEmpty())
            addVariants(QDir(dir).filePath(fileOnly), &out);
    }
    return out;
}

QString AlgorithmLibrary::locate(const QString& key, const QStringList& searchDirs, QString* error)
{
    const QStringList files = candidates(key, searchDirs);
    if (files.isEmpty()) {
        failWith(error, QStringLiteral("empty algorithm library key"));
        return QString();
    }
    for (const QString& f : files)
        if (QFileInfo(f).isFile())
            return f;
    failWith(error, QStringLiteral("algorithm library \"%1\" not found (tried %2)")
                        .arg(key.size() > kMaxListedPathChars ? key.left(kMaxListedPathChars) + "..." : key,
                             listCandidates(files)));
    return QString();
}

bool AlgorithmLibrary::load(const QString& key, const QStringList& searchDirs, QString* error)
{
    const QString found = locate(key, searchDirs, error);
    return !found.isEmpty() && loadFile(found, error);
}

bool AlgorithmLibrary::loadFile(const QString& found, QString* error)
{
    auto lib = std::make_unique<QLibrary>(found);
    if (!lib->load())
        return failWith(error, QStringLiteral("cannot load %1: %2").arg(found, lib->errorString()));
    auto describe = reinterpret_cast<RkAlgoDescribeFn>(lib->resolve(RKALGO_DESCRIBE_SYMBOL));
    auto run = reinterpret_cast<RkAlgoRunFn>(lib->resolve(RKALGO_RUN_SYMBOL));
    auto release = reinterpret_cast<RkAlgoReleaseFn>(lib->resolve(RKALGO_RELEASE_SYMBOL));
    if (!describe || !run || !release)
        return failWith(error, QStringLiteral("%1 is not an algorithm library (it lacks %2, %3 or %4)")
                                   .arg(found, RKALGO_DESCRIBE_SYMBOL, RKALGO_RUN_SYMBOL, RKALGO_RELEASE_SYMBOL));
    // Every call into a library is guarded: an exception must not cross the C ABI into the host.
    const RkAlgoDescriptor* d = nullptr;
    try {
        d = describe();
    } catch (const std::exception& e) {
        return failWith(error,
                        QStringLiteral("%1: %2 threw: %3").arg(found, RKALGO_DESCRIBE_SYMBOL, exceptionText(&e)));
    } catch (...) {
        return failWith(error,
                        QStringLiteral("%1: %2 threw: %3").arg(found, RKALGO_DESCRIBE_SYMBOL, exceptionText(nullptr)));
    }
    if (!d)
        return failWith(error, QStringLiteral("%1 describes no algorithm").arg(found));
    if (d->abiVersion < RKALGO_ABI_VERSION_OLDEST || d->abiVersion > RKALGO_ABI_VERSION)
        return failWith(error, QStringLiteral("%1 has algorithm ABI version %2, the host runs %3 to %4")
                                   .arg(found)
                                   .arg(d->abiVersion)
                                   .arg(RKALGO_ABI_VERSION_OLDEST)
                                   .arg(RKALGO_ABI_VERSION));
    if (d->inputCount < 0 || d->outputCount < 0 || (d->inputCount && !d->inputs) || (d->outputCount && !d->outputs))
        return failWith(error, QStringLiteral("%1 has an invalid descriptor").arg(found));
    // The host works on its own copy of the declaration, in the current record layout.
    std::vector<RkAlgoParamDesc> params;
    params.reserve(size_t(d->inputCount) + size_t(d->outputCount));
    const bool shortRecords = d->abiVersion < 3;
    for (const bool inputs : {true, false}) {
        const RkAlgoParamDesc* list = inputs ? d->inputs : d->outputs;
        const int count = inputs ? d->inputCount : d->outputCount;
        if (shortRecords)
            appendRecords<RkAlgoParamDescV2>(list, count, &params);
        else
            appendRecords<RkAlgoParamDesc>(list, count, &params);
    }
    RkAlgoDescriptor copy = *d;
    copy.inputs = params.data();
    copy.outputs = params.data() + d->inputCount;
    for (const RkAlgoParamDesc& p : params)
        if (!p.name || !*p.name || p.type < 0 || p.type >= kParamTypeCount)
            return failWith(error,
                            QStringLiteral("%1 declares a parameter without name or with an unknown type").arg(found));
    for (const bool inputs : {true, false})
        if (const char* twice =
                inputs ? duplicateName(copy.inputs, copy.inputCount) : duplicateName(copy.outputs, copy.outputCount))
            return failWith(error, QStringLiteral("%1 declares the %2 \"%3\" twice")
                                       .arg(found, inputs ? QStringLiteral("input") : QStringLiteral("output"),
                                            QString::fromUtf8(twice)));
    QString why;
    for (int i = 0; i < copy.inputCount; ++i)
        if (!checkDeclaredRange(copy.inputs[i], &why))
            return failWith(error, QStringLiteral("%1 %2").arg(found, why));
    library = std::move(lib);
    libraryFileName = found;
    declaredParams = std::move(params);
    declaration = copy;
    declaration.inputs = declaredParams.data();
    declaration.outputs = declaredParams.data() + copy.inputCount;
    loadedDescriptor = &declaration;
    runEntry = run;
    releaseEntry = release;
    declaredInputRecords.clear();
    for (int i = 0; i < declaration.inputCount; ++i) {
        const RkAlgoParamDesc& in = declaration.inputs[i];
        declaredInputRecords.append(ParamInfo(descriptorText(in.name), in.type, declaredDefault(in),
                                              descriptorText(in.description), -1, -1, -1, false, false,
                                              rangeAttributes(in)));
    }
    return true;
}

namespace {

// The values handed to a library for one run, with the storage they point into.
struct RunInputs {
    std::vector<QByteArray> strings;
    std::vector<AbiShapes> shapes;
    std::vector<cv::Mat> mats;
    // Holds raw pointers into the three vectors above, so the whole struct must stay alive and
    // unchanged until the library's run call is over.
    std::vector<RkAlgoValue> values;
};

bool buildInputs(const RkAlgoDescriptor& desc, const std::function<const ParamInfo*(const QString&)>& lookupInput,
                 RunInputs* in, QString* why)
{
    const auto n = static_cast<size_t>(desc.inputCount);
    in->strings.resize(n);
    in->shapes.resize(n);
    in->mats.resize(n);
    in->values.assign(n, RkAlgoValue{});
    for (size_t k = 0; k < n; ++k) {
        const RkAlgoParamDesc& d = desc.inputs[k];
        const ParamInfo* p = lookupInput(QString::fromUtf8(d.name));
        const QVariant v = p ? p->value : declaredDefault(d);
        RkAlgoValue& a = in->values[k];
        a.type = d.type;
        switch (d.type) {
        case INT:
            a.i = v.toInt();
            break;
        case BOOLEAN:
            a.i = v.toBool() ? 1 : 0;
            break;
        case DOUBLE:
            a.d[0] = v.toDouble();
            break;
        case STRING:
            in->strings[k] = v.toString().toUtf8();
            a.s = in->strings[k].constData();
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
            if (!in->shapes[k].build(qvariant_cast<RK_DETECTOR_ROI_DATA>(v), desc.abiVersion, why)) {
                *why = QStringLiteral("ROI '%1' %2").arg(QString::fromUtf8(d.name), *why);
                return false;
            }
            a.shapeCount = in->shapes[k].count();
            a.shapes = in->shapes[k].data();
            break;
        }
        case IMAGE:
        case MAT: {
            // The parameter's own pixels are never handed out: a MAT value shares them.
            const cv::Mat m = d.type == MAT ? qvariant_cast<cv::Mat>(v) : imageToMatCopy(v.value<QImage>());
            in->mats[k] = runCopy(m);
            a.image = wrapImage(in->mats[k]);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// A library's number as text in a message: nan, inf, -inf, or up to 17 significant digits.
QString numberText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(v, 'g', 17);
}

bool fitsInt(double v) { return v >= double(INT_MIN) && v <= double(INT_MAX); }

// The numbers of one output converted to the host's types, each checked first: finite, within
// the target type's range (integers after the rounding or truncation that type takes), NaN only
// for a DOUBLE the library marks with RKALGO_NAN_MEANT.
class OutputNumbers {
public:
    OutputNumbers(const RkAlgoParamDesc& desc, QString* why) : d(desc), reason(why) {}

    bool refuse(const QString& value, const char* detail = nullptr)
    {
        *reason = QStringLiteral("output '%1' value %2 does not fit %3")
                      .arg(QString::fromUtf8(d.name), value, QLatin1String(paramTypeNames[d.type]));
        if (detail)
            *reason += QStringLiteral(" (%1)").arg(QLatin1String(detail));
        return false;
    }
    bool finite(double v) { return std::isfinite(v) || refuse(numberText(v)); }
    // A 32-bit integer from a floating-point member, after rounding (POINT) or truncation (RECT).
    bool integer(double v, bool round, int* out)
    {
        if (!std::isfinite(v))
            return refuse(numberText(v));
        const double whole = round ? std::round(v) : std::trunc(v);
        if (!fitsInt(whole))
            return refuse(numberText(v));
        *out = int(whole);
        return true;
    }
    bool convert(const RkAlgoValue& a, QVariant* v)
    {
        switch (d.type) {
        case INT:
            if (a.i < INT_MIN || a.i > INT_MAX)
                return refuse(QString::number(a.i));
            *v = int(a.i);
            return true;
        case BOOLEAN:
            *v = a.i != 0;
            return true;
        case DOUBLE:
            if (std::isnan(a.d[0]) && a.i == RKALGO_NAN_MEANT) {
                *v = a.d[0];
                return true;
            }
            if (!finite(a.d[0]))
                return false;
            *v = a.d[0];
            return true;
        case POINT: {
            int x = 0, y = 0;
            if (!integer(a.d[0], true, &x) || !integer(a.d[1], true, &y))
                return false;
            *v = QPoint(x, y);
            return true;
        }
        case POINTF:
            if (!finite(a.d[0]) || !finite(a.d[1]))
                return false;
            *v = QPointF(a.d[0], a.d[1]);
            return true;
        case RECT: {
            int r[4] = {0, 0, 0, 0};
            for (int c = 0; c < 4; ++c)
                if (!integer(a.d[c], false, &r[c]))
                    return false;
            // QRect keeps x + width - 1 and y + height - 1: those edges must be integers too.
            for (int c = 0; c < 2; ++c) {
                const double end = double(r[c]) + double(r[c + 2]);
                if (!fitsInt(end) || !fitsInt(end - 1))
                    return refuse(numberText(a.d[c]),
                                  c == 0 ? "x + width past the integer range" : "y + height past the integer range");
            }
            *v = QRect(r[0], r[1], r[2], r[3]);
            return true;
        }
        case RECTF:
            for (int c = 0; c < 4; ++c)
                if (!finite(a.d[c]))
                    return false;
            *v = QRectF(a.d[0], a.d[1], a.d[2], a.d[3]);
            return true;
        default:
            return false;
        }
    }

private:
    const RkAlgoParamDesc& d;
    QString* reason;
};

bool readOutputs(const RkAlgoDescriptor& desc, const std::vector<RkAlgoValue>& out, QList<ParamInfo>* results,
                 QString* why)
{
    for (int k = 0; k < desc.outputCount; ++k) {
        const RkAlgoParamDesc& d = desc.outputs[k];
        const RkAlgoValue& a = out[size_t(k)];
        QVariant v;
        if ((d.type == IMAGE || d.type == MAT) && !checkAbiImage(a.image, why)) {
            *why = QStringLiteral("the output image %1 %2").arg(QString::fromUtf8(d.name), *why);
            return false;
        }
        switch (d.type) {
        case INT:
        case BOOLEAN:
        case DOUBLE:
        case POINT:
        case POINTF:
        case RECT:
        case RECTF:
            if (!OutputNumbers(d, why).convert(a, &v))
                return false;
            break;
        case STRING:
            v = QString::fromUtf8(a.s ? a.s : "");
            break;
        case IMAGE:
            v = pooledImageCopy(abiView(a.image)); // one copy, into warm memory
            break;
        case MAT:
            v = QVariant::fromValue(fromAbiImage(a.image));
            break;
        default:
            v = QVariant(0);
            break;
        }
        results->append(ParamInfo(descriptorText(d.name), d.type, v, descriptorText(d.description)));
    }
    return true;
}

// One zeroed value per declared output, with its type set, for the library to fill.
std::vector<RkAlgoValue> emptyOutputs(const RkAlgoDescriptor& desc)
{
    std::vector<RkAlgoValue> out(static_cast<size_t>(desc.outputCount));
    for (int k = 0; k < desc.outputCount; ++k) {
        out[size_t(k)] = RkAlgoValue{};
        out[size_t(k)].type = desc.outputs[k].type;
    }
    return out;
}

// Calls the library's run entry on input; an exception thrown through it counts as a failure.
// The reason (kErrorBufferSize bytes) always ends in NUL afterwards.
int callRun(RkAlgoRunFn run, const cv::Mat& input, int inputCount, const RunInputs& in, std::vector<RkAlgoValue>* out,
            char* reason)
{
    const RkAlgoImage img = wrapImage(input);
    // Any value other than 0 means failure; this is also the result when the library throws.
    int rc = -1;
    try {
        // An empty list is passed as a null pointer with count 0.
        rc = run(&img, in.values.empty() ? nullptr : in.values.data(), inputCount, out->empty() ? nullptr : out->data(),
                 int(out->size()), reason, kErrorBufferSize);
    } catch (...) {
        rc = -1;
        // Replaces whatever the library may have written into the buffer before it threw.
        qstrncpy(reason, "the algorithm threw an exception", kErrorBufferSize);
    }
    reason[kErrorBufferSize - 1] = 0;
    return rc;
}

} // namespace

bool AlgorithmLibrary::run(const cv::Mat& image, const std::function<const ParamInfo*(const QString&)>& lookupInput,
                           QList<ParamInfo>* outputs, QString* error, QString* libraryReason) const
{
    try {
        return runOnce(image, lookupInput, outputs, error, libraryReason);
    } catch (const std::exception& e) {
        // OpenCV or an allocation failed on the host's side of the call.
        if (error)
            *error = QStringLiteral("the run failed: %1").arg(exceptionText(&e));
        return false;
    }
}

bool AlgorithmLibrary::runOnce(const cv::Mat& image, const std::function<const ParamInfo*(const QString&)>& lookupInput,
                               QList<ParamInfo>* outputs, QString* error, QString* libraryReason) const
{
    if (!loadedDescriptor || !runEntry)
        return failWith(error, QStringLiteral("no algorithm library is loaded"));
    // The run image's private copy, in memory warm from the last run of this size.
    const cv::Mat input = runImageCopy(image);
    if (input.empty())
        return failWith(error, QStringLiteral("the run image is empty"));
    RunInputs in;
    QString why;
    if (!buildInputs(*loadedDescriptor, lookupInput, &in, &why))
        return failWith(error, why);

    std::vector<RkAlgoValue> out = emptyOutputs(*loadedDescriptor);
    char reason[kErrorBufferSize] = {0};
    const int rc = callRun(runEntry, input, loadedDescriptor->inputCount, in, &out, reason);
    QList<ParamInfo> results;
    const bool readOk = rc != 0 || readOutputs(*loadedDescriptor, out, &results, &why);
    try {
        releaseEntry(out.empty() ? nullptr : out.data(), int(out.size()));
    } catch (...) {
        // What the library failed to free is its loss; the host goes on.
        if (rc == 0 && readOk)
            return failWith(error, QStringLiteral("%1 threw an exception").arg(RKALGO_RELEASE_SYMBOL));
    }
    if (rc != 0 && libraryReason)
        *libraryReason = QString::fromUtf8(reason);
    if (rc != 0)
        return failWith(error, QStringLiteral("the algorithm reported failure: %1")
                                   .arg(reason[0] ? QString::fromUtf8(reason) : QStringLiteral("no reason given")));
    if (!readOk)
        return failWith(error, why);
    *outputs = results;
    return true;
}

} // namespace rkhost
