// SPDX-License-Identifier: Apache-2.0
// Qt's own texts follow the designer's language: Chinese standard buttons while a designer lives
// with its default language, Qt's English ones for "en" (named by the host, or the language of
// the designer's installed translation) and again once the designer is gone.
#include "plugin/detectorui.h"
#include "plugin/qttranslation.h"

#include "support/testhost.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

QString chineseQm() { return rk::QtTranslation::translationsDir() + QStringLiteral("/qtbase_zh_CN.qm"); }

// The texts of a standard button as a button box and a message box show it.
QString buttonBoxText(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

QString messageBoxText(QMessageBox::StandardButton which)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"), which);
    return box.button(which)->text();
}

} // namespace

class TestQtTranslation : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!QFileInfo::exists(chineseQm()))
            QSKIP(qPrintable(QStringLiteral("Qt's Chinese translation %1 is not installed (Debian: "
                                            "qttranslations5-l10n or qt6-translations-l10n)")
                                 .arg(chineseQm())));
    }

    void standardButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        QTest::newRow("OK") << int(QDialogButtonBox::Ok) << QStringLiteral("确定") << QStringLiteral("OK");
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("取消") << QStringLiteral("Cancel");
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("是(&Y)") << QStringLiteral("&Yes");
        QTest::newRow("Save") << int(QDialogButtonBox::Save) << QStringLiteral("保存") << QStringLiteral("Save");
    }

    void standardButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        const auto boxButton = QDialogButtonBox::StandardButton(button);
        const auto messageButton = QMessageBox::StandardButton(button);
        QCOMPARE(buttonBoxText(boxButton), english); // no designer yet: Qt's own English

        auto designer = std::make_unique<CDetectorUI>();
        QCOMPARE(buttonBoxText(boxButton), chinese); // the designer's default language
        QCOMPARE(messageBoxText(messageButton), chinese);

        QVERIFY(designer->SetOptions({{"language", "en"}}));
        QCOMPARE(buttonBoxText(boxButton), english);
        QCOMPARE(messageBoxText(messageButton), english);

        QVERIFY(designer->SetOptions({{"language", "zh"}}));
        QCOMPARE(buttonBoxText(boxButton), chinese);
        // Options without the key keep the language.
        QVERIFY(designer->SetOptions({{"readOnly", false}}));
        QCOMPARE(messageBoxText(messageButton), chinese);

        designer.reset();
        QCOMPARE(buttonBoxText(boxButton), english); // removed with the designer
        QCOMPARE(messageBoxText(messageButton), english);
    }

    // Each designer installs and removes its own: one going leaves the other's in place.
    void twoDesigners()
    {
        auto first = std::make_unique<CDetectorUI>();
        CDetectorUI second;
        first.reset();
        QCOMPARE(buttonBoxText(QDialogButtonBox::Cancel), QStringLiteral("取消"));
    }

    // A host that installs the designer's English texts and names no language gets Qt's English
    // texts too; one installed after the designer was made counts from the next ShowDesigner.
    void followsTheDesignerTranslation()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral("rkdesigner_en"), QStringLiteral(RK_TRANSLATIONS_DIR)));
        QVERIFY(QCoreApplication::installTranslator(&english));
        {
            CDetectorUI designer;
            QCOMPARE(buttonBoxText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
            // A language the host names wins over the texts' own.
            QVERIFY(designer.SetOptions({{"language", "zh"}}));
            QCOMPARE(buttonBoxText(QDialogButtonBox::Cancel), QStringLiteral("取消"));
        }
        QVERIFY(QCoreApplication::removeTranslator(&english));

        rktest::TestHost host;
        CDetectorUI designer;
        designer.setHost(&host, nullptr);
        QCOMPARE(buttonBoxText(QDialogButtonBox::Cancel), QStringLiteral("取消"));
        QVERIFY(QCoreApplication::installTranslator(&english));
        QVERIFY(designer.ShowDesigner());
        QCOMPARE(buttonBoxText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
        QVERIFY(QCoreApplication::removeTranslator(&english));
    }

    // The host's name becomes part of a file name: only locale names are looked up.
    void languageNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("baseName"); // empty: nothing installed
        QTest::newRow("designer's own") << "zh"
                                        << "qtbase_zh_CN";
        QTest::newRow("locale with country") << "zh_TW"
                                             << "qtbase_zh_TW";
        QTest::newRow("path") << "../../tmp/zh_CN"
                              << "";
        QTest::newRow("none named: the designer's own") << ""
                                                        << "qtbase_zh_CN";
        QTest::newRow("file name") << "zh_CN.qm"
                                   << "";
    }

    void languageNames()
    {
        QFETCH(QString, language);
        QFETCH(QString, baseName);
        rk::QtTranslation translation;
        if (!baseName.isEmpty() && !QFileInfo::exists(rk::QtTranslation::translationsDir() + '/' + baseName + ".qm"))
            QSKIP(qPrintable(baseName + ".qm is not installed"));
        QCOMPARE(translation.follow(language), !baseName.isEmpty());
        QCOMPARE(QFileInfo(translation.file()).completeBaseName(), baseName);
    }
};

QTEST_MAIN(TestQtTranslation)
#include "test_qttranslation.moc"
