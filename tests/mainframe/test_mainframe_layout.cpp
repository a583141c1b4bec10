// SPDX-License-Identifier: Apache-2.0
// How the main window shares its height: the top row of "保存" keeps its natural height at
// every window size and the panes below take the rest.
#include "windowfixture.h"

#include <QLayout>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>

class TestMainFrameLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void topRowKeepsItsHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("form size") << QSize(963, 664);
        QTest::newRow("960 high") << QSize(963, 960);
        QTest::newRow("very tall") << QSize(800, 1400);
        QTest::newRow("wide and low") << QSize(1400, 600);
    }
    void topRowKeepsItsHeight()
    {
        QFETCH(QSize, size);
        FrameFixture f;
        QVERIFY(f.open());
        f.window->resize(size);
        QTRY_COMPARE(f.window->size(), size);
        f.ui()->centralwidget->layout()->activate();

        QLayout* row = f.ui()->horizontalLayout_2;
        const int natural = row->sizeHint().height();
        QCOMPARE(row->geometry().height(), natural);
        QVERIFY2(f.ui()->m_pbSaveBtn->height() <= natural, qPrintable(QString::number(f.ui()->m_pbSaveBtn->height())));

        // The panes below the row take every other pixel of the central widget.
        const int central = f.ui()->centralwidget->height();
        QCOMPARE(f.ui()->splitter_3->height(), central - natural);
        QCOMPARE(f.ui()->splitter_3->y(), natural);
    }
};

QTEST_MAIN(TestMainFrameLayout)
#include "test_mainframe_layout.moc"
