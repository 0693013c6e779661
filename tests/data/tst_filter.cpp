// The filter language: every form the program's texts use, blanks, nulls, precedence, sets,
// texts of thousands of alternatives and the errors of bad texts.
#include "datafixtures.h"
#include "kavrin/data/error.h"
#include "kavrin/data/filter.h"

#include <QTest>
#include <numeric>

using namespace kavrin::data;
using fixtures::q;

namespace {

// Applications-like rows; CodKavrin names each row.
constexpr std::string_view kApplications =
    "CodKavrin:int32,CodMercado:int32,Desenvolvida:int32,CodMontadora:int32,CodVeiculo:float,"
    "AnoFabrMin:int32,AnoFabrMax:int32,Eixo:int16,TipoPeca:int16,TH:float,Montadora:text(50),"
    "Veiculo:text(50),DataLancamento:datetime,DispVisExterna:bool\n"
    "900001,2,1,13,2337,2000,2006,1,1,22,FIAT,Palio,2001-05-01,true\n"
    "900002,2,6,13,2337,2003,,3,1,18.5,FIAT,Palio,,false\n"
    "900003,1,1,13,2340,1995,2004,2,2,,FIAT,Uno,,\n"
    "900004,3,2,20,100,2005,2010,1,1,20,VW,Gol,,\n"
    "900005,4,1,20,,,,,3,24.1,VW,\"\",,\n"
    "900006,5,6,21,7.5,2010,,1,4,,Ford,,2010-01-01 10:30:00,true\n"
    "900007,6,1,21,7,1999,2001,3,1,18.49,Ford,Ka,,\n"
    "900008,0,1,,,,,,,,,,,\n";

// The leading blank and the doubled blank before "or" are part of the test, as the parser has to
// skip both. The parentheses hold the OR together when AND clauses are appended, since AND binds
// tighter. Alone, the clause keeps 900001, 900002 and 900008, whose markets are 2, 2 and 0.
const std::string kMarketBrazil = " (CodMercado = 0  or CodMercado = 2)";
// Begins with AND, so it has to follow another clause; at the start of a text the parser would
// refuse it.
const std::string kDeveloped = " AND (DESENVOLVIDA = 1 OR DESENVOLVIDA = 6) ";

// Turns the codes into decimal strings, the form select() returns, so that QCOMPARE can set the
// two lists side by side.
QStringList codes(std::initializer_list<int> list) {
    QStringList result;
    for (int code : list)
        result << QString::number(code);
    return result;
}

} // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the rows for the
// slot without that ending. select() checks which rows a filter keeps, structure() checks the
// parsed tree through describe(), and errors() checks the position and reason of a refused text.
class TestFilter : public QObject {
    Q_OBJECT

private:
    // Built from kApplications together with the test object and const from then on, so the tests
    // can share it in any order. Parsing needs its fields, evaluation its columns.
    std::shared_ptr<const TableData> m_data = fixtures::tableFromCsv(kApplications);

