// The scale answer families: every frame the table sends for a weight and a state is
// recognised as its family, in that state, with the weight field where it stands; and
// answers that are no frame, or more than one, are told apart.

#include "FamiliasBalanca.h"
#include "Reconhecimento.h"
#include "support/TestEnvironment.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QTest>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using balanca::Estado;

namespace {

// Checks balanca::Reconhece against every frame the family table builds for a set of weights and
// states, and against hand-written answers around those frames: empty, garbage, NUL padding, cut
// frames, streams and frames from two families. Each slot turns bytes into text through Texto,
// which maps each byte to one Latin-1 character, so the field start and length the recogniser
// reports index the same positions in the bytes and in the text. The checkout family's status
// frames are checked one status bit at a time.
QString Texto(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

class TestBalanca : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testsupport::VerifyRegisteredRun(); }

    // Every family in balanca::Familias is built into a frame for each case and read back, so a
    // new family or a changed frame is checked without new rows.
    void everyFrameOfTheTableIsRecognised()
    {
        struct Caso {
            double kg;
            Estado estado;
            bool liquido;
        };
        // The cases cover zero, a net weight, each non-stable state, and the largest weight with
        // three decimals.
        const Caso casos[] = {{1.234, Estado::Estavel, false},  {0, Estado::Estavel, false},
                              {12.5, Estado::Estavel, true},    {1.234, Estado::EmMovimento, false},
                              {1.234, Estado::Negativo, false}, {1.234, Estado::Sobrecarga, false},
                              {99.999, Estado::Estavel, false}};
        // Families marked calaInstavel are expected to be recognised as stx5.
        const balanca::Familia *stx5 = balanca::FamiliaPorId(u"stx5"_s);
        for (const balanca::Familia &f : balanca::Familias()) {
            for (const Caso &c : casos) {
                // The family builds its own frame for the weight, state and net flag.
                const QByteArray quadro = f.quadro(c.kg, c.estado, c.liquido);
                const QString onde = u"%1 %2 kg state %3"_s.arg(f.id).arg(c.kg).arg(int(c.estado));
                const balanca::Reconhecimento r = balanca::Reconhece(Texto(quadro));
                // The quiet variant sends the same frames as the family it copies.
                QVERIFY2(r.familia == (f.calaInstavel ? stx5 : &f), qPrintable(onde));
                QVERIFY2(r.estado == c.estado, qPrintable(onde));
                // A weight in motion or over capacity is never read; a negative one may
                // come with its digits.
                if (c.estado == Estado::Estavel || c.estado != Estado::Negativo)
                    QVERIFY2(r.temPeso == (c.estado == Estado::Estavel), qPrintable(onde));
                // Frames without a weight skip the value checks; only the field position is
                // bounded.
                if (!r.temPeso) {
                    // A frame without a weight may still show where its field stands
                    // (blank-padded, in motion); then inside the frame.
                    if (r.inicioCampo >= 0)
                        QVERIFY2(r.inicioCampo + r.tamanhoCampo <= quadro.size(), qPrintable(onde));
                    continue;
                }
                // A negative frame is read with its sign: a case of 1.234 kg must come back as
                // -1.234.
                const double esperado = c.estado == Estado::Negativo ? -c.kg : c.kg;
                QVERIFY2(std::fabs(r.kg - esperado) < 1e-9, qPrintable(onde + u" read %1"_s.arg(r.kg)));
                // A family without a net mark cannot show net, so the flag must read false for it
                // even when the case asked for net.
                const bool temMarca = !f.marcaLiquido.isEmpty();
                QVERIFY2(r.liquido == (c.liquido && temMarca), qPrintable(onde));
                // The field is the weight's characters, no sign, no frame byte.
                const QString campo = Texto(quadro).mid(r.inicioCampo, r.tamanhoCampo);
                // The field must be non-empty, start with a digit after any leading blanks, and
                // end with a digit.
                QVERIFY2(!campo.isEmpty() && campo.trimmed().front().isDigit() && campo.back().isDigit(),
                         qPrintable(onde + u" field «%1»"_s.arg(campo)));
            }
        }
    }

