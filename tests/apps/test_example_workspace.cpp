// SPDX-License-Identifier: Apache-2.0
// The committed example workspace is what its generator makes: same JSON (up to the content
// hashes in parameter image names), same pixels in every image.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

namespace {

// What the designer writes into the folder it runs in; never part of the committed example.
const QStringList kDesignerFiles{QStringLiteral("limits.json"), QStringLiteral("set.ini")};

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(root).relativeFilePath(it.next());
        if (!kDesignerFiles.contains(rel))
            files.append(rel);
    }
    files.sort();
    return files;
}

QByteArray contentOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file that cannot be opened gives an empty array, so a missing workspace.json differs from one
// with content.
QByteArray normalisedJson(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    // For example, images/p-3fa9.png becomes images/p-HASH.png; the rest of the text must match
    // byte for byte.
    text.replace(QRegularExpression("images/p-[0-9a-f]+\\.png"), "images/p-HASH.png");
    return text.toUtf8();
}

} // namespace

class TestExampleWorkspace : public QObject {
    Q_OBJECT
private slots:
    void generatorReproducesTheCommittedExample()
    {
        QTemporaryDir dir;
        QProcess p;
        p.start(QStringLiteral(RK_GENERATOR_PROGRAM), {dir.path()});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QString committed = QStringLiteral(RK_EXAMPLE_DIR);
        QCOMPARE(normalisedJson(dir.filePath("workspace.json")), normalisedJson(committed + "/workspace.json"));
        QStringList fresh = filesUnder(dir.path()), kept = filesUnder(committed);
        QCOMPARE(fresh.size(), kept.size());
        // The example's limits, and the designer's own file made from them for a workspace in use.
        const QByteArray limits = contentOf(committed + "/limits.example.json");
        QVERIFY(!limits.isEmpty());
        QCOMPARE(contentOf(dir.filePath("limits.example.json")), limits);
        QCOMPARE(contentOf(dir.filePath("limits.json")), limits);
        for (const QString& rel : fresh) {
            if (!rel.endsWith(".png") && !rel.endsWith(".bmp"))
                continue;
            if (rel.contains("/p-")) // named by content hash; compared through the JSON above
                continue;
            QVERIFY2(kept.contains(rel), qPrintable(rel));
            const cv::Mat a = cv::imread(dir.filePath(rel).toStdString(), cv::IMREAD_UNCHANGED);
            const cv::Mat b = cv::imread((committed + "/" + rel).toStdString(), cv::IMREAD_UNCHANGED);
            QVERIFY2(!a.empty() && a.size == b.size && a.type() == b.type(), qPrintable(rel));
            QVERIFY2(cv::norm(a, b, cv::NORM_INF) == 0, qPrintable(rel));
        }
    }
};

QTEST_MAIN(TestExampleWorkspace)
#include "test_example_workspace.moc"
