// SPDX-License-Identifier: Apache-2.0
#include "host/paramcodec.h"

#include "host/imagebatch.h"
#include "host/jsonread.h"
#include "host/safefile.h"
#include "imagefiles/imagefiles.h"
#include <rkdesigner/rkroishape.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace rkhost {

namespace {

// Sixteen hex digits keep the first 64 bits of the SHA-1. Changing the count renames the image
// files that encoding produces, while decoding takes the name from the JSON and does not depend on
// it.
constexpr int kHashChars = 16;                     // hex digits of the content hash in image file names
// The cast comes before the shift because 1 << 31 does not fit in an int. This limit works with
// the side limit below: 40000 x 40000 pixels of CV_8UC3 pass the side check but need 4.8 billion
// bytes and are refused.
constexpr qint64 kMaxImageBytes = qint64(1) << 31; // largest matrix a value may hold
constexpr int kMaxImageSide = 100000;              // largest width or height in pixels

QJsonValue encodeDouble(double v)
{
    // JSON has no NaN or infinity; they travel as strings.
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return v;
}

// Exact counterpart of encodeDouble: the three strings it writes are the only ones accepted, so
// "NaN" or "1.5" as a string fails. On failure out is left as it was.
bool decodeDouble(const QJsonValue& j, double* out)
{
    if (j.isDouble()) {
        *out = j.toDouble();
        return true;
    }
    if (j.isString()) {
        const QString s = j.toString();
        if (s == "nan")
            *out = std::nan("");
        else if (s == "inf")
            *out = HUGE_VAL;
        else if (s == "-inf")
            *out = -HUGE_VAL;
        else
            return false;
        return true;
    }
    return false;
}

bool isIntRange(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

bool numberArray(const QJsonValue& j, int count, bool integers, QList<double>* out)
{
    if (!j.isArray() || j.toArray().size() != count)
        return false;
    for (const QJsonValue& e : j.toArray()) {
        double d = 0;
        if (integers ? !isJsonInt(e) : !decodeDouble(e, &d))
            return false;
        out->append(integers ? e.toDouble() : d);
    }
    return true;
}

// Image payload: a file for the workspace, inline base64 for exports.
bool encodeImageBytes(const cv::Mat& mat, ImageSink& sink, QJsonValue* out, QString* error)
{
    if (mat.empty()) {
        *out = QJsonValue::Null;
        return true;
    }
    const int depth = mat.depth();
    const int channels = mat.channels();
    const bool pngable = (depth == CV_8U || depth == CV_16U) && (channels == 1 || channels == 3 || channels == 4);
    if (!pngable) {
        // Matrices PNG cannot hold (float, signed, odd channel counts) are stored raw.
        cv::Mat cont = mat.isContinuous() ? mat : mat.clone();
        const QByteArray raw(reinterpret_cast<const char*>(cont.data), int(cont.total() * cont.elemSize()));
        QJsonObject o{{"rows", cont.rows},
                      {"cols", cont.cols},
                      {"cvType", cont.type()},
                      {"raw", QString::fromLatin1(raw.toBase64())}};
        *out = o;
        return true;
    }
    std::vector<uchar> buf;
    try {
        if (!rk::imagefiles::encode(".png", mat, buf))
            return failWith(error, QStringLiteral("cannot encode a %1x%2 image as PNG").arg(mat.cols).arg(mat.rows));
    } catch (const cv::Exception& e) {
        return failWith(error, QStringLiteral("cannot encode image: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    const QByteArray bytes(reinterpret_cast<const char*>(buf.data()), int(buf.size()));
    if (!sink.toFiles) {
        *out = QJsonObject{{"png", QString::fromLatin1(bytes.toBase64())}};
        return true;
    }
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(kHashChars));
    const QString rel = QStringLiteral("images/p-%1.png").arg(hash);
    sink.files.insert(rel, bytes);
    *out = QJsonObject{{"file", rel}};
    return true;
}

// A raw matrix: the size is checked with 64-bit arithmetic against the decoded bytes before
// anything is allocated, so a header that claims a huge or wrapping size is refused.
bool decodeRawMatrix(const QJsonObject& o, cv::Mat* out, JsonReader& r)
{
    static const QStringList known{"rows", "cols", "cvType", "raw"};
    if (!r.knownMembers(o, known, QString()))
        return false;
    auto count = [&o](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        const double d = v.toDouble(-1);
        return v.isDouble() && d >= 0 && std::floor(d) == d ? d : -1.0;
    };
    const double rowsValue = count("rows"), colsValue = count("cols"), typeValue = count("cvType");
    if (rowsValue < 0 || colsValue < 0 || typeValue < 0 || !o.value("raw").isString())
        return r.fail(QString(), "raw matrix needs rows, cols, cvType (integers, not negative) and raw");
    if (typeValue >= CV_DEPTH_MAX * CV_CN_MAX || CV_MAT_DEPTH(int(typeValue)) > CV_16F)
        return r.fail(".cvType", QStringLiteral("invalid matrix type %1").arg(typeValue));
    if (rowsValue > kMaxImageSide || colsValue > kMaxImageSide)
        return r.fail(QString(), QStringLiteral("a %1 x %2 matrix is too large (at most %3 pixels a side)")
                                     .arg(rowsValue, 0, 'g', 15)
                                     .arg(colsValue, 0, 'g', 15)
                                     .arg(kMaxImageSide));
    const int rows = int(rowsValue), cols = int(colsValue), type = int(typeValue);
    const qint64 bytes = qint64(rows) * qint64(cols) * qint64(CV_ELEM_SIZE(type));
    if (bytes > kMaxImageBytes)
        return r.fail(QString(), QStringLiteral("a %1 x %2 matrix of type %3 is too large (%4 bytes, at most %5)")
                                     .arg(rows)
                                     .arg(cols)
                                     .arg(type)
                                     .arg(bytes)
                                     .arg(kMaxImageBytes));
    const QString text = o.value("raw").toString();
    // Base64 needs 4 characters per 3 bytes: a text too short or too long cannot match.
    if (qint64(text.size()) > (bytes + 2) / 3 * 4 + 4)
        return r.fail(QString(), "raw matrix data has the wrong size");
    const QByteArray raw = QByteArray::fromBase64(text.toLatin1());
    if (qint64(raw.size()) != bytes)
        return r.fail(QString(), QStringLiteral("raw matrix data has the wrong size (%1 bytes for %2 x %3 of type %4, "
                                                "which needs %5)")
                                     .arg(raw.size())
                                     .arg(rows)
                                     .arg(cols)
                                     .arg(type)
                                     .arg(bytes));
    if (bytes == 0) {
        *out = cv::Mat();
        return true;
    }
    cv::Mat m(rows, cols, type);
    memcpy(m.data, raw.constData(), size_t(bytes));
    *out = m;
    return true;
}

bool readImageFile(const QString& rel, const QString& baseDir, QByteArray* bytes, JsonReader& r)
{
    if (baseDir.isEmpty())
        return r.fail(QString(), QStringLiteral("image file %1 cannot be resolved here").arg(rel));
    QString path, why;
    if (!resolveInside(baseDir, rel, &path, &why))
        return r.fail(QString(), QStringLiteral("image file %1").arg(why));
    if (!readRegularFile(path, kMaxImageFileBytes, bytes, &why))
        return r.fail(QString(), QStringLiteral("cannot read image file %1").arg(why));
    return true;
}

bool decodeImageBytes(const QJsonValue& j, const QString& baseDir, cv::Mat* out, JsonReader& r, ImageBatch* images)
{
    if (j.isNull()) {
        *out = cv::Mat();
        return true;
    }
    if (!j.isObject())
        return r.fail(QString(), "an image must be null or an object with \"file\", \"png\" or \"raw\"");
    const QJsonObject o = j.toObject();
    if (o.contains("raw"))
        return decodeRawMatrix(o, out, r);
    QByteArray bytes;
    if (o.value("png").isString()) {
        if (!r.knownMembers(o, {"png"}, QString()))
            return false;
        bytes = QByteArray::fromBase64(o.value("png").toString().toLatin1());
    } else if (o.value("file").isString()) {
        if (!r.knownMembers(o, {"file"}, QString()))
            return false;
        if (!readImageFile(o.value("file").toString(), baseDir, &bytes, r))
            return false;
    } else {
        return r.fail(QString(), "an image object needs \"file\", \"png\" or \"raw\"");
    }
    QString why;
    if (!imageHeaderFits(bytes, kDefaultMaxImagePixels, &why))
        return r.fail(QString(), why);
    if (images) {
        images->add(bytes, cv::IMREAD_UNCHANGED);
        *out = cv::Mat();
        return true;
    }
    const cv::Mat m = rk::imagefiles::decode(bytes, cv::IMREAD_UNCHANGED);
    if (m.empty())
        return r.fail(QString(), "image data cannot be decoded");
    *out = m;
    return true;
}

QJsonValue listToJson(int type, const QVariant& value)
{
    QJsonArray a;
    for (const QVariant& e : value.toList()) {
        switch (type) {
        case LIST_INT:
            a.append(e.toInt());
            break;
        case LIST_BOOLEAN:
            a.append(e.toBool());
            break;
        case LIST_STRING:
            a.append(e.toString());
            break;
        // LIST_DOUBLE ends up here and goes through encodeDouble, so that NaN and infinities
        // inside a list travel as strings too.
        default:
            a.append(encodeDouble(e.toDouble()));
            break;
        }
    }
    return a;
}

} // namespace

// The index in paramTypeNames is the type code, so the order of that table must match the codes.
// The comparison is exact and case-sensitive.
int paramTypeFromName(const QString& name)
{
    for (int i = 0; i < kParamTypeCount; ++i)
        if (name == QLatin1String(paramTypeNames[i]))
            return i;
    return -1;
}

// The result has one or three 8-bit channels, or is empty for an empty input; matToImageCopy
// depends on that. The depth is reduced first and the channels afterwards, because the conversions
// in between keep the channel count.
cv::Mat toEightBit(const cv::Mat& image)
{
    if (image.empty())
        return cv::Mat();
    cv::Mat m = image;
    if (m.depth() == CV_16F) {
        // Half floats: minMaxLoc and the scaling below work on single floats only.
        cv::Mat f;
        m.convertTo(f, CV_MAKETYPE(CV_32F, m.channels()));
        m = f;
    }
    if (m.depth() != CV_8U) {
        double lo = 0, hi = 0;
        // minMaxLoc takes a single channel when it reports values only, or positions, so
        // reshape(1) lays all channels side by side. They share one range, which keeps the
        // proportions between colours.
        cv::minMaxLoc(m.reshape(1), &lo, &hi);
        // 16-bit unsigned data uses a fixed scale, 65535 / 257 = 255, so brightness stays
        // comparable between images. Other depths are stretched over their own range: lo = -1 and
        // hi = 3 give scale 63.75 and shift 63.75, hence -1 becomes 0 and 3 becomes 255. A
        // constant image has no range to divide by; scale 1 and shift -lo turn it black.
        const double scale = m.depth() == CV_16U ? 1.0 / 257.0 : (hi > lo ? 255.0 / (hi - lo) : 1.0);
        const double shift = m.depth() == CV_16U ? 0.0 : -lo * scale;
        cv::Mat c;
        m.convertTo(c, CV_MAKETYPE(CV_8U, m.channels()), scale, shift);
        m = c;
    }
    if (m.channels() == 4) {
        cv::Mat c;
        cv::cvtColor(m, c, cv::COLOR_BGRA2BGR);
        m = c;
    } else if (m.channels() == 2) {
        // Two channels have no grey or BGR meaning, so only the first plane is kept; the same
        // happens below with more than four.
        std::vector<cv::Mat> planes;
        cv::split(m, planes);
        m = planes[0];
    } else if (m.channels() > 4) {
        std::vector<cv::Mat> planes;
        cv::split(m, planes);
        m = planes[0];
    }
    return m;
}

QImage matToImageCopy(const cv::Mat& image)
{
    const cv::Mat m = toEightBit(image);
    if (m.empty())
        return QImage();
    if (m.channels() == 1) {
        QImage img(m.cols, m.rows, QImage::Format_Grayscale8);
        // Rows are copied one at a time because QImage pads each line to a multiple of 4 bytes: a
        // width of 5 takes 8 bytes in the image, while the matrix has its own step.
        for (int y = 0; y < m.rows; ++y)
            memcpy(img.scanLine(y), m.ptr(y), size_t(m.cols));
        return img;
    }
    QImage img(m.cols, m.rows, QImage::Format_RGB888);
    // wrap is a matrix header over the pixels of img, with its line length as the step. cvtColor
    // writes into that memory only because size and type already match its output; with another
    // size or type it would allocate a new buffer and img would stay unfilled.
    cv::Mat wrap(m.rows, m.cols, CV_8UC3, img.bits(), size_t(img.bytesPerLine()));
    cv::cvtColor(m, wrap, cv::COLOR_BGR2RGB);
    return img;
}

cv::Mat imageToMatCopy(const QImage& image)
{
    if (image.isNull())
        return cv::Mat();
    // For a 32-bit image isGrayscale looks at the pixels, so a picture in a colour format that
    // holds only greys comes back with one channel.
    if (image.isGrayscale()) {
        const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
        cv::Mat wrap(g.height(), g.width(), CV_8UC1, const_cast<uchar*>(g.constBits()), size_t(g.bytesPerLine()));
        // The clone is needed because wrap only points into g, whose pixels may be freed when g
        // goes out of scope. The colour branch needs none, as cvtColor allocates out itself.
        return wrap.clone();
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    cv::Mat wrap(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()), size_t(rgb.bytesPerLine()));
    cv::Mat out;
    cv::cvtColor(wrap, out, cv::COLOR_RGB2BGR);
    return out;
}

namespace {

bool encodeValue(int type, const QVariant& value, ImageSink& sink, QJsonValue* out, QString* error)
{
    switch (type) {
    case INT:
        *out = value.toInt();
        return true;
    case BOOLEAN:
        *out = value.toBool();
        return true;
    case STRING:
        *out = value.toString();
        return true;
    case DOUBLE:
        *out = encodeDouble(value.toDouble());
        return true;
    case POINT: {
        const QPoint p = value.toPoint();
        *out = QJsonArray{p.x(), p.y()};
        return true;
    }
    case POINTF: {
        const QPointF p = value.toPointF();
        *out = QJsonArray{encodeDouble(p.x()), encodeDouble(p.y())};
        return true;
    }
    case RECT: {
        const QRect r = value.toRect();
        *out = QJsonArray{r.x(), r.y(), r.width(), r.height()};
        return true;
    }
    case RECTF: {
        const QRectF r = value.toRectF();
        *out = QJsonArray{encodeDouble(r.x()), encodeDouble(r.y()), encodeDouble(r.width()), encodeDouble(r.height())};
        return true;
    }
    case LIST_INT:
    case LIST_BOOLEAN:
    case LIST_STRING:
    case LIST_DOUBLE:
        *out = listToJson(type, value);
        return true;
    // Shapes are written as nested arrays in their order, because decode errors refer to them by
    // index. The floats widen to double exactly, so they come back unchanged.
    case ROI: {
        const auto roi = qvariant_cast<RK_DETECTOR_ROI_DATA>(value);
        QJsonArray groups;
        for (const QList<RoiShape>& g : roi.groups) {
            QJsonArray shapes;
            for (const RoiShape& s : g) {
                QJsonArray vals;
                for (float f : s.values)
                    vals.append(encodeDouble(double(f)));
                shapes.append(QJsonObject{{"type", s.type}, {"values", vals}});
            }
            groups.append(shapes);
        }
        QJsonValue img;
        if (!encodeImageBytes(roi.image, sink, &img, error))
            return false;
        *out = QJsonObject{{"groups", groups}, {"image", img}};
        return true;
    }
    // The variant may hold a QImage or a cv::Mat. A usable QImage wins; a matrix is tried only
    // when that gives nothing, and if both fail, the null image ends up as JSON null.
    case IMAGE: {
        QImage img;
        if (value.canConvert<QImage>())
            img = value.value<QImage>();
        if (img.isNull() && value.canConvert<cv::Mat>())
            return encodeImageBytes(qvariant_cast<cv::Mat>(value), sink, out, error);
        return encodeImageBytes(imageToMatCopy(img), sink, out, error);
    }
    case MAT:
        return encodeImageBytes(qvariant_cast<cv::Mat>(value), sink, out, error);
    // An undefined result is stored as null, since assigning undefined to a key of a QJsonObject
    // removes the key, and decodeParam refuses a parameter without "value".
    default: {
        // USER and codes the host does not know: whatever JSON the variant makes.
        const QJsonValue j = QJsonValue::fromVariant(value);
        *out = j.isUndefined() ? QJsonValue(QJsonValue::Null) : j;
        return true;
    }
    }
}

// The value of an IMAGE or MAT parameter holding image.
QVariant imageValue(int type, const cv::Mat& image)
{
    // A MAT shares its pixels with image, so writing to one later shows in the other; an IMAGE
    // gets a converted 8-bit copy.
    if (type == MAT)
        return QVariant::fromValue(image);
    return image.empty() ? QVariant(QImage()) : QVariant(matToImageCopy(image));
}

// One shape of a ROI at path: {"type": integer, "values": [numbers]}. Its values are read as
// they stand; whether they fit the type is decided when the shape is used.
bool decodeRoiShape(const QJsonValue& s, const QString& path, RoiShape* shape, JsonReader& r)
{
    static const QStringList known{"type", "values"};
    const QJsonObject o = s.toObject();
    if (!s.isObject() || !isJsonInt(o.value("type")) || !o.value("values").isArray())
        return r.fail(path, "ROI shape must be {\"type\": integer, \"values\": [numbers]}");
    if (!r.knownMembers(o, known, path))
        return false;
    shape->type = o.value("type").toInt();
    // A ROI is drawn and laid out vertex by vertex: a shape of millions of values would freeze
    // the designer, so its size is refused before its values are read.
    const QJsonArray values = o.value("values").toArray();
    if (values.size() > 2 * kMaxPolygonVertices) {
        if (shape->type == RKALGO_SHAPE_POLYGON)
            return r.fail(path + ".values",
                          QStringLiteral("polygon of %1 vertices is larger than the limit of %2 vertices")
                              .arg(values.size() / 2)
                              .arg(kMaxPolygonVertices));
        return r.fail(path + ".values", QStringLiteral("ROI shape of %1 values is larger than the limit of %2 values")
                                            .arg(values.size())
                                            .arg(2 * kMaxPolygonVertices));
    }
    for (const QJsonValue& v : values) {
        double d = 0;
        if (!decodeDouble(v, &d))
            return r.fail(path + ".values", "ROI shape values must be numbers");
        shape->values.append(float(d));
    }
    return true;
}

// A ROI value: {"groups": [[shape, ...], ...], "image": image}.
bool decodeRoi(const QJsonValue& j, const QString& baseDir, QVariant* out, JsonReader& r, ImageBatch* images)
{
    static const QStringList known{"groups", "image"};
    if (!j.isObject() || !j.toObject().value("groups").isArray())
        return r.fail(QString(), "ROI value must be an object with \"groups\"");
    if (!r.knownMembers(j.toObject(), known, QString()))
        return false;
    RK_DETECTOR_ROI_DATA roi;
    const QJsonArray groups = j.toObject().value("groups").toArray();
    for (int gi = 0; gi < groups.size(); ++gi) {
        const QString groupPath = QStringLiteral(".groups[%1]").arg(gi);
        if (!groups.at(gi).isArray())
            return r.fail(groupPath, "ROI group must be an array of shapes");
        const QJsonArray items = groups.at(gi).toArray();
        QList<RoiShape> shapes;
        for (int si = 0; si < items.size(); ++si) {
            RoiShape shape;
            if (!decodeRoiShape(items.at(si), QStringLiteral("%1[%2]").arg(groupPath).arg(si), &shape, r))
                return false;
            shapes.append(shape);
        }
        roi.groups.append(shapes);
    }
    if (!decodeImageBytes(j.toObject().value("image"), baseDir, &roi.image, r, images))
        return r.error.below(".image");
    *out = QVariant::fromValue(roi);
    return true;
}

bool decodeValue(int type, const QJsonValue& j, const QString& baseDir, QVariant* out, JsonReader& r,
                 ImageBatch* images)
{
    QList<double> n;
    switch (type) {
    case INT:
        if (!isJsonInt(j))
            return r.fail(QString(), "INT value must be an integer");
        *out = j.toInt();
        return true;
    case BOOLEAN:
        if (!j.isBool())
            return r.fail(QString(), "BOOLEAN value must be true or false");
        *out = j.toBool();
        return true;
    case STRING:
        if (!j.isString())
            return r.fail(QString(), "STRING value must be a string");
        *out = j.toString();
        return true;
    case DOUBLE: {
        double d = 0;
        if (!decodeDouble(j, &d))
            return r.fail(QString(), "DOUBLE value must be a number");
        *out = d;
        return true;
    }
    case POINT:
        if (!numberArray(j, 2, true, &n))
            return r.fail(QString(), "POINT value must be [x, y] with integers");
        *out = QPoint(int(n[0]), int(n[1]));
        return true;
    case POINTF:
        if (!numberArray(j, 2, false, &n))
            return r.fail(QString(), "POINTF value must be [x, y]");
        *out = QPointF(n[0], n[1]);
        return true;
    case RECT:
        if (!numberArray(j, 4, true, &n))
            return r.fail(QString(), "RECT value must be [x, y, width, height] with integers");
        // QRect computes x + width, then the last column x + width - 1: both must be integers.
        if (!isIntRange(n[0] + n[2]) || !isIntRange(n[0] + n[2] - 1) || !isIntRange(n[1] + n[3]) ||
            !isIntRange(n[1] + n[3] - 1))
            return r.fail(QString(), "RECT value reaches past the integer range");
        *out = QRect(int(n[0]), int(n[1]), int(n[2]), int(n[3]));
        return true;
    case RECTF:
        if (!numberArray(j, 4, false, &n))
            return r.fail(QString(), "RECTF value must be [x, y, width, height]");
        *out = QRectF(n[0], n[1], n[2], n[3]);
        return true;
    case LIST_INT:
    case LIST_BOOLEAN:
    case LIST_STRING:
    case LIST_DOUBLE: {
        if (!j.isArray())
            return r.fail(QString(), QStringLiteral("%1 value must be an array").arg(paramTypeNames[type]));
        QVariantList list;
        for (const QJsonValue& e : j.toArray()) {
            double d = 0;
            if (type == LIST_INT && isJsonInt(e))
                list.append(e.toInt());
            else if (type == LIST_BOOLEAN && e.isBool())
                list.append(e.toBool());
            else if (type == LIST_STRING && e.isString())
                list.append(e.toString());
            else if (type == LIST_DOUBLE && decodeDouble(e, &d))
                list.append(d);
            else
                return r.fail(QString(),
                              QStringLiteral("%1 value has an element of the wrong kind").arg(paramTypeNames[type]));
        }
        *out = list;
        return true;
    }
    case ROI:
        return decodeRoi(j, baseDir, out, r, images);
    case IMAGE:
    case MAT: {
        cv::Mat m;
        if (!decodeImageBytes(j, baseDir, &m, r, images))
            return false;
        *out = imageValue(type, m);
        return true;
    }
    default:
        *out = j.toVariant();
        return true;
    }
}

} // namespace

// The public entries are the boundary of every load, import and save: no exception of
// OpenCV (or of an allocation) leaves them; it becomes the error of that operation.
bool encodeParamValue(int type, const QVariant& value, ImageSink& sink, QJsonValue* out, QString* error)
{
    try {
        return encodeValue(type, value, sink, out, error);
    } catch (const std::exception& e) {
        return failWith(error, QStringLiteral("cannot encode the value: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

bool decodeParamValue(int type, const QJsonValue& json, const QString& baseDir, QVariant* out, QString* error,
                      QString* where, ImageBatch* images)
{
    JsonReader r;
    bool ok = false;
    try {
        ok = decodeValue(type, json, baseDir, out, r, images);
    } catch (const std::exception& e) {
        r.fail(QString(), QStringLiteral("cannot decode the value: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    if (ok)
        return true;
    if (where)
        *where = r.error.path;
    return failWith(error, r.error.what);
}

bool encodeParam(const ParamInfo& p, ImageSink& sink, QJsonObject* out, QString* error)
{
    QJsonValue value;
    if (!encodeParamValue(p.type, p.value, sink, &value, error)) {
        // The text set by encodeParamValue is read into the new message before it is overwritten,
        // which puts the parameter name in front of the reason.
        if (error)
            *error = QStringLiteral("parameter %1: %2").arg(p.name, *error);
        return false;
    }
    QJsonObject o;
    o["id"] = p.id;
    o["name"] = p.name;
    // A code without a name is written as a number, which decodeParam accepts as well, so a
    // parameter of an unknown type survives a round trip.
    o["type"] = (p.type >= 0 && p.type < kParamTypeCount) ? QJsonValue(QString::fromLatin1(paramTypeNames[p.type]))
                                                          : QJsonValue(p.type);
    o["value"] = value;
    o["description"] = p.description;
    o["save"] = p.save;
    o["locked"] = p.locked;
    o["hostTag"] = p.hostTag;
    o["relyOnAlgoId"] = p.relyOnAlgoId;
    o["relyOnParamId"] = p.relyOnParamId;
    o["attributes"] = QJsonObject::fromVariantMap(p.attributes);
    *out = o;
    return true;
}

bool decodeParam(const QJsonValue& json, const QString& baseDir, bool requireId, ParamInfo* out, QString* error,
                 QString* where, ImageBatch* images)
{
    static const QStringList known{"id",     "name",    "type",         "value",         "description", "save",
                                   "locked", "hostTag", "relyOnAlgoId", "relyOnParamId", "attributes"};
    if (where)
        where->clear();
    if (!json.isObject())
        return failWith(error, "a parameter must be a JSON object");
    const QJsonObject o = json.toObject();
    JsonReader r;
    if (!r.knownMembers(o, known, QString())) {
        if (where)
            *where = r.error.path;
        return failWith(error, r.error.what);
    }
    ParamInfo p;
    if (requireId) {
        if (!isJsonInt(o.value("id")) || o.value("id").toInt() <= 0)
            return failWith(error, "\"id\" must be a positive integer");
        p.id = o.value("id").toInt();
    }
    if (!o.value("name").isString() || o.value("name").toString().isEmpty())
        return failWith(error, "\"name\" must be a non-empty string");
    p.name = o.value("name").toString();
    const QJsonValue t = o.value("type");
    if (t.isString()) {
        p.type = paramTypeFromName(t.toString());
        if (p.type < 0)
            return failWith(error, QStringLiteral("parameter %1: unknown type \"%2\"").arg(p.name, t.toString()));
    } else if (isJsonInt(t)) {
        p.type = t.toInt(); // a code outside the table is carried as USER-like JSON
    } else {
        return failWith(error, QStringLiteral("parameter %1: \"type\" must be a type name").arg(p.name));
    }
    if (!o.contains("value"))
        return failWith(error, QStringLiteral("parameter %1: \"value\" is missing").arg(p.name));
    QString why, sub;
    if (!decodeParamValue(p.type, o.value("value"), baseDir, &p.value, &why, &sub, images)) {
        if (where)
            *where = ".value" + sub;
        return failWith(error, QStringLiteral("parameter %1: %2").arg(p.name, why));
    }
    auto optInt = [&](const char* key, qint32* field) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!isJsonInt(v))
            return false;
        *field = v.toInt();
        return true;
    };
    auto optBool = [&](const char* key, bool* field) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return false;
        *field = v.toBool();
        return true;
    };
    if (!optInt("hostTag", &p.hostTag) || !optInt("relyOnAlgoId", &p.relyOnAlgoId) ||
        !optInt("relyOnParamId", &p.relyOnParamId))
        return failWith(
            error, QStringLiteral("parameter %1: hostTag/relyOnAlgoId/relyOnParamId must be integers").arg(p.name));
    if (!optBool("save", &p.save) || !optBool("locked", &p.locked))
        return failWith(error, QStringLiteral("parameter %1: save/locked must be true or false").arg(p.name));
    const QJsonValue d = o.value("description");
    if (!d.isUndefined() && !d.isString())
        return failWith(error, QStringLiteral("parameter %1: \"description\" must be a string").arg(p.name));
    p.description = d.toString();
    const QJsonValue a = o.value("attributes");
    if (!a.isUndefined() && !a.isObject())
        return failWith(error, QStringLiteral("parameter %1: \"attributes\" must be an object").arg(p.name));
    p.attributes = a.toObject().toVariantMap();
    *out = p;
    return true;
}

// Meant for ROI, IMAGE and MAT only: any other type would have its value replaced by a QImage.
void setParamImage(ParamInfo* param, const cv::Mat& image)
{
    if (param->type != ROI) {
        param->value = imageValue(param->type, image);
        return;
    }
    // The ROI is taken out of the variant, changed and stored back, so its groups stay as they
    // were decoded. Its image shares pixels with the matrix passed in.
    auto roi = qvariant_cast<RK_DETECTOR_ROI_DATA>(param->value);
    roi.image = image;
    param->value = QVariant::fromValue(roi);
}

} // namespace rkhost
