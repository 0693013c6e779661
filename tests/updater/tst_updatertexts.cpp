// The updater's seven text tables and the lookup by the language number in the settings.
#include "atualiza/core/updatertexts.h"
#include "common/settingsstore.h"

#include <QTest>

using namespace atualiza;

namespace {
const QString kLanguageKey = QStringLiteral("Software\\kavrin\\idioma");
const QString kLanguageValue = QStringLiteral("idioma");
} // namespace

class TestUpdaterTexts : public QObject {
    Q_OBJECT

private slots:
    void init() { kavrin::SettingsStore().deleteValue(kLanguageKey, kLanguageValue); }

    void everyTableHasTheSameIndexes();
    void languageNumberSelectsTable_data();
    void languageNumberSelectsTable();
    void storedTexts_data();
    void storedTexts();
    void indexesWithoutEntryGiveTheEmptyText_data();
    void indexesWithoutEntryGiveTheEmptyText();
    void languageIsReadAnewOnEveryCall();
    void valueOfTheWrongTypeSelectsNoTable();
};

void TestUpdaterTexts::everyTableHasTheSameIndexes() {
    for (const UpdaterTextTable table : kAllUpdaterTables)
        QCOMPARE(updaterTableIndexes(table),
                 (QList<int>{1, 2, 3, 4, 5, 6, 7, 20, 21, 22, 23, 24, 25, 26, 27}));
    // Holandes holds the English texts.
    for (const int index : updaterTableIndexes(UpdaterTextTable::Ingles))
        QCOMPARE(updaterTableText(UpdaterTextTable::Holandes, index),
                 updaterTableText(UpdaterTextTable::Ingles, index));
}

void TestUpdaterTexts::languageNumberSelectsTable_data() {
    QTest::addColumn<int>("number"); // -1: no value stored
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("updateEvery");
    QTest::addColumn<QString>("days");
    QTest::newRow("missing: English") << -1 << "Cancel"
                                      << "Update by"
                                      << "day(s)";
    QTest::newRow("1 Espanha") << 1 << "Cancelan" << QString::fromUtf8("Actualización a cada") << "dia(s)";
    QTest::newRow("2 Portuga") << 2 << "Cancelar"
                               << "Atualizar a cada"
                               << "dia(s)";
    QTest::newRow("3 Ingles") << 3 << "Cancel"
                              << "Update by"
                              << "day(s)";
    QTest::newRow("4 Alemao") << 4 << "canceln"
                              << "aktualisieren alle"
                              << "Tag(e)";
    QTest::newRow("5 Italiano") << 5 << "Cancellare"
                                << "Aggiornare Ogni"
                                << "Giorno / Giorni";
    QTest::newRow("6 Frances") << 6 << "Annuler" << QString::fromUtf8("Mettre à jour à chaque") << "jour(s)";
    QTest::newRow("7 Holandes") << 7 << "Cancel"
                                << "Update by"
                                << "day(s)";
    QTest::newRow("8 Portuga") << 8 << "Cancelar"
                               << "Atualizar a cada"
                               << "dia(s)";
    QTest::newRow("9 Espanha") << 9 << "Cancelan" << QString::fromUtf8("Actualización a cada") << "dia(s)";
    QTest::newRow("10 Espanha") << 10 << "Cancelan" << QString::fromUtf8("Actualización a cada") << "dia(s)";
    QTest::newRow("11 English of the language screen") << 11 << "Cancel"
                                                       << "Update by"
                                                       << "day(s)";
    QTest::newRow("12 Ingles") << 12 << "Cancel"
                               << "Update by"
                               << "day(s)";
    QTest::newRow("13 none") << 13 << ""
                             << ""
                             << "";
    QTest::newRow("0 none") << 0 << ""
                            << ""
                            << "";
    QTest::newRow("-5 none") << -5 << ""
                             << ""
                             << "";
}

void TestUpdaterTexts::languageNumberSelectsTable() {
    QFETCH(int, number);
    QFETCH(QString, cancel);
    QFETCH(QString, updateEvery);
    QFETCH(QString, days);
    kavrin::SettingsStore store;
    if (number != -1)
        store.writeInteger(kLanguageKey, kLanguageValue, number);
    QCOMPARE(GetUpdaterText(texts::kCancel), cancel);
    QCOMPARE(GetUpdaterText(texts::kUpdateEvery, store), updateEvery);
    QCOMPARE(GetUpdaterText(texts::kDays, store), days);
}

