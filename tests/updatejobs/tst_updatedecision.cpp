// The update information files, the decision they drive and the names and paths each job uses.
#include "atualiza/jobs/osclass.h"
#include "atualiza/jobs/updatedecision.h"
#include "atualiza/jobs/updatefiles.h"
#include "common/updateinformation.h"

#include <QTest>

using namespace kavrin;
using namespace kavrin::update;

class TestUpdateDecision : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines"); // empty: refused
        const QStringList maker{QStringLiteral("30/09/2009"), QStringLiteral("18/06/2014"),
                                QStringLiteral("2.11")};
        QTest::newRow("CR LF") << QByteArray("30/09/2009\r\n18/06/2014\r\n2.11\r\n") << maker;
        QTest::newRow("no line break at the end") << QByteArray("30/09/2009\r\n18/06/2014\r\n2.11") << maker;
        QTest::newRow("LF") << QByteArray("30/09/2009\n18/06/2014\n2.11\n") << maker;
        QTest::newRow("CR") << QByteArray("30/09/2009\r18/06/2014\r2.11\r") << maker;
        QTest::newRow("a fourth line is ignored")
            << QByteArray("30/09/2009\r\n18/06/2014\r\n2.11\r\nnote\r\n") << maker;
        QTest::newRow("blanks stay") << QByteArray("30/09/2009 \r\n 18/06/2014\r\n2.11\r\n")
                                     << QStringList{QStringLiteral("30/09/2009 "),
                                                    QStringLiteral(" 18/06/2014"), QStringLiteral("2.11")};
        QTest::newRow("empty lines count")
            << QByteArray("\r\n\r\n2.11\r\n") << QStringList{QString(), QString(), QStringLiteral("2.11")};
        QTest::newRow("Windows Western code page")
            << QByteArray("30/09/2009\r\n18/06/2014\r\nvers\xe3o 2\x80\r\n")
            << QStringList{QStringLiteral("30/09/2009"), QStringLiteral("18/06/2014"),
                           QStringLiteral("vers\u00e3o 2\u20ac")};
        QTest::newRow("two lines") << QByteArray("30/09/2009\r\n18/06/2014\r\n") << QStringList();
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("an error page") << QByteArray("<html>Not found</html>") << QStringList();
    }

    void parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QString error;
        const std::optional<UpdateInformation> info =
            parseUpdateInformation(bytes, QStringLiteral("inf2009.inf"), &error);
        QCOMPARE(info.has_value(), !lines.isEmpty());
        if (info) {
            QCOMPARE(info->programStamp, lines.at(0));
            QCOMPARE(info->dataStamp, lines.at(1));
            QCOMPARE(info->versionLabel, lines.at(2));
        } else {
            QVERIFY2(error.contains(QStringLiteral("\"inf2009.inf\" holds")), qPrintable(error));
            QVERIFY(error.contains(QStringLiteral("instead of three")));
        }
    }

    void missingFile() {
        QString error;
        QVERIFY(!readUpdateInformationFile(QStringLiteral("/nonexistent/atual2009.inf"), &error));
        QVERIFY2(error.contains(QStringLiteral("atual2009.inf")), qPrintable(error));
    }

    void decide_data() {
        QTest::addColumn<QStringList>("catalogue");
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<int>("action");
        const QStringList mine{QStringLiteral("30/09/2009"), QStringLiteral("18/06/2014"),
                               QStringLiteral("2.11")};
        const auto with = [&](int line, const QString& text) {
            QStringList lines = mine;
            lines[line] = text;
            return lines;
        };
        QTest::newRow("equal") << mine << mine << int(UpdateAction::None);
        QTest::newRow("label only differs")
            << mine << with(2, QStringLiteral("2.12")) << int(UpdateAction::None);
        QTest::newRow("later data stamp")
            << mine << with(1, QStringLiteral("01/01/2015")) << int(UpdateAction::DownloadData);
        QTest::newRow("earlier data stamp: different is enough")
            << mine << with(1, QStringLiteral("01/01/2000")) << int(UpdateAction::DownloadData);
        QTest::newRow("program stamp with a trailing blank")
            << mine << with(0, QStringLiteral("30/09/2009 ")) << int(UpdateAction::DownloadProgram);
        QTest::newRow("same date written otherwise")
            << mine << with(0, QStringLiteral("30/9/2009")) << int(UpdateAction::DownloadProgram);
        QStringList both = with(0, QStringLiteral("01/10/2009"));
        both[1] = QStringLiteral("01/01/2015");
        QTest::newRow("both differ: the program only") << mine << both << int(UpdateAction::DownloadProgram);
    }

    void decide() {
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, server);
        QFETCH(int, action);
        const auto info = [](const QStringList& l) { return UpdateInformation{l[0], l[1], l[2]}; };
        QCOMPARE(int(decideUpdate(info(catalogue), info(server))), action);
    }

    void downloads_data() {
        QTest::addColumn<QString>("what");
        // server path, signature path, file, partial file, partial signature
        QTest::addColumn<QString>("expected");
        QTest::addColumn<qint64>("minimumSize");
        QTest::newRow("program") << "program"
                                 << "/kavrin2009/kavrin.exe /kavrin2009/kavrin.exe.sig kavrin.exet "
                                    "kavrin.exet.part kavrin.exet.part.sig"
                                 << qint64(2500000);
        QTest::newRow("data") << "data"
                              << "/kavrin2009/kavrin2009.zip /kavrin2009/kavrin2009.zip.sig kavrin2009.zip "
                                 "kavrin2009.zip.part kavrin2009.zip.part.sig"
                              << qint64(0);
        QTest::newRow("data-access installer")
            << "mdac_typ.exe"
            << "/kavrin/mdac_typ.exe /kavrin/mdac_typ.exe.sig mdac_typ.exe "
               "mdac_typ.exe.part mdac_typ.exe.part.sig"
            << qint64(0);
        QTest::newRow("DCOM installer") << "dcom98.exe"
                                        << "/kavrin/dcom98.exe /kavrin/dcom98.exe.sig dcom98.exe "
                                           "dcom98.exe.part dcom98.exe.part.sig"
                                        << qint64(0);
    }

    void downloads() {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        QFETCH(qint64, minimumSize);
        const Download d = what == QLatin1String("program") ? programDownload()
                           : what == QLatin1String("data")  ? dataDownload()
                                                            : installerDownload(what);
        QCOMPARE((QStringList{d.serverPath, d.signatureServerPath, d.file, d.partialFile, d.signatureFile}),
                 expected.split(QLatin1Char(' ')));
        QCOMPARE(d.minimumSize, minimumSize);
    }

    void programSizeRule() {
        QVERIFY(!isCompleteProgramSize(0));
        QVERIFY(!isCompleteProgramSize(2499999));
        QVERIFY(isCompleteProgramSize(2500000));
        QVERIFY(isCompleteProgramSize(50 * 1024 * 1024));
    }

    void versionReport_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("pathAndQuery");
        QTest::newRow("plain") << "2.11"
                               << "/gerenciador/versao.asp?usuario=&versao=2.11";
        QTest::newRow("empty") << ""
                               << "/gerenciador/versao.asp?usuario=&versao=";
        QTest::newRow("cannot add a key") << "2.11&usuario=x#y"
                                          << "/gerenciador/versao.asp?usuario=&versao=2.11%26usuario%3Dx%23y";
        QTest::newRow("blank") << "2 beta"
                               << "/gerenciador/versao.asp?usuario=&versao=2%20beta";
    }

    void versionReport() {
        QFETCH(QString, label);
        QFETCH(QString, pathAndQuery);
        QCOMPARE(versionReportPathAndQuery(label), pathAndQuery);
    }

    void osClass_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("osClass");
        QTest::addColumn<QString>("dcom");
        const int w9x = int(WindowsFamily::Windows9x), nt = int(WindowsFamily::WindowsNT),
                  other = int(WindowsFamily::Other);
        QTest::newRow("Windows 95") << w9x << 4 << 0 << 1 << "dcom95.exe";
        QTest::newRow("Windows 98") << w9x << 4 << 10 << 2 << "dcom98.exe";
        QTest::newRow("Windows Me") << w9x << 4 << 90 << 2 << "dcom98.exe";
        QTest::newRow("9x, major 5") << w9x << 5 << 0 << 2 << "dcom98.exe";
        QTest::newRow("NT 3.5") << nt << 3 << 5 << 3 << "dcom95.exe";
        QTest::newRow("NT 3.51") << nt << 3 << 51 << 0 << "dcom95.exe";
        QTest::newRow("NT 4.0") << nt << 4 << 0 << 4 << "dcom95.exe";
        QTest::newRow("Windows 2000") << nt << 5 << 0 << 5 << "";
        QTest::newRow("Windows XP") << nt << 5 << 1 << 0 << "dcom95.exe";
        QTest::newRow("Windows 10") << nt << 10 << 0 << 0 << "dcom95.exe";
        QTest::newRow("any other platform") << other << 6 << 0 << 0 << "dcom95.exe";
    }

    void osClass() {
        QFETCH(int, family);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, osClass);
        QFETCH(QString, dcom);
        QCOMPARE(osClassFor(WindowsFamily(family), major, minor), osClass);
        QCOMPARE(dcomInstallerFor(osClass), dcom);
    }

    void runningSystemClass() {
#ifndef Q_OS_WIN
        QCOMPARE(GetOsClass(), 0);
#endif
    }
};

QTEST_GUILESS_MAIN(TestUpdateDecision)
#include "tst_updatedecision.moc"
