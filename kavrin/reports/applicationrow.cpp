/*
 * Turns the stored texts of one application row into the display texts of the catalogue, each cut
 * to its field width. CalculateApplicationRow fills in the market and the production period, then
 * lets TipoPeca decide which measures go into which Med position, and ends with the quantity and
 * the code. The only state that lasts between rows is the caller's measure cache. A conversion
 * error in a measure leaves the calculation before a result is returned.
 */
#include "applicationrow.h"

#include "kavrin/data/measureformat.h"
#include "kavrin/i18n/texts.h"
#include "kavrin/search/searchlogic.h"

namespace kavrin::reports {

namespace {

// The cache is keyed by the raw field text and holds the text already formatted and cut, so a hit
// skips both steps. A text that makes FormatMeasure throw is not inserted and throws again at its
// next use.
QString measure(const QString& text, MeasureCache* cache) {
    if (cache) {
        const auto found = cache->constFind(text);
        if (found != cache->constEnd())
            return found.value();
    }
    QString formatted = QString::fromStdString(data::FormatMeasure(text.toStdString())).left(kMedWidth);
    if (cache)
        cache->insert(text, formatted);
    return formatted;
}

// The two-digit year: the third and fourth characters of the year's text.
QString shortYear(const QString& year) {
    return year.mid(2, 2);
}

} // namespace

// Eight of the sixteen combinations of present texts have a form; the others, such as a month
// without its year, give the empty text. The longest usual form just fits: "10", "1998", "12",
// "2005" become "10/98-12/05", which is 11 characters, the value of kLbl18Width.
QString ProductionPeriod(const QString& m1, const QString& y1, const QString& m2, const QString& y2) {
    const bool a = !m1.isEmpty(), b = !y1.isEmpty(), c = !m2.isEmpty(), d = !y2.isEmpty();
    const QString yy1 = shortYear(y1);
    const QString yy2 = shortYear(y2);
    const QLatin1Char slash('/');
    const QLatin1Char dash('-');
    QString text;
    if (a && b && !c && !d)
        text = m1 + slash + yy1 + QLatin1String(" ..");
    else if (a && b && c && d)
        text = m1 + slash + yy1 + dash + m2 + slash + yy2;
    else if (!a && b && !c && !d)
        text = yy1 + QLatin1String(" ..");
    else if (!a && b && !c && d)
        text = yy1 + dash + yy2;
    else if (!a && !b && c && d)
        text = QLatin1String(".. ") + m2 + slash + yy2;
    else if (a && b && !c && d)
        text = m1 + slash + yy1 + dash + yy2;
    else if (!a && !b && !c && d)
        text = QLatin1String(".. ") + yy2;
    else if (!a && b && c && d)
        text = yy1 + dash + m2 + slash + yy2;
    return text.left(kLbl18Width);
}

ApplicationCalc CalculateApplicationRow(const ApplicationFields& row, int languageNumber,
                                        MeasureCache* cache) {
    ApplicationCalc calc;
    calc.Mercado = search::MarketName(row.CodMercado, languageNumber).left(kMercadoWidth);
    calc.Lbl18 = ProductionPeriod(row.MesFabrMin, row.AnoFabrMin, row.MesFabrMax, row.AnoFabrMax);

    const QLatin1String marker("O");
    // "3" passes both tests and sets both markers, "1" sets only ED and "2" only ET. Other values
    // leave both empty.
    if (row.Eixo == QLatin1String("1") || row.Eixo == QLatin1String("3"))
        calc.ED = marker;
    if (row.Eixo == QLatin1String("2") || row.Eixo == QLatin1String("3"))
        calc.ET = marker;

    if (row.TipoPeca == QLatin1String("1") || row.TipoPeca == QLatin1String("3")) {
        // Every TipoPista other than "1", a blank one included, takes text 38. The text is cut to
        // 6 characters here, not to kLbl22Width as in the other branch.
        const int track = row.TipoPista == QLatin1String("1") ? 37 : 38;
        calc.lbl22 = i18n::GetTranslatedText(track, languageNumber).left(6);
        const QString* fields[] = {&row.TH, &row.THMin, &row.DiamA, &row.AltB, &row.DiamC1, &row.DiamC2};
        for (std::size_t i = 0; i < 6; ++i)
            calc.Med[i] = measure(*fields[i], cache);
        // This kind has six measures, so Med7 gets a dash. For a TipoPeca outside "1" to "4",
        // lbl22 and Med1 to Med7 stay empty.
        calc.Med[6] = QStringLiteral("-");
    } else if (row.TipoPeca == QLatin1String("2") || row.TipoPeca == QLatin1String("4")) {
        calc.lbl22 = i18n::GetTranslatedText(46, languageNumber).left(kLbl22Width);
        const QString* fields[] = {&row.Diam,   &row.DiamMax, &row.DiamA, &row.AltB,
                                   &row.DiamC1, &row.DiamC2,  &row.LargD};
        for (std::size_t i = 0; i < 7; ++i)
            calc.Med[i] = measure(*fields[i], cache);
    }
    // Med8 takes QtdeE as stored and only cuts it. It does not pass through measure(), so a text
    // that is not a number raises no conversion error here.
    calc.Med[7] = row.QtdeE.left(kMedWidth);
    calc.CodigoKavrin = search::DisplayCode(row.CodKavrin).left(kCodigoKavrinWidth);
    return calc;
}

} // namespace kavrin::reports