// Texts whose blanks, capitals or spelling are easy to "correct" by mistake.
void TestUpdaterTexts::storedTexts_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("Espanha 20 is Portuguese, with alguarde")
        << 1 << 20
        << QString::fromUtf8(
               "Atualizando o catálogo Kavrin. Pressione OK para continuar e alguarde alguns segundos.");
    QTest::newRow("Italiano 3 with two blanks") << 5 << 3 << "Aggiornamenti  Al Catalogo Kavrin";
    QTest::newRow("Ingles 6 Verifiyng") << 3 << 6 << "Verifiyng new versions of Kavrin catalogue";
    QTest::newRow("Italiano 7 from 20 to 0 minutes")
        << 5 << 7
        << QString::fromUtf8(
               "Collegarsi A Internet Per Download Di Dcom E Mdac Richiesti Per Eseguire Il Catalogo "
               "Kavrin Questa Operazione, Può Richiedere Da 20 A 0 Minuti, Dipendendo Dalla Velocità "
               "Del Suo Collegamento. Se Questa Operazione Viene Fatta Dal Cd, Non È Necessario "
               "Collegarsi A Internet.");
    QTest::newRow("Portuga 7 nessecidade")
        << 2 << 7
        << QString::fromUtf8(
               "Conectando a Internet para download do DCOM e MDAC, requeridos para execução do "
               "catálogo Kavrin. Este processo pode demorar de 20 a 40 minutos, dependendo da "
               "velocidade de sua conexão. Se este processo estiver sendo feito pelo CD, não há "
               "nessecidade de conexão a internet.");
    QTest::newRow("Frances 20 catálogo")
        << 6 << 20
        << QString::fromUtf8(
               "Mise à jour du catálogo Kavrin. Appuyez sur OK pour continuer et attendez quelques "
               "secondes.");
    QTest::newRow("Alemao 5 schliessen") << 4 << 5 << "schliessen";
    QTest::newRow("Portuga 5 Fechar") << 2 << 5 << "Fechar";
    QTest::newRow("Portuga 3 title") << 2 << 3 << QString::fromUtf8("Atualizações Catálogo Kavrin");
    QTest::newRow("Ingles 20") << 11 << 20
                               << "Updating Kavrin Catalogue. Press OK to Continue and wait few seconds.";
}

void TestUpdaterTexts::storedTexts() {
    QFETCH(int, number);
    QFETCH(int, index);
    QFETCH(QString, text);
    kavrin::SettingsStore store;
    store.writeInteger(kLanguageKey, kLanguageValue, number);
    QCOMPARE(GetUpdaterText(index, store), text);
}

void TestUpdaterTexts::indexesWithoutEntryGiveTheEmptyText_data() {
    QTest::addColumn<int>("index");
    for (const int index : {0, 8, 19, 28, 30, -1})
        QTest::addRow("index %d", index) << index;
}

void TestUpdaterTexts::indexesWithoutEntryGiveTheEmptyText() {
    QFETCH(int, index);
    kavrin::SettingsStore store;
    for (int number = 1; number <= 12; ++number) {
        store.writeInteger(kLanguageKey, kLanguageValue, number);
        QCOMPARE(GetUpdaterText(index, store), QString());
    }
}

void TestUpdaterTexts::languageIsReadAnewOnEveryCall() {
    kavrin::SettingsStore store;
    store.writeInteger(kLanguageKey, kLanguageValue, 2);
    QCOMPARE(GetUpdaterText(texts::kClose), QStringLiteral("Fechar"));
    // Another program (the language screen) changes the choice while the updater runs.
    kavrin::SettingsStore().writeInteger(kLanguageKey, kLanguageValue, 6);
    QCOMPARE(GetUpdaterText(texts::kClose), QStringLiteral("Fermer"));
    QCOMPARE(GetUpdaterText(texts::kClose, store), QStringLiteral("Fermer"));
}

void TestUpdaterTexts::valueOfTheWrongTypeSelectsNoTable() {
    kavrin::SettingsStore store;
    store.writeString(kLanguageKey, kLanguageValue, QStringLiteral("3"));
    QCOMPARE(GetUpdaterText(texts::kCancel, store), QString());
}

QTEST_GUILESS_MAIN(TestUpdaterTexts)
#include "tst_updatertexts.moc"