    void answersAroundTheFrames_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("familia"); // empty: none
        QTest::addColumn<QString>("campo");
        // A stx5 frame of STX, five digits and ETX, reused by several rows.
        const QByteArray stx5 = "\x02"
                                "01234\x03";
        const QByteArray continua = "ST,GS,+  1.234kg\r\n";
        QTest::newRow("empty") << QByteArray() << QString() << QString();
        QTest::newRow("garbage") << QByteArray("\x00\xff\x13kg 99 ?", 10) << QString() << QString();
        QTest::newRow("only NUL bytes") << QByteArray(64, '\0') << QString() << QString();
        // Leading NUL bytes are passed over; the field is found at its offset after them.
        QTest::newRow("NUL bytes before the frame") << QByteArray(3, '\0') + stx5 << u"stx5"_s << u"01234"_s;
        QTest::newRow("five digits without the frame bytes") << QByteArray("01234") << QString() << QString();
        QTest::newRow("a frame cut short") << QByteArray("\x02"
                                                         "0123")
                                           << QString() << QString();
        // The answer opens in the middle of a frame: the cut piece is passed over, and the first
        // whole frame gives the field with its leading blanks.
        QTest::newRow("a stream: the first whole frame")
            << "234kg\r\n" + continua + "ST,GS,+ 12.345kg\r\nST,G" << u"continuous"_s << u"  1.234"_s;
        // A stxdec frame comes first, so the stx5 frame after it does not decide the family.
        QTest::newRow("two families: the first frame decides") << QByteArray("\x02"
                                                                             "01.234\r") +
                                                                      stx5
                                                               << u"stxdec"_s << u"01.234"_s;
        QTest::newRow("a sign the family does not send") << QByteArray("\x02-001,234\x03") << QString() << QString();
        QTest::newRow("negative with its digits")
            << QByteArray("ST,GS,-  0.250kg\r\n") << u"continuous"_s << u"  0.250"_s;
    }
    void answersAroundTheFrames()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, familia);
        QFETCH(QString, campo);
        const balanca::Reconhecimento r = balanca::Reconhece(Texto(resposta));
        // A missing family compares as empty text, matching the empty column.
        QCOMPARE(r.familia ? r.familia->id : QString(), familia);
        // A negative start means no field, compared as empty text.
        QCOMPARE(r.inicioCampo >= 0 ? Texto(resposta).mid(r.inicioCampo, r.tamanhoCampo) : QString(), campo);
    }

    // The checkout family's "no weight" answers as its manual gives them: one bit per
    // condition, bit 6 always set, bit 7 the parity a 7E1 byte brings when read as 8N1.
    void checkoutStatusFrames_data()
    {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("reconhecida");
        QTest::addColumn<int>("estado");
        QTest::addColumn<bool>("liquido");
        // Each status frame is STX, "?", the status byte and CR.
        const auto quadro = [](char status) { return QByteArray("\x02?") + status + '\r'; };
        QTest::newRow("41h in motion") << quadro(0x41) << true << int(Estado::EmMovimento) << false;
        QTest::newRow("42h over capacity") << quadro(0x42) << true << int(Estado::Sobrecarga) << false;
        QTest::newRow("44h under zero") << quadro(0x44) << true << int(Estado::Negativo) << false;
        QTest::newRow("51h in motion at the centre of zero")
            << quadro(0x51) << true << int(Estado::EmMovimento) << false;
        QTest::newRow("61h in motion, net") << quadro(0x61) << true << int(Estado::EmMovimento) << true;
        // Motion and over capacity together report over capacity.
        QTest::newRow("43h in motion and over capacity") << quadro(0x43) << true << int(Estado::Sobrecarga) << false;
        // 0xD1 is 0x51 with bit 7 set, and it reads the same as 0x51.
        QTest::newRow("D1h with its parity bit") << quadro(char(0xD1)) << true << int(Estado::EmMovimento) << false;
        QTest::newRow("48h outside the zero range alone is no answer of the family")
            << quadro(0x48) << false << 0 << false;
        // 0x31 lacks bit 6, so it is no status frame.
        QTest::newRow("31h without bit 6") << quadro(0x31) << false << 0 << false;
    }
    void checkoutStatusFrames()
    {
        QFETCH(QByteArray, resposta);
        QFETCH(bool, reconhecida);
        QFETCH(int, estado);
        QFETCH(bool, liquido);
        const balanca::Reconhecimento r = balanca::Reconhece(Texto(resposta));
        // A recognised status frame belongs to stxdec.
        QCOMPARE(r.familia, reconhecida ? balanca::FamiliaPorId(u"stxdec"_s) : nullptr);
        if (!reconhecida)
            return;
        QCOMPARE(int(r.estado), estado);
        QCOMPARE(r.liquido, liquido);
        QVERIFY(!r.temPeso);
        // No field is reported: the start is -1.
        QCOMPARE(r.inicioCampo, -1);
    }

    void negativeStreamFrameIsNegative()
    {
        const balanca::Reconhecimento r = balanca::Reconhece(u"ST,GS,-  0.250kg\r\n"_s);
        QCOMPARE(r.estado, Estado::Negativo);
        QCOMPARE(r.kg, -0.25);
    }
};

BRUNDAL_TEST_MAIN(TestBalanca, Core)

#include "test_balanca.moc"
