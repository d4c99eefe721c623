// Brazilian document numbers (CPF, CNPJ, PIS, state registrations), bar codes, the access
// key of electronic fiscal documents, their formats, and amounts in words. Expected check
// digits come from public examples or were worked out by hand from the published rules,
// never from the code under test.

#ifndef Q_MOC_RUN // moc cannot read the standard library's concepts behind it
#include "Currency.h"
#endif
#include "DateTime.h"
#include "Exceptions.h"
#include "mString.h"
#include "mUF.h"
#include "support/Relogio.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Wraps Currency::FromRaw so each row states the raw count directly. The rows in extenso_data read
// 10000 raw units as one real: 10000 gives "Um Real" and 100 gives one centavo.
Currency Reais(std::int64_t decimos_de_milesimo)
{
    return Currency::FromRaw(decimos_de_milesimo);
}

// Fixes the singular and plural unit names, so each row in extenso_data checks only the wording
// and the rounding of the amount.
QString Extenso(Currency v)
{
    return TmStr::Extenso(v, u"Real"_s, u"Reais"_s, u"Centavo"_s, u"Centavos"_s);
}

} // namespace

// Each pair of a name_data slot and a name slot is a QTest data-driven test. The _data slot adds
// one column per QFETCH and one row per case, and QTest runs the test slot once for each row.
class TestDocumentos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls initTestCase once, before any other slot.
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // ---- states ----

    void estados_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("valido");
        QTest::newRow("SP") << u"SP"_s << true;
        QTest::newRow("sp, small") << u"sp"_s << true;
        QTest::newRow("FN") << u"FN"_s << true;
        QTest::newRow("RO, the last") << u"RO"_s << true;
        QTest::newRow("PM straddles SP and MG") << u"PM"_s << false;
        QTest::newRow("one letter") << u"S"_s << false;
        QTest::newRow("three letters") << u"SPX"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    // IsEstadoValido accepts "sp" in small letters. TmUF::IBGE in tabelaDeEstados does not accept
    // "df", so the two lookups differ on case.
    void estados()
    {
        QFETCH(QString, estado);
        QFETCH(bool, valido);
        QCOMPARE(TmStr::IsEstadoValido(estado), valido);
    }

    // Checks that the state table works both ways: from a code to its IBGE number and back. A code
    // that is not in the table gives 0, an empty record or an empty string, and nothing is thrown.
    void tabelaDeEstados()
    {
        const TUnidadeFederativa sp = TmUF::Dados(u"SP"_s);
        QCOMPARE(sp.Sigla, u"SP"_s);
        QCOMPARE(sp.IBGE, 35);
        // SP accepts registrations of two lengths. ieValidada leaves a 12-digit SP value unchanged
        // because 12 is one of them.
        QCOMPARE(sp.Tamanho, (QList<int>{12, 13}));
        QCOMPARE(TmUF::IBGE(u"DF"_s), 53);
        QCOMPARE(TmUF::IBGE(u"df"_s), 0); // the table compares exactly
        QCOMPARE(TmUF::IBGE(u"XX"_s), 0);
        QVERIFY(TmUF::Dados(u"XX"_s).Sigla.isEmpty());
        QCOMPARE(TmUF::Sigla(17), u"TO"_s);
        QCOMPARE(TmUF::Sigla(99), QString());
    }

    void ieValidada_data()
    {
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("esperado");
        // A short value is padded with zeros on the left to the state's shortest accepted length.
        // For BA that is 8, so "12345" becomes "00012345", even though the 9 in the next rows is
        // also accepted.
        QTest::newRow("short, padded") << u"12345"_s << u"BA"_s << u"00012345"_s;
        QTest::newRow("trimmed and padded") << u" 1234 "_s << u"MG"_s << u"0000000001234"_s;
        QTest::newRow("an accepted length stays") << u"123456789012"_s << u"SP"_s << u"123456789012"_s;
        QTest::newRow("the second accepted length stays") << u"123456789"_s << u"BA"_s << u"123456789"_s;
        // An 11-digit TO value stays as it is. Padding only ever grows a value up to the first
        // length, and a value at or above that length is never changed.
        QTest::newRow("between two lengths, not cut") << u"12345678901"_s << u"TO"_s << u"12345678901"_s;
        QTest::newRow("longer, never cut") << u"1234567890123"_s << u"BA"_s << u"1234567890123"_s;
        // A value that is not made only of digits keeps its letters and points unchanged. An
        // unknown state, in the row below, only trims the blanks.
        QTest::newRow("ISENTO as it is") << u"ISENTO"_s << u"SP"_s << u"ISENTO"_s;
        QTest::newRow("formatted as it is") << u"110.042.490.114"_s << u"SP"_s << u"110.042.490.114"_s;
        QTest::newRow("unknown state") << u" 12345 "_s << u"XX"_s << u"12345"_s;
        QTest::newRow("empty") << u""_s << u"SP"_s << u""_s;
    }
    void ieValidada()
    {
        QFETCH(QString, ie);
        QFETCH(QString, uf);
        QFETCH(QString, esperado);
        QCOMPARE(TmUF::GetIEValidada(ie, uf), esperado);
    }

    // ---- CPF, CNPJ, PIS ----

    void cpfCnpj_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("valido");
        // CPF 529982247 by the published rule. The weights 10 down to 2 give a sum of 295; 295 mod
        // 11 is 9 and 11-9 gives 2. The weights 11 down to 2 over 5299822472 give 347; 347 mod 11
        // is 6 and 11-6 gives 5. So the check digits are 25.
        QTest::newRow("CPF") << u"52998224725"_s << true;
        QTest::newRow("CPF with points and hyphen") << u"529.982.247-25"_s << true;
        // Points and a hyphen are accepted, but blanks and commas (row 125) make the number
        // invalid.
        QTest::newRow("CPF with blanks") << u"529 982 247 25"_s << false;
        QTest::newRow("CPF, second digit wrong") << u"52998224726"_s << false;
        // For 123456789 the first sum is 210, and 210 mod 11 is 1. 11-1 gives 10, which becomes 0.
        // The second sum is 255, and 255 mod 11 is 2, giving 9.
        QTest::newRow("CPF, first digit from remainder 10") << u"123.456.789-09"_s << true;
        QTest::newRow("CPF of one digit repeated") << u"111.111.111-11"_s << false;
        QTest::newRow("CPF of zeros") << u"00000000000"_s << false;
        QTest::newRow("10 digits") << u"5299822472"_s << false;
        QTest::newRow("12 digits") << u"529982247250"_s << false;
        QTest::newRow("13 digits") << u"5299822472500"_s << false;
        QTest::newRow("CNPJ") << u"11.222.333/0001-81"_s << true;
        QTest::newRow("CNPJ, digits only") << u"11444777000161"_s << true;
        QTest::newRow("CNPJ, wrong digit") << u"11222333000180"_s << false;
        QTest::newRow("CNPJ of one digit repeated") << u"22222222222222"_s << false;
        QTest::newRow("letters") << u"5299822472A"_s << false;
        QTest::newRow("comma") << u"529,982,247-25"_s << false;
        QTest::newRow("empty") << u""_s << false;
        // Ten thousand digits must be rejected quietly. This checks that the length check comes
        // before any arithmetic.
        QTest::newRow("very long") << QString(10000, u'1') << false;
    }
    void cpfCnpj()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, valido);
        QCOMPARE(TmStr::IsCPFValido(codigo), valido);
    }

    void digitoCnpjCpf_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("digitos");
        QTest::newRow("CPF") << u"529982247"_s << u"25"_s;
        QTest::newRow("CPF, remainder 10") << u"123456789"_s << u"09"_s;
        // CNPJ 112223330001 with the weights 5 4 3 2 9 8 7 6 5 4 3 2 sums to 102; 102 mod 11 is 3,
        // so the first digit is 8. The second pass sums to 120; 120 mod 11 is 10, so the second
        // digit is 1. Together they give "81".
        QTest::newRow("CNPJ") << u"112223330001"_s << u"81"_s;
        // A base that cannot take check digits gives an empty string instead of an exception. Only
        // a 9-digit CPF base or a 12-digit CNPJ base of digits that are not all zeros gets digits.
        QTest::newRow("zeros") << u"000000000"_s << u""_s;
        QTest::newRow("short") << u"12345"_s << u""_s;
        QTest::newRow("between CPF and CNPJ") << u"1234567890"_s << u""_s;
        QTest::newRow("not digits") << u"52998224X"_s << u""_s;
        QTest::newRow("empty") << u""_s << u""_s;
    }
    void digitoCnpjCpf()
    {
        QFETCH(QString, base);
        QFETCH(QString, digitos);
        QCOMPARE(TmStr::CalculaDigitoCnpjCpf(base), digitos);
    }

    void pis_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("valido");
        // PIS 1205641254 with the weights 3 2 9 8 7 6 5 4 3 2 sums to 149. 149 mod 11 is 6, and
        // 11-6 gives the check digit 5.
        QTest::newRow("valid") << u"12056412545"_s << true;
        QTest::newRow("formatted") << u"120.56412.54-5"_s << true;
        // 1234567890 sums to 231, and 231 mod 11 is 0. A remainder below 2 gives the digit 0.
        QTest::newRow("check digit 0 from remainder below 2") << u"12345678900"_s << true;
        QTest::newRow("wrong digit") << u"12056412546"_s << false;
        QTest::newRow("one digit repeated") << u"11111111111"_s << false;
        QTest::newRow("10 digits") << u"1205641254"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void pis()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, valido);
        QCOMPARE(TmStr::IsPISValido(codigo), valido);
    }

    // ---- bar codes ----

    void codBarra_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("com14");
        QTest::addColumn<bool>("valido");
        // GTIN weights run 3, 1, 3, ... from the right over 789100010010 and sum to 47. The next
        // multiple of 10 is 50, so the check digit is 3.
        QTest::newRow("GTIN-13") << u"7891000100103"_s << false << true;
        QTest::newRow("GTIN-13, wrong digit") << u"7891000100104"_s << false << false;
        QTest::newRow("GTIN-8") << u"96385074"_s << false << true;
        QTest::newRow("GTIN-12") << u"036000291452"_s << false << true;
        QTest::newRow("GTIN-14 checked as 14") << u"17891000100100"_s << true << true;
        // A 14-digit code is valid only when com14 is true. With com14 false the same digits fail,
        // as if 14 digits were too long for that check.
        QTest::newRow("GTIN-14 checked as 13") << u"17891000100100"_s << false << false;
        QTest::newRow("GTIN-14, wrong digit") << u"17891000100101"_s << true << false;
        // A leading blank, a sign or a "$" must fail. The value is checked character by character
        // and never handed to a general number parser.
        QTest::newRow("leading blank") << u" 7891000100103"_s << false << false;
        QTest::newRow("plus sign") << u"+7891000100103"_s << false << false;
        QTest::newRow("hexadecimal") << u"$1F"_s << false << false;
        QTest::newRow("inner blank") << u"789100 0100103"_s << false << false;
        QTest::newRow("zeros") << u"0000000000000"_s << false << false;
        QTest::newRow("zeros as 14") << u"00000000000000"_s << true << false;
        QTest::newRow("empty") << u""_s << false << false;
        QTest::newRow("one digit") << u"5"_s << false << false;
        QTest::newRow("very long") << QString(5000, u'7') << false << false;
    }
    void codBarra()
    {
        QFETCH(QString, valor);
        QFETCH(bool, com14);
        QFETCH(bool, valido);
        QCOMPARE(TmStr::IsCodBarraValido(valor, com14), valido);
        // The 14-digit routine is also checked, but only on rows where a 14-character value is
        // tested with com14. Those rows cross-check IsCodBarraValido against it.
        if (valor.size() == 14 && com14)
            QCOMPARE(TmStr::IsCodBarra14Valido(valor), valido);
    }

    void codBarraDigitos()
    {
        QCOMPARE(TmStr::GetCodBarraDigito(u"789100010010"_s), u"3"_s);
        // 9638507 is read as if padded to GTIN-13. From the right, 7*3 + 0 + 5*3 + 8 + 3*3 + 6 +
        // 9*3 sums to 86, which gives 4.
        QCOMPARE(TmStr::GetCodBarraDigito(u"9638507"_s), u"4"_s);     // GTIN-8, padded
        QCOMPARE(TmStr::GetCodBarraDigito(u"03600029145"_s), u"2"_s); // GTIN-12
        QCOMPARE(TmStr::GetCodBarra14Digito(u"1789100010010"_s), u"0"_s);
        QCOMPARE(TmStr::GeraCodBarra(u"789100010010"_s), u"7891000100103"_s);
        QCOMPARE(TmStr::GeraCodBarra14(u"1789100010010"_s), u"17891000100100"_s);
        // A character that is not a digit, even a single blank, throws EConvertError. These
        // routines do not return an empty string the way CalculaDigitoCnpjCpf does.
        QVERIFY_THROWS_EXCEPTION(EConvertError, TmStr::GetCodBarraDigito(u"78910a"_s));
        QVERIFY_THROWS_EXCEPTION(EConvertError, TmStr::GeraCodBarra14(u" 1"_s));
    }

    void modulo11_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("casoMaior9");
        QTest::addColumn<QString>("digito");
        // The weights start at 2 on the rightmost digit. Here the sum is 0, and 11-0 gives 11.
        // Anything above 9 takes casoMaior9, so the result is 9.
        QTest::newRow("remainder 0") << u"0"_s << 9 << u"9"_s;
        // 6*2 is 12, and 12 mod 11 is 1. 11-1 gives 10, which is above 9, so the result is
        // casoMaior9, 0. When the remainder is 10 (row below), 11-10 gives 1, which is kept.
        QTest::newRow("remainder 1") << u"6"_s << 0 << u"0"_s;
        QTest::newRow("remainder 10") << u"5"_s << 0 << u"1"_s;
        // From the right, 7*2 + 2*3 sums to 20, and 20 mod 11 is 9. 11-9 gives 2.
        QTest::newRow("remainder 9") << u"27"_s << 0 << u"2"_s;
        // These are the first 43 characters of the key in chaveEletronica. The result must be its
        // last character, 9, which takes weights that cycle back to 2 after 9.
        QTest::newRow("weights wrap after 9") << u"3517060853052800018455000000015430100077156"_s << 0 << u"9"_s;
    }
    void modulo11()
    {
        QFETCH(QString, s);
        QFETCH(int, casoMaior9);
        QFETCH(QString, digito);
        QCOMPARE(TmStr::CalcModulo11(s, casoMaior9), digito);
    }

    // ---- the access key ----

    void chaveEletronica()
    {
        const TDateTime emissao = plat::EncodeDate(2017, 6, 15);
        // The 44-character key is laid out as follows: state 35, year and month 1706, the 14-digit
        // document, model 55, series 000, number 000015430, emission type 1, the 8-digit code
        // 00077156, and one check digit.
        QCOMPARE(TmStr::CalculaChaveEletronica(u"SP"_s, emissao, u"08530528000184"_s, mdeNFe, 0, 15430, 1, 77156),
                 u"35170608530528000184550000000154301000771569"_s);
        // Zeros on the left of the document may go.
        QCOMPARE(TmStr::CalculaChaveEletronica(u"SP"_s, emissao, u"008530528000184"_s, mdeNFe, 0, 15430, 1, 77156),
                 u"35170608530528000184550000000154301000771569"_s);
        // Without a control number the code comes from the number and the date.
        const QString chave = TmStr::CalculaChaveEletronica(u"SP"_s, plat::EncodeDate(2024, 3, 1), u"08530528000184"_s,
                                                            mdeNFCe, 1, 15430, 1, -1);
        // With the published key layout, characters 20-21 hold the model (65 for mdeNFCe), 35-42
        // hold the numeric code and the last one is the modulo-11 check digit.
        QCOMPARE(chave.size(), 44);
        QCOMPARE(chave.mid(20, 2), u"65"_s);
        QCOMPARE(chave.mid(35, 8), u"61034510"_s);
        QCOMPARE(chave.right(1), TmStr::CalcModulo11(chave.left(43), 0));

        // Before 2 September 2019 the numeric code was the document's number.
        {
            // RelogioFixo sets the clock three quarters of a day into 1 September 2019. Both
            // blocks use the same emission date, 30 August 2019, so the current clock decides
            // which rule applies, not the emission date.
            testsupport::RelogioFixo relogio(plat::EncodeDate(2019, 9, 1) + 0.75);
            const QString antes = TmStr::CalculaChaveEletronica(u"SP"_s, plat::EncodeDate(2019, 8, 30),
                                                                u"08530528000184"_s, mdeNFe, 1, 15430, 1, -1);
            // Under the earlier rule the code is the number 15430 padded to eight digits.
            QCOMPARE(antes.mid(35, 8), u"00015430"_s);
        }
        {
            testsupport::RelogioFixo relogio(plat::EncodeDate(2019, 9, 2));
            const QString depois = TmStr::CalculaChaveEletronica(u"SP"_s, plat::EncodeDate(2019, 8, 30),
                                                                 u"08530528000184"_s, mdeNFe, 1, 15430, 1, -1);
            // On 2 September 2019 and later, the code comes from GetCodigoParaNFe for the emission
            // date, padded to eight digits.
            QCOMPARE(
                depois.mid(35, 8),
                QString::number(TmStr::GetCodigoParaNFe(15430, plat::EncodeDate(2019, 8, 30))).rightJustified(8, u'0'));
        }
    }

    void chaveRecusada_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<int>("serie");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("tipoEmissao");
        QTest::addColumn<int>("controle");
        QTest::addColumn<QString>("argumento");
        // Each row breaks a single argument and leaves the others valid. The series 0, number 1,
        // emission type 1 and control 1 all fit the key's fields of 3, 9, 1 and 8 digits.
        const QString cnpj = u"08530528000184"_s;
        QTest::newRow("unknown state") << u"XX"_s << cnpj << 0 << 1 << 1 << 1 << u"asUF"_s;
        QTest::newRow("state in small letters") << u"sp"_s << cnpj << 0 << 1 << 1 << 1 << u"asUF"_s;
        QTest::newRow("document with letters")
            << u"SP"_s << u"0853052800018A"_s << 0 << 1 << 1 << 1 << u"asCNPJEmissor"_s;
        QTest::newRow("document formatted")
            << u"SP"_s << u"08.530.528/0001-84"_s << 0 << 1 << 1 << 1 << u"asCNPJEmissor"_s;
        // A 15-character document fails here, while "008530528000184" in chaveEletronica is
        // accepted. Only leading zeros may take it past 14 digits.
        QTest::newRow("document too long") << u"SP"_s << u"108530528000184"_s << 0 << 1 << 1 << 1 << u"asCNPJEmissor"_s;
        QTest::newRow("empty document") << u"SP"_s << u""_s << 0 << 1 << 1 << 1 << u"asCNPJEmissor"_s;
        QTest::newRow("series 1000") << u"SP"_s << cnpj << 1000 << 1 << 1 << 1 << u"aiSerie"_s;
        QTest::newRow("negative series") << u"SP"_s << cnpj << -1 << 1 << 1 << 1 << u"aiSerie"_s;
        QTest::newRow("number of 10 digits") << u"SP"_s << cnpj << 0 << 1000000000 << 1 << 1 << u"aiNumero"_s;
        QTest::newRow("negative number") << u"SP"_s << cnpj << 0 << -1 << 1 << 1 << u"aiNumero"_s;
        QTest::newRow("emission type 10") << u"SP"_s << cnpj << 0 << 1 << 10 << 1 << u"aiTpEmissao"_s;
        // A control of 8 digits fits the key, and 100000000 has 9. The value -1 means "derive the
        // code", so only values below -1 are rejected.
        QTest::newRow("control of 9 digits") << u"SP"_s << cnpj << 0 << 1 << 1 << 100000000 << u"aiControle"_s;
        QTest::newRow("control below -1") << u"SP"_s << cnpj << 0 << 1 << 1 << -2 << u"aiControle"_s;
    }
    void chaveRecusada()
    {
        QFETCH(QString, uf);
        QFETCH(QString, cnpj);
        QFETCH(int, serie);
        QFETCH(int, numero);
        QFETCH(int, tipoEmissao);
        QFETCH(int, controle);
        QFETCH(QString, argumento);
        try {
            const QString chave = TmStr::CalculaChaveEletronica(uf, plat::EncodeDate(2024, 3, 1), cnpj, mdeNFe, serie,
                                                                numero, tipoEmissao, controle);
            // If no exception is thrown, the test fails and the key that was made is shown.
            QFAIL(qPrintable(u"a key was made: "_s + chave));
        } catch (const EConvertError &e) {
            // The message must name the argument that was rejected. Any other exception type
            // escapes the catch and also fails the test.
            QVERIFY2(e.Message().contains(argumento), qPrintable(e.Message()));
        }
    }

    void codigoParaNFe_data()
    {
        QTest::addColumn<int>("numero");
        QTest::addColumn<TDateTime>("data");
        QTest::addColumn<int>("codigo");
        // These expected codes are pinned values. A change in how GetCodigoParaNFe derives them
        // shows up in these rows and in the 61034510 check in chaveEletronica.
        QTest::newRow("plain") << 15430 << plat::EncodeDate(2024, 3, 1) << 61034510;
        QTest::newRow("first year") << 1 << plat::EncodeDate(2019, 12, 31) << 136518;
        QTest::newRow("sequential, so the next day") << 100432 << plat::EncodeDate(2024, 3, 1) << 22340014;
        QTest::newRow("equal to the number: first digit up") << 10292019 << plat::EncodeDate(2024, 3, 1) << 20292019;
    }
    void codigoParaNFe()
    {
        QFETCH(int, numero);
        QFETCH(TDateTime, data);
        QFETCH(int, codigo);
        QCOMPARE(TmStr::GetCodigoParaNFe(numero, data), codigo);
    }

    void codigoParaNFeRecusado()
    {
        // Its reversed digits start every candidate with 1234: no day can help.
        QVERIFY_THROWS_EXCEPTION(EConvertError, TmStr::GetCodigoParaNFe(5554321, plat::EncodeDate(2024, 3, 1)));
        // Dates in 2017 are refused, while the 2019 and 2024 rows above are accepted. A negative
        // number is refused as well.
        QVERIFY_THROWS_EXCEPTION(EConvertError, TmStr::GetCodigoParaNFe(15430, plat::EncodeDate(2017, 12, 31)));
        QVERIFY_THROWS_EXCEPTION(EConvertError, TmStr::GetCodigoParaNFe(-5, plat::EncodeDate(2024, 3, 1)));
    }

    void numeroSequencial_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("sequencias");
        QTest::addColumn<bool>("sequencial");
        // Only the start of the string is examined. "6789x" passes with a letter after a run of
        // four, and "78901234" fails because 9 is not followed by 10 here.
        QTest::newRow("1234") << u"12345678"_s << 4 << true;
        QTest::newRow("6789") << u"6789x"_s << 4 << true;
        QTest::newRow("7890 is not") << u"78901234"_s << 4 << false;
        // The row's name reads "91011" as the run 9, 10, 11.
        QTest::newRow("9 10 11") << u"91011"_s << 3 << true;
        // Two characters are too short to count as a run of two.
        QTest::newRow("two characters") << u"12"_s << 2 << false;
        QTest::newRow("not a digit first") << u"a123"_s << 3 << false;
        QTest::newRow("empty") << u""_s << 4 << false;
    }
    void numeroSequencial()
    {
        QFETCH(QString, numero);
        QFETCH(int, sequencias);
        QFETCH(bool, sequencial);
        QCOMPARE(TmStr::isNumeroSequencial(numero, sequencias), sequencial);
    }

    // ---- state registrations ----

    void inscricaoEstadual_data()
    {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("ie");
        QTest::addColumn<bool>("valida");
        // One public example per state (checked against the rules), and the same with its
        // last digit changed. PB and PI examples follow the starts these rules require.
        const QList<QPair<QString, QString>> exemplos = {
            {u"AC"_s, u"0100482300112"_s},  {u"AL"_s, u"240000048"_s},     {u"AP"_s, u"030123459"_s},
            {u"AM"_s, u"999999990"_s},      {u"BA"_s, u"12345663"_s},      {u"CE"_s, u"060000015"_s},
            {u"DF"_s, u"0730000100109"_s},  {u"ES"_s, u"999999990"_s},     {u"GO"_s, u"109876547"_s},
            {u"MA"_s, u"120000385"_s},      {u"MG"_s, u"0623079040081"_s}, {u"MS"_s, u"283115947"_s},
            {u"MT"_s, u"00130000019"_s},    {u"PA"_s, u"159999995"_s},     {u"PB"_s, u"160000017"_s},
            {u"PE"_s, u"18100100000049"_s}, {u"PI"_s, u"190000015"_s},     {u"PR"_s, u"1234567850"_s},
            {u"RJ"_s, u"99999993"_s},       {u"RN"_s, u"200400401"_s},     {u"RO"_s, u"00000000625213"_s},
            {u"RR"_s, u"240066281"_s},      {u"RS"_s, u"2243658792"_s},    {u"SC"_s, u"251040852"_s},
            {u"SE"_s, u"271234563"_s},      {u"SP"_s, u"110042490114"_s},  {u"TO"_s, u"29010227836"_s},
        };
        for (const auto &[uf, ie] : exemplos) {
            QTest::addRow("%s valid", qPrintable(uf)) << uf << ie << true;
            QString errada = ie;
            // Replaces the last digit with the next one, wrapping 9 to 0. For example, SP
            // "110042490114" becomes "110042490115", which must then fail. Every example ends in a
            // digit, so the arithmetic on unicode() stays in range.
            errada.back() = QChar(u'0' + (errada.back().unicode() - u'0' + 1) % 10);
            QTest::addRow("%s last digit changed", qPrintable(uf)) << uf << errada << false;
        }
        QTest::newRow("AP, first range") << u"AP"_s << u"030000012"_s << true;
        QTest::newRow("AP, first range, 11 read as 0") << u"AP"_s << u"030000020"_s << true;
        // In the second AP range a result of 11 must be written as 1, so the same registration
        // ending in 0 is rejected.
        QTest::newRow("AP, second range, 11 read as 1") << u"AP"_s << u"030170071"_s << true;
        QTest::newRow("AP, second range, 0 is wrong") << u"AP"_s << u"030170070"_s << false;
        QTest::newRow("BA, modulo 11") << u"BA"_s << u"61234557"_s << true;
        QTest::newRow("BA, 9 digits") << u"BA"_s << u"123456630"_s << false;
        QTest::newRow("GO, remainder 1 inside the range") << u"GO"_s << u"101031051"_s << true;
        QTest::newRow("GO, remainder 1 outside it") << u"GO"_s << u"101200030"_s << true;
        // Both final digits are accepted for this GO base, so these two rows stand outside the
        // changed-digit rows generated above.
        QTest::newRow("GO 110944020") << u"GO"_s << u"110944020"_s << true;
        QTest::newRow("GO 110944021") << u"GO"_s << u"110944021"_s << true;
        QTest::newRow("GO, other start") << u"GO"_s << u"129876547"_s << false;
        QTest::newRow("MT, 9 digits") << u"MT"_s << u"130000019"_s << true;
        // For MT one extra leading zero is accepted, but any other extra leading digit is not.
        QTest::newRow("MT, an extra leading zero") << u"MT"_s << u"000130000019"_s << true;
        QTest::newRow("MT, an extra leading digit") << u"MT"_s << u"100130000019"_s << false;
        QTest::newRow("TO, 9 digits") << u"TO"_s << u"290102278"_s << true;
        QTest::newRow("TO, 99 in the middle") << u"TO"_s << u"29990227836"_s << true;
        QTest::newRow("TO, 04 in the middle") << u"TO"_s << u"29040227836"_s << false;
        QTest::newRow("SP, 13 digits") << u"SP"_s << u"1100424901140"_s << false;
        QTest::newRow("RS starting with 5") << u"RS"_s << u"5243658792"_s << false;
        QTest::newRow("PB public form, other start") << u"PB"_s << u"060000015"_s << false;
    }
    void inscricaoEstadual()
    {
        QFETCH(QString, uf);
        QFETCH(QString, ie);
        QFETCH(bool, valida);
        // The validity check and the external-style validator must agree on every row. For the
        // validator, an empty message means the registration is valid. The empty third argument
        // means no CPF or CNPJ is given.
        QCOMPARE(TmStr::isIEValido(uf, ie, QString()), valida);
        QCOMPARE(TmStr::ValidarInscricaoDLLSintegra(ie, uf).isEmpty(), valida);
    }

    void inscricaoEntrada()
    {
        // Formatted registrations count by their digits.
        QVERIFY(TmStr::isIEValido(u"SP"_s, u"110.042.490.114"_s, QString()));
        // A person (an 11-character CPF) needs none, nor does an exempt company.
        QVERIFY(TmStr::isIEValido(u"SP"_s, u"123"_s, u" 52998224725 "_s));
        // ISENTO is accepted as soon as a CNPJ is supplied, whatever the state's digit rules say.
        QVERIFY(TmStr::isIEValido(u"SP"_s, u"ISENTO"_s, u"11.222.333/0001-81"_s));
        // A valid SP registration is still refused when the state code is malformed, in small
        // letters or unknown.
        QVERIFY(!TmStr::isIEValido(u"S"_s, u"110042490114"_s, QString()));
        QVERIFY(!TmStr::isIEValido(u"sp"_s, u"110042490114"_s, QString()));
        QVERIFY(!TmStr::isIEValido(u"XX"_s, u"110042490114"_s, QString()));
    }

    void validadorExterno()
    {
        const QDir programa(QCoreApplication::applicationDirPath());
        // Takes a listing of the program's folder before the calls and compares it again at the
        // end. The validator must leave no file behind there.
        const QStringList antes = programa.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // ISENTO is accepted in any case and with blanks around it, and also with an unknown
        // state. A numeric registration with an unknown state (row 443) gives "Parâmetros
        // inválidos" instead.
        QCOMPARE(TmStr::ValidarInscricaoDLLSintegra(u"  isento "_s, u"SP"_s), QString());
        QCOMPARE(TmStr::ValidarInscricaoDLLSintegra(u"ISENTO"_s, u"XX"_s), QString());
        QCOMPARE(TmStr::ValidarInscricaoDLLSintegra(u"110.042.490.114"_s, u"SP"_s), QString());
        QCOMPARE(TmStr::ValidarInscricaoDLLSintegra(u"110042490115"_s, u"SP"_s), u"Inscrição inválida para SP"_s);
        // An empty registration is reported as invalid for the state, not as bad parameters.
        QCOMPARE(TmStr::ValidarInscricaoDLLSintegra(u""_s, u"SP"_s), u"Inscrição inválida para SP"_s);
        QCOMPARE(TmStr::ValidarInscricaoDLLSintegra(u"110042490114"_s, u"XX"_s), u"Parâmetros inválidos"_s);
        QCOMPARE(TmStr::ValidarInscricaoDLLSintegra(u"110042490114"_s, u"sp"_s), u"Parâmetros inválidos"_s);
        QCOMPARE(programa.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
    }

    // ---- formats ----

    void formatos_data()
    {
        QTest::addColumn<QString>("rotina");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("saida");
        // The key is grouped into eleven blocks of four digits separated by blanks.
        const QString chave = u"35170608530528000184550000000154301000771569"_s;
        const QString agrupada = u"3517 0608 5305 2800 0184 5500 0000 0154 3010 0077 1569"_s;
        QTest::newRow("CNPJ") << u"CPFCNPJ"_s << u"12345678901234"_s << u"12.345.678/9012-34"_s;
        QTest::newRow("CPF") << u"CPFCNPJ"_s << u"12345678901"_s << u"123.456.789-01"_s;
        QTest::newRow("CPF formatted again") << u"CPFCNPJ"_s << u"123.456.789-01"_s << u"123.456.789-01"_s;
        // A digit count other than 11 or 14 is not formatted; the separators are only removed.
        QTest::newRow("other count") << u"CPFCNPJ"_s << u"12-34"_s << u"1234"_s;
        QTest::newRow("PIS") << u"PIS"_s << u"12345678901"_s << u"123.45678.90-1"_s;
        // A 12-digit PIS with a leading zero is formatted as its 11 significant digits.
        QTest::newRow("PIS, leading zero") << u"PIS"_s << u"012056412545"_s << u"120.56412.54-5"_s;
        QTest::newRow("IE of 8") << u"IE"_s << u"12345678"_s << u"12.345.678"_s;
        QTest::newRow("IE of 9") << u"IE"_s << u"123456789"_s << u"123.456.789"_s;
        QTest::newRow("IE ISENTO") << u"IE"_s << u"ISENTO"_s << u"ISENTO"_s;
        QTest::newRow("CEP") << u"CEP"_s << u"01310100"_s << u"01310-100"_s;
        QTest::newRow("CEP formatted again") << u"CEP"_s << u"01310-100"_s << u"01310-100"_s;
        QTest::newRow("CEP short") << u"CEP"_s << u"0131"_s << u"0131"_s;
        QTest::newRow("key") << u"ChaveNFe"_s << chave << agrupada;
        // A text prefix before the key is kept and set apart by a blank.
        QTest::newRow("key after a name") << u"ChaveNFe"_s << u"NFe"_s + chave << u"NFe "_s + agrupada;
        QTest::newRow("bar code") << u"CodigoBarrasPonto"_s << u"1234567"_s << u"123.456.7"_s;
        QTest::newRow("GTIN-13") << u"CodigoBarrasPonto"_s << u"7891000100103"_s << u"789.100.010.010.3"_s;
        QTest::newRow("two characters") << u"CodigoBarrasPonto"_s << u"12"_s << u"1.2"_s;
        QTest::newRow("one character") << u"CodigoBarrasPonto"_s << u"1"_s << u"1"_s;
    }
    void formatos()
    {
        QFETCH(QString, rotina);
        QFETCH(QString, entrada);
        QFETCH(QString, saida);
        QString r;
        // Chooses the routine from the row's first column. Any name not matched here goes to
        // FormataCodigoBarrasPonto.
        if (rotina == u"CPFCNPJ")
            r = TmStr::FormataCPFCNPJ(entrada);
        else if (rotina == u"PIS")
            r = TmStr::FormataPIS(entrada);
        else if (rotina == u"IE")
            r = TmStr::FormataIE(entrada);
        else if (rotina == u"CEP")
            r = TmStr::FormataCEP(entrada);
        else if (rotina == u"ChaveNFe")
            r = TmStr::FormataChaveNFe(entrada);
        else
            r = TmStr::FormataCodigoBarrasPonto(entrada);
        QCOMPARE(r, saida);
    }

    // ---- amounts in words ----

    void extenso_data()
    {
        QTest::addColumn<qint64>("valor"); // ten-thousandths
        QTest::addColumn<QString>("palavras");
        QTest::newRow("0") << qint64(0) << u"Zero"_s;
        QTest::newRow("1") << qint64(10000) << u"Um Real"_s;
        // An amount under one real is written as centavos "de Real", while amounts with whole
        // reais name the unit directly.
        QTest::newRow("0,01") << qint64(100) << u"Um Centavo de Real"_s;
        QTest::newRow("0,5") << qint64(5000) << u"Cinqüenta Centavos de Real"_s;
        QTest::newRow("1,50") << qint64(15000) << u"Um Real e Cinqüenta Centavos"_s;
        QTest::newRow("21,10") << qint64(211000) << u"Vinte e Um Reais e Dez Centavos"_s;
        QTest::newRow("100") << qint64(1000000) << u"Cem Reais"_s;
        QTest::newRow("101") << qint64(1010000) << u"Cento e Um Reais"_s;
        QTest::newRow("1 000") << qint64(10000000) << u"Um Mil Reais"_s;
        QTest::newRow("1 001") << qint64(10010000) << u"Um Mil e Um Reais"_s;
        QTest::newRow("1 030") << qint64(10300000) << u"Um Mil e Trinta Reais"_s;
        QTest::newRow("1 200") << qint64(12000000) << u"Um Mil e Duzentos Reais"_s;
        QTest::newRow("1 234,56") << qint64(12345600)
                                  << u"Um Mil, Duzentos e Trinta e Quatro Reais e Cinqüenta e Seis Centavos"_s;
        // The wording without cents is pinned exactly: "Um Milhão Reais" has no "de", while the 2
        // 000 000 and 1 000 000,50 rows have it.
        QTest::newRow("1 000 000") << qint64(10000000000) << u"Um Milhão Reais"_s;
        QTest::newRow("1 000 000,50") << qint64(10000005000) << u"Um Milhão de Reais e Cinqüenta Centavos"_s;
        QTest::newRow("2 000 000") << qint64(20000000000) << u"Dois Milhões de Reais"_s;
        QTest::newRow("1 000 000 000") << qint64(10000000000000) << u"Um Bilhão de Reais"_s;
        // 9990 raw is 0.999, which rounds to 1.00 and reads "Um Real". 9940 is 0.994, which rounds
        // down to 99 centavos. Rounding is to whole centavos before the words are built.
        QTest::newRow("0,999 rounds to one real") << qint64(9990) << u"Um Real"_s;
        QTest::newRow("0,994 rounds down") << qint64(9940) << u"Noventa e Nove Centavos de Real"_s;
        // 9999999999999900 raw is 999 999 999 999.99, the largest amount that can be written in
        // words.
        QTest::newRow("the largest") << qint64(9999999999999900)
                                     << u"Novecentos e Noventa e Nove Bilhões, Novecentos e Noventa e Nove Milhões, "
                                        u"Novecentos e Noventa e Nove Mil, Novecentos e Noventa e Nove Reais e "
                                        u"Noventa e Nove Centavos"_s;
    }
    void extenso()
    {
        QFETCH(qint64, valor);
        QFETCH(QString, palavras);
        QCOMPARE(Extenso(Reais(valor)), palavras);
    }

    void extensoForaDoAlcance()
    {
        // Negative amounts, one trillion and anything that rounds up to one trillion all throw
        // EConvertError instead of giving partial text.
        QVERIFY_THROWS_EXCEPTION(EConvertError, Extenso(Reais(-100)));
        QVERIFY_THROWS_EXCEPTION(EConvertError, Extenso(Reais(10000000000000000))); // one trillion
        QVERIFY_THROWS_EXCEPTION(EConvertError, Extenso(Reais(9999999999999950)));  // rounds to it
        QVERIFY_THROWS_EXCEPTION(EConvertError, Extenso(Reais(INT64_MAX)));
        // QuebraExtenso refuses a negative value in the same way.
        QVERIFY_THROWS_EXCEPTION(EConvertError, TmStr::QuebraExtenso(-1, 20, 20));
    }

    void quebraExtenso_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("linha1");
        QTest::addColumn<int>("linha2");
        QTest::addColumn<QString>("linhas");
        // Each line is padded with '*' to its width and closed with '^'. "UM REAL" is 7
        // characters, plus 3 stars, to fill 10. The empty second line is 5 stars with no closing
        // '^'.
        QTest::newRow("fits the first line") << 1.0 << 10 << 5 << u"UM REAL***^*****"_s;
        // Accents are removed and the text is in capitals, so "Três" becomes "TRES". 10 characters
        // plus 2 stars fill 12.
        QTest::newRow("accents taken off") << 3.0 << 12 << 3 << u"TRES REAIS**^***"_s;
        // "VINTE E UM REAIS E DEZ CENTAVOS": 31 characters.
        QTest::newRow("the rest fits the second line")
            << 21.10 << 20 << 20 << u"VINTE E UM REAIS E**^ DEZ CENTAVOS*******^"_s;
        // The rest of the text keeps its leading blank: " DEZ CENTAVOS" is 13 characters, so it
        // needs no stars.
        QTest::newRow("the rest exactly as long as the second line")
            << 21.10 << 20 << 13 << u"VINTE E UM REAIS E**^ DEZ CENTAVOS^"_s;
        // With a width of 9 the rest breaks at blanks into " DEZ" plus 5 stars and " CENTAVOS"
        // with none. Each extra line is closed with '^'.
        QTest::newRow("a longer rest goes on over further lines")
            << 21.10 << 20 << 9 << u"VINTE E UM REAIS E**^ DEZ*****^ CENTAVOS^"_s;
        // " CENTAVOS" is 9 characters, which does not fit 8. It is cut to " CENTAVO", and the "S"
        // goes on a new line with 7 stars.
        QTest::newRow("a word wider than the line is cut")
            << 21.10 << 20 << 8 << u"VINTE E UM REAIS E**^ DEZ****^ CENTAVO^S*******^"_s;
        // No blank fits within 4 characters, so the first line is all stars. The whole text, 31
        // characters, goes on the second line with 9 stars.
        QTest::newRow("no blank in the first line")
            << 21.10 << 4 << 40 << u"****^VINTE E UM REAIS E DEZ CENTAVOS*********^"_s;
        // The umlaut in "Cinqüenta" is removed as well. 26 characters plus 14 stars fill 40, and
        // the empty width-1 line is a single star.
        QTest::newRow("cinquenta") << 0.5 << 40 << 1 << u"CINQUENTA CENTAVOS DE REAL**************^*"_s;
    }
    void quebraExtenso()
    {
        QFETCH(double, valor);
        QFETCH(int, linha1);
        QFETCH(int, linha2);
        QFETCH(QString, linhas);
        QCOMPARE(TmStr::QuebraExtenso(valor, linha1, linha2), linhas);
    }
};

BRUNDAL_TEST_MAIN(TestDocumentos, Core)

#include "test_documentos.moc"