    // Parses the text, evaluates it by column and by single row, and returns the codes of the kept
    // rows in stored order. A disagreement between the two ways adds a message to the result, so
    // the caller's comparison with the expected codes fails and names the row.
    QStringList select(const std::string& text) {
        const Filter filter = Filter::parse(text, m_data->fields);
        std::vector<std::uint32_t> rows(m_data->rowCount);
        // apply() narrows a list of row numbers in place, so the list has to start as the whole
        // table: 0 to 7 for the eight rows of kApplications.
        std::iota(rows.begin(), rows.end(), 0u);
        filter.apply(*m_data, rows);
        QStringList result;
        // The one-row evaluation agrees with the column evaluation.
        for (std::uint32_t row = 0; row < m_data->rowCount; ++row) {
            const bool kept = std::find(rows.begin(), rows.end(), row) != rows.end();
            if (filter.matches(*m_data, row) != kept)
                result << QStringLiteral("matches() disagrees on row %1").arg(row);
        }
        // CodKavrin must stay the first column of kApplications and be filled in each row, because
        // its values are read straight from columns[0] without a look at blanks.
        for (std::uint32_t row : rows)
            result << QString::number(m_data->columns[0].ints[row]);
        return result;
    }

private slots:
    void selects_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = codes({900001, 900002, 900003, 900004, 900005, 900006, 900007, 900008});
        QTest::newRow("empty text") << QString() << all;
        QTest::newRow("blanks only") << QStringLiteral("   ") << all;
        QTest::newRow("integer") << QStringLiteral("CodKavrin = 900003") << codes({900003});
        // Zeros in front do not change the value: 0002 is 2 and keeps the two rows of market 2.
        QTest::newRow("leading zeros") << QStringLiteral("CodMercado = 0002") << codes({900001, 900002});
        QTest::newRow("minus one") << QStringLiteral("CODKAVRIN = -1") << QStringList();
        QTest::newRow("lower-case and") << QStringLiteral("CodMercado <> 2 and CodMercado <> 3")
                                        << codes({900003, 900005, 900006, 900007, 900008});
        QTest::newRow("field names in any case")
            << QStringLiteral("codkavrin = 900001 OR CODKAVRIN = 900002 or cODkAVRIN = 900003")
            << codes({900001, 900002, 900003});
        // A comparison with a blank is false, even for <>. 900002, 900005, 900006 and 900008 have
        // no AnoFabrMax and drop out together with 900001, which holds 2006.
        QTest::newRow("<> is false for blank")
            << QStringLiteral("AnoFabrMax <> 2006") << codes({900003, 900004, 900007});
        QTest::newRow("< is false for blank")
            << QStringLiteral("AnoFabrMax < 3000") << codes({900001, 900003, 900004, 900007});
        // 900005 and 900008 have a blank CodVeiculo; they would appear here if a blank were read
        // as zero.
        QTest::newRow("= is false for blank") << QStringLiteral("CodVeiculo = 0") << QStringList();
        QTest::newRow(">= is false for blank")
            << QStringLiteral("TH >= -1000") << codes({900001, 900002, 900004, 900005, 900007});
        QTest::newRow("is null") << QStringLiteral("AnoFabrMax IS NULL")
                                 << codes({900002, 900005, 900006, 900008});
        QTest::newRow("is not null") << QStringLiteral("anofabrmax is not null")
                                     << codes({900001, 900003, 900004, 900007});
        // A missing end year needs its own IS NULL test, because AnoFabrMax >= 2005 is false for a
        // blank. 900002 (from 2003, no end) is kept through it, while 900003 ends in 2004 and
        // 900006 begins in 2010.
        QTest::newRow("year clause")
            << QStringLiteral("ANOFABRMIN <= 2005 AND (AnoFabrMax >= 2005 OR AnoFabrMax IS NULL)")
            << codes({900001, 900002, 900004});
        QTest::newRow("quoted comma bounds")
            << QStringLiteral("TH >= '18,5' AND TH <= '22'") << codes({900001, 900002, 900004});
        QTest::newRow("quoted comma bound is exact")
            << QStringLiteral("TH <= '18,5'") << codes({900002, 900007});
        QTest::newRow("quoted full stop") << QStringLiteral("TH = '18.5'") << codes({900002});
        QTest::newRow("unquoted decimal") << QStringLiteral("TH > 24.0") << codes({900005});
        QTest::newRow("integer against float field")
            << QStringLiteral("CODVEICULO = 2337") << codes({900001, 900002});
        QTest::newRow("fraction against float field")
            << QStringLiteral("CodVeiculo = '7,5'") << codes({900006});
        // Cutting the constant to 2000 would lose 900001, whose year is 2000: 2000 < 2000 is
        // false, 2000 < 2000.5 is true.
        QTest::newRow("fraction against integer field")
            << QStringLiteral("AnoFabrMin < '2000,5'") << codes({900001, 900003, 900007});
        // Rounding 2.5 to 2 or to 3 would match 900001 and 900002, or 900004.
        QTest::newRow("integer field never equals a fraction")
            << QStringLiteral("CodMercado = '2,5'") << QStringList();
        QTest::newRow("constant first")
            << QStringLiteral("2005 >= ANOFABRMIN") << codes({900001, 900002, 900003, 900004, 900007});
        QTest::newRow("no blanks around operators")
            << QStringLiteral("CodKavrin>=900007") << codes({900007, 900008});
        QTest::newRow("tabs and line breaks")
            << QStringLiteral("\tCodKavrin\n=\r\n900001 ") << codes({900001});
        QTest::newRow("market clause and developed filter")
            << q(kMarketBrazil + kDeveloped) << codes({900001, 900002, 900008});
        // Of the rows in markets 0 to 5, 900004 alone falls out, because its Desenvolvida is 2;
        // 900007 is in market 6.
        QTest::newRow("all markets")
            << q(" (CodMercado = 0  or CodMercado = 0 or CodMercado = 1 or CodMercado = 2"
                 " or CodMercado = 3 or CodMercado = 4 or CodMercado = 5)" +
                 kDeveloped)
            << codes({900001, 900002, 900003, 900005, 900006, 900008});
        // 900008 passes the market and developed clauses but has a blank CodMontadora, so the
        // first added test removes it. 900001 passes with years 2000 to 2006 and Eixo 1, 900002
        // with no end year and Eixo 3.
        QTest::newRow("vehicle search, worked example") << q(kMarketBrazil + kDeveloped +
                                                             " AND CODMONTADORA = 13 AND ANOFABRMIN <= 2005 "
                                                             "AND (AnoFabrMax >= 2005 OR AnoFabrMax IS NULL)"
                                                             " AND (EIXO = 1 OR EIXO = 3)")
                                                        << codes({900001, 900002});
        QTest::newRow("vehicle search, rear axle")
            << q(kMarketBrazil + kDeveloped + " AND CODMONTADORA = 13 AND (EIXO = 2 OR EIXO = 3)")
            << codes({900002});
        QTest::newRow("clear search")
            << q(kMarketBrazil + kDeveloped + " AND CODKAVRIN = -1 ") << QStringList();
        QTest::newRow("code search") << q(kMarketBrazil + kDeveloped +
                                          " AND (CodKavrin = 0001 OR CodKavrin = 900001)")
                                     << codes({900001});
        // 900003 is among the alternatives but in market 1, so the market clause drops it; 900002
        // is named twice and still comes out once.
        QTest::newRow("dimension search")
            << q(kMarketBrazil + kDeveloped +
                 " AND (CodKavrin = 0  OR CodKavrin = 900002 OR CodKavrin = 900001"
                 " OR CodKavrin = 900002 OR CodKavrin = 900003) ")
            << codes({900001, 900002});
        // Read as CodMercado = 1 OR (CodMercado = 2 AND Eixo = 3): 900003 enters by its market
        // alone, although its Eixo is 2. The next row adds parentheses around the OR and loses it.
        QTest::newRow("AND binds tighter than OR")
            << QStringLiteral("CodMercado = 1 OR CodMercado = 2 AND Eixo = 3") << codes({900002, 900003});
        QTest::newRow("parentheses first")
            << QStringLiteral("(CodMercado = 1 OR CodMercado = 2) AND Eixo = 3") << codes({900002});
        QTest::newRow("nested parentheses")
            << QStringLiteral("((((CodKavrin = 900004))))") << codes({900004});
        QTest::newRow("OR over several fields")
            << QStringLiteral("(CodMercado = 1 or Eixo = 3 or CodMercado = 3)")
            << codes({900002, 900003, 900004, 900007});
        QTest::newRow("text") << QStringLiteral("Montadora = 'FIAT'") << codes({900001, 900002, 900003});
        QTest::newRow("text is exact") << QStringLiteral("Montadora = 'fiat'") << QStringList();
        // The quoted "" in the CSV gives 900005 an empty text, which equals ''. 900006 and 900008
        // have a blank Veiculo and do not match.
        QTest::newRow("empty text is not blank") << QStringLiteral("Veiculo = ''") << codes({900005});
        // An empty text sorts before any other text, so 900005 is kept; the rows with a blank
        // Veiculo are not.
        QTest::newRow("text order") << QStringLiteral("Veiculo < 'Palio'") << codes({900004, 900005, 900007});
        QTest::newRow("text set") << QStringLiteral("(Veiculo = 'Uno' or Veiculo = 'Ka')")
                                  << codes({900003, 900007});
        QTest::newRow("date") << QStringLiteral("DataLancamento >= '2005-01-01'") << codes({900006});
        QTest::newRow("date and time")
            << QStringLiteral("DataLancamento = '2010-01-01 10:30:00'") << codes({900006});
        QTest::newRow("bool as number") << QStringLiteral("DispVisExterna = 1") << codes({900001, 900006});
        QTest::newRow("bool as word") << QStringLiteral("DispVisExterna = 'false'") << codes({900002});
    }

    void selects() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(select(filter.toStdString()), expected);
    }

    // describe() writes the tree back as text, which shows what the kept rows cannot: grouping,
    // sets and converted constants. Field names come out in the table's own spelling.
    void structure_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("tree");
        QTest::newRow("precedence") << QStringLiteral("CodMercado = 1 OR Eixo = 2 AND TipoPeca = 3")
                                    << QStringLiteral("(CodMercado = 1 OR (Eixo = 2 AND TipoPeca = 3))");
        // Equality tests on one field joined by OR become one set, in which the repeated 2 appears
        // once.
        QTest::newRow("OR on one field is a set")
            << QStringLiteral(" (CodMercado = 0  or CodMercado = 2 or CodMercado = 2)")
            << QStringLiteral("CodMercado IN (0, 2)");
        QTest::newRow("sets beside other tests")
            << QStringLiteral("(EIXO = 1 OR EIXO = 3 OR AnoFabrMax IS NULL)")
            << QStringLiteral("(Eixo IN (1, 3) OR AnoFabrMax IS NULL)");
        // Parentheses that repeat the surrounding operator add no level, so the three tests sit
        // side by side under one AND.
        QTest::newRow("chains in parentheses flatten")
            << QStringLiteral("CodKavrin > 1 AND (Eixo = 1 AND (TipoPeca = 2))")
            << QStringLiteral("(CodKavrin > 1 AND Eixo = 1 AND TipoPeca = 2)");
        // Swapping the sides mirrors the operator, >= to <=; turning it into < would lose the year
        // 2005 itself.
        QTest::newRow("constant first mirrors")
            << QStringLiteral("2005 >= ANOFABRMIN") << QStringLiteral("AnoFabrMin <= 2005");
        QTest::newRow("quoted comma is a number")
            << QStringLiteral("TH >= '18,5'") << QStringLiteral("TH >= 18.5");
        // Two apostrophes inside quotes stand for one, so the value is D'Ambra; describe() doubles
        // it again.
        QTest::newRow("doubled apostrophe")
            << QStringLiteral("Veiculo = 'D''Ambra'") << QStringLiteral("Veiculo = 'D''Ambra'");
        QTest::newRow("empty") << QStringLiteral(" ") << QStringLiteral("TRUE");
    }

    void structure() {
        QFETCH(QString, filter);
        QFETCH(QString, tree);
        QCOMPARE(q(Filter::parse(filter.toStdString(), m_data->fields).describe()), tree);
    }

    // Positions count from 1 and point at the offending character; when the text ends too soon,
    // they point one past its end. The reason column holds a part of the message, not the whole of
    // it.
    void errors_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing constant")
            << QStringLiteral("CodMercado = ") << 14 << QStringLiteral("expected a constant after '='");
        QTest::newRow("unknown field")
            << QStringLiteral("CodMercado = 1 AND Foo = 1") << 20 << QStringLiteral("unknown field 'Foo'");
        QTest::newRow("dangling AND")
            << QStringLiteral("CodMercado = 1 AND") << 19 << QStringLiteral("unexpected end of the text");
        QTest::newRow("unquoted comma")
            << QStringLiteral("TH >= 18,5") << 9 << QStringLiteral("unexpected character ','");
        QTest::newRow("unclosed parenthesis")
            << QStringLiteral("(CodMercado = 1") << 16
            << QStringLiteral("expected ')' to close the '(' at position 1");
        QTest::newRow("stray parenthesis")
            << QStringLiteral("CodMercado = 1)") << 15 << QStringLiteral("')' without a matching '('");
        QTest::newRow("empty parentheses")
            << QStringLiteral("()") << 2 << QStringLiteral("empty parentheses");
        QTest::newRow("quoted text against a number field")
            << QStringLiteral("TH >= 'abc'") << 7 << QStringLiteral("'abc' is not a number");
        QTest::newRow("number against a text field")
            << QStringLiteral("Montadora = 5") << 13 << QStringLiteral("compares with quoted text");
        // An unclosed quote is reported at its opening apostrophe, position 13, and not at the end
        // of the text.
        QTest::newRow("unterminated quote")
            << QStringLiteral("Montadora = 'x") << 13 << QStringLiteral("without a closing apostrophe");
        QTest::newRow("doubled operator") << QStringLiteral("CodMercado == 1") << 13
                                          << QStringLiteral("expected a constant after '=', found '='");
        QTest::newRow("IS without NULL")
            << QStringLiteral("CodMercado IS 1") << 15 << QStringLiteral("expected NULL");
        QTest::newRow("word in place of a field") << QStringLiteral("AND CodMercado = 1") << 1
                                                  << QStringLiteral("expected a field name, found 'AND'");
        // Twenty nines are past the 64-bit limit of about 9.2E18 and are refused, not clamped.
        QTest::newRow("number out of range")
            << QStringLiteral("CodMercado = 99999999999999999999") << 14 << QStringLiteral("out of range");
        // 400 digits exceed the largest double, about 1.8E308. The text is refused instead of
        // being compared as infinity.
        QTest::newRow("decimal of hundreds of digits")
            << QString(QStringLiteral("TH > ") + QString(400, QLatin1Char('9')) + QStringLiteral(".5")) << 6
            << QStringLiteral("out of range");
        QTest::newRow("quoted decimal of hundreds of digits")
            << QString(QStringLiteral("AnoFabrMin < '") + QString(400, QLatin1Char('9')) +
                       QStringLiteral("'"))
            << 14 << QStringLiteral("out of range");
        // The constant is 1E-401, below the smallest double; refusing it avoids a silent
        // comparison with zero.
        QTest::newRow("decimal too small for a number")
            << QString(QStringLiteral("CodMercado > 0.") + QString(400, QLatin1Char('0')) +
                       QStringLiteral("1"))
            << 14 << QStringLiteral("out of range");
        QTest::newRow("letters in a number")
            << QStringLiteral("CodMercado = 12abc") << 16 << QStringLiteral("in a number");
        QTest::newRow("unknown character")
            << QStringLiteral("CodMercado ! 1") << 12 << QStringLiteral("unexpected character '!'");
        QTest::newRow("two tests without AND") << QStringLiteral("CodMercado = 1 Eixo = 1") << 16
                                               << QStringLiteral("expected AND, OR or the end");
        QTest::newRow("bad date") << QStringLiteral("DataLancamento = '2001-13-01'") << 18
                                  << QStringLiteral("quoted date");
        QTest::newRow("field against field")
            << QStringLiteral("AnoFabrMin <= AnoFabrMax") << 15 << QStringLiteral("expected a constant");
        // é takes two bytes in UTF-8: counting bytes would put x at 22, counting characters puts
        // it at 21.
        QTest::newRow("positions count characters")
            << QStringLiteral("Montadora = 'é' AND x = 1") << 21 << QStringLiteral("unknown field 'x'");
        // One parenthesis more than the limit; the error points at that first one too many.
        const QString tooDeep = QString(kMaxFilterDepth + 1, QLatin1Char('(')) + QStringLiteral("Eixo = 1") +
                                QString(kMaxFilterDepth + 1, QLatin1Char(')'));
        QTest::newRow("nesting too deep")
            << tooDeep << kMaxFilterDepth + 1 << QStringLiteral("nested more than");
    }

    void errors() {
        QFETCH(QString, filter);
        QFETCH(int, position);
        QFETCH(QString, reason);
        try {
            Filter::parse(filter.toStdString(), m_data->fields);
            QFAIL("the text parsed");
        } catch (const FilterError& e) {
            QVERIFY2(q(e.reason()).contains(reason), e.what());
            QCOMPARE(int(e.position()), position);
            QVERIFY(q(e.what()).startsWith(QStringLiteral("filter error at position %1: ").arg(position)));
        }
    }

    void deepestNestingAllowed() {
        // Exactly kMaxFilterDepth parentheses still parse; together with the row "nesting too
        // deep" this pins both sides of the limit.
        const std::string text =
            std::string(kMaxFilterDepth, '(') + "Eixo = 3" + std::string(kMaxFilterDepth, ')');
        QCOMPARE(select(text), codes({900002, 900007}));
    }

    // The dimension search: one alternative per measures row, thousands of them, as one set.
    void thousandsOfAlternatives() {
        std::string text = kMarketBrazil + kDeveloped + " AND (CodKavrin = 0 ";
        // The codes run from 800000 to 949997 in steps of 3 and already include 900002, 900005 and
        // 900008. The two added below are therefore duplicates, and 900005 falls to the market
        // clause because its market is 4.
        for (int i = 0; i < 50000; ++i)
            text += " OR CodKavrin = " + std::to_string(800000 + i * 3);
        text += " OR CodKavrin = 900002 OR CodKavrin = 900008) ";
        const Filter filter = Filter::parse(text, m_data->fields);
        QVERIFY(q(filter.describe()).contains(QStringLiteral("CodKavrin IN (0, 800000, 800003,")));
        QCOMPARE(select(text), codes({900002, 900008}));
    }

    // Alternatives that make no set still parse and evaluate without recursion.
    void longChainsOfOtherTests() {
        // Tests with < and > cannot join a set. No code lies below 0, so the first alternative
        // alone keeps a row, 900008; the AND chain asks for codes above 29999 at most and keeps
        // the eight rows.
        std::string orChain = "CodKavrin > 900007";
        std::string andChain = "CodKavrin > 0";
        for (int i = 0; i < 30000; ++i) {
            orChain += " OR CodKavrin < " + std::to_string(-i);
            andChain += " AND CodKavrin > " + std::to_string(i);
        }
        QCOMPARE(select(orChain), codes({900008}));
        QCOMPARE(select(andChain).size(), 8);
    }

    // A set of many members on a wide range takes the sorted-list lookup instead of a bitmap.
    void wideSet() {
        // The three members span 4,000,000,000 values, so a bitmap of that range would take about
        // 500 MB.
        QCOMPARE(select("(CodKavrin = -2000000000 OR CodKavrin = 900005 OR CodKavrin = 2000000000)"),
                 codes({900005}));
    }

    // Constants at the ends of the 64-bit range: sets based there, and bounds beyond every value.
    void extremeConstants_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The distance from the lowest integer to a code such as 900001 does not fit a signed
        // 64-bit integer, so a lookup that works with offsets from the lowest member cannot
        // compute it by plain signed subtraction.
        QTest::newRow("set at the lowest integer")
            << QStringLiteral("(CodKavrin = -9223372036854775808 OR CodKavrin = -9223372036854775807)")
            << QStringList();
        QTest::newRow("set from the lowest integer to a code")
            << QStringLiteral("(CodKavrin = -9223372036854775808 OR CodKavrin = 900007)") << codes({900007});
        QTest::newRow("set at the highest integer")
            << QStringLiteral("(CodKavrin = 9223372036854775807 OR CodKavrin = 9223372036854775806)")
            << QStringList();
        // Without its sign the constant is 9223372036854775808, one more than a signed 64-bit
        // integer holds, so sign and digits have to be read together.
        QTest::newRow("below the lowest integer")
            << QStringLiteral("CodKavrin > -9223372036854775808")
            << codes({900001, 900002, 900003, 900004, 900005, 900006, 900007, 900008});
        QTest::newRow("long decimal, in range")
            << QString(QStringLiteral("TH = 18.5") + QString(300, QLatin1Char('0'))) << codes({900002});
        // The final 1 is the 302nd decimal, far beyond the precision of a double, so the bound is
        // 18.5 and 900002 stays in.
        QTest::newRow("long quoted decimal, in range")
            << QString(QStringLiteral("TH <= '18,5") + QString(300, QLatin1Char('0')) + QStringLiteral("1'"))
            << codes({900002, 900007});
    }

    void extremeConstants() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(select(filter.toStdString()), expected);
    }

    // Blank rows are skipped before their values are looked at, also where a text column has no texts.
    void columnsWithoutValues() {
        const auto blank = fixtures::tableFromCsv("T:text(5),N:int32,F:float\n,,\n,,\n");
        for (const char* text :
             {"T = 'a'", "(T = 'a' or T = 'b')", "T < 'z'", "N = 0", "(N = 0 OR N = 1)", "F = 0"}) {
            // Each text gets a fresh list, since apply() empties it.
            std::vector<std::uint32_t> rows{0, 1};
            Filter::parse(text, blank->fields).apply(*blank, rows);
            QVERIFY2(rows.empty(), text);
        }
        std::vector<std::uint32_t> rows{0, 1};
        Filter::parse("T IS NULL AND N IS NULL", blank->fields).apply(*blank, rows);
        QCOMPARE(rows.size(), std::size_t(2));
    }

    // A filter is tied to the fields it was parsed with. Eixo is column 7 of type int16 in m_data
    // but column 0 of type int32 in the other table; apply() throws instead of reading by the
    // wrong layout.
    void filterOnOtherFieldsIsRefused() {
        const Filter filter = Filter::parse("Eixo = 1", m_data->fields);
        const auto other = fixtures::tableFromCsv("Eixo:int32\n1\n");
        std::vector<std::uint32_t> rows{0};
        QVERIFY_THROWS_EXCEPTION(Error, filter.apply(*other, rows));
    }
};

// Generates a main() with a QCoreApplication, so the test needs no display. The moc file included
// below carries the meta-object of TestFilter, because the Q_OBJECT class is defined in a .cpp and
// not in a header.
QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
