// SPDX-License-Identifier: Apache-2.0
// JSON encoding of parameters and their values, shared by the workspace file and the
// parameter import/export of an algorithm. Images either go to files under the workspace
// (the encoder collects them, the caller writes them) or travel inline as base64 PNG.
#ifndef HOST_PARAMCODEC_H
#define HOST_PARAMCODEC_H

#include "host/rkhostglobal.h"
#include <rkdesigner/rkdesigner.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>

namespace rkhost {

class ImageBatch;

// Where image payloads go while encoding.
struct ImageSink {
    // Empty: images are embedded inline ({"png": base64}). Otherwise images become files
    // named images/p-<hash>.png relative to the workspace; their bytes are collected here.
    bool toFiles = false;
    QMap<QString, QByteArray> files; // relative path -> encoded bytes
};

// Vertices a polygon of a ROI value may have (twice as many values for any shape).
constexpr int kMaxPolygonVertices = 100000;

// Type code of a type name ("INT" ... "USER"); -1 when unknown.
RKHOST_EXPORT int paramTypeFromName(const QString& name);

// Encodes a value of the given type. Returns false (with a reason) when the value cannot be
// stored, for instance an image that OpenCV cannot encode.
RKHOST_EXPORT bool encodeParamValue(int type, const QVariant& value, ImageSink& sink, QJsonValue* out, QString* error);
// Decodes a value; baseDir resolves image files, which must lie inside it. Strict: a JSON
// value of the wrong kind, a member the format does not define, or a matrix whose size is
// refused fails. On failure where (if given) gets the JSON path below the value (".groups[0]").
// With images, an image file or PNG payload is read and queued there instead of decoded: the
// value holds no image until setParamImage gives it the decoded one.
RKHOST_EXPORT bool decodeParamValue(int type, const QJsonValue& json, const QString& baseDir, QVariant* out,
                                    QString* error, QString* where = nullptr, ImageBatch* images = nullptr);

RKHOST_EXPORT bool encodeParam(const ParamInfo& param, ImageSink& sink, QJsonObject* out, QString* error);
// Decodes one parameter object. With requireId the "id" member must be a positive integer.
// On failure where (if given) gets the JSON path below the parameter (".lockdd", ".value").
RKHOST_EXPORT bool decodeParam(const QJsonValue& json, const QString& baseDir, bool requireId, ParamInfo* out,
                               QString* error, QString* where = nullptr, ImageBatch* images = nullptr);
// Puts a decoded image into the value of a parameter that carries one: the image of a ROI, an
// IMAGE (as a copy) or a MAT.
RKHOST_EXPORT void setParamImage(ParamInfo* param, const cv::Mat& image);

// Converts an image of any depth/channel count to 8-bit grey or BGR (shares pixels when it
// already is one of them). Throws cv::Exception only for what OpenCV cannot convert.
RKHOST_EXPORT cv::Mat toEightBit(const cv::Mat& image);
// Deep copy of a matrix into a QImage (grey, RGB888 from BGR, ARGB32 from BGRA).
RKHOST_EXPORT QImage matToImageCopy(const cv::Mat& image);
// Deep copy of a QImage into an 8-bit grey or BGR matrix.
RKHOST_EXPORT cv::Mat imageToMatCopy(const QImage& image);

} // namespace rkhost

#endif // HOST_PARAMCODEC_H
