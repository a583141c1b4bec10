// SPDX-License-Identifier: Apache-2.0
// Parameter value codec: arbitrary JSON decoded as any type code; what decodes must encode
// and decode again.
#include "fuzzapp.h"
#include "host/paramcodec.h"

#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    rktest::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int type = in.ConsumeIntegralInRange<int>(-2, kParamTypeCount + 1);
    const bool record = in.ConsumeBool();
    const std::string text = in.ConsumeRemainingBytesAsString();
    const QJsonDocument doc = QJsonDocument::fromJson("[" + QByteArray::fromStdString(text) + "]");
    if (!doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue json = doc.array().at(0);
    QString error;
    if (record) {
        ParamInfo p;
        rkhost::decodeParam(json, QString(), false, &p, &error);
        return 0;
    }
    QVariant value;
    if (!rkhost::decodeParamValue(type, json, QString(), &value, &error))
        return 0;
    rkhost::ImageSink sink; // inline images
    QJsonValue encoded;
    if (!rkhost::encodeParamValue(type, value, sink, &encoded, &error))
        rktest::fuzz::broken("a decoded value cannot be encoded");
    QVariant back;
    if (!rkhost::decodeParamValue(type, encoded, QString(), &back, &error))
        rktest::fuzz::broken("an encoded value cannot be decoded");
    return 0;
}
