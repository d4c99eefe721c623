#pragma once
// TmStr: text routines. Several behave differently from what their names suggest
// (PadRight pads on the left, ContemSomenteNumeros is satisfied by one digit); callers
// rely on exactly that.

#include <QString>
#include <QStringList>
#include <cstdint>

class TCanvas;
struct Currency;

// The models of electronic fiscal documents, by the code their access key carries.
enum TModeloDocumentoEletronico { mdeNFe, mdeNFCe, mdeCTe, mdeCFe, mdeMDFe };

using TvqdArrayString = QStringList;

struct TStringInfo {
    int LineCount = 0;
    int MaxLineWidth = 0;
    int TextHeight = 0;
    QString ScreenText; // lines joined by CR LF
};

class TmStr {
public:
    TmStr() = delete;

    // Removes every character of code 32 or less from both ends.
    static QString Trim(const QString &Texto);

    static QString SomenteNumeros(const QString &Texto, bool DeleteDecimalSeparator = true);
    static bool ContemSomenteNumeros(const QString &Texto);
    static QString SomenteASCII(const QString &Texto);
    static QString PadRight(const QString &Texto, int Tamanho, QChar PadChar = QLatin1Char(' '),
                            bool abCortarTexto = false);
    static QString Replace(const QString &Texto, const QString &Este, const QString &PorEste,
                           bool IgnoraCaseSensitive = false);
    static QString RemoveEspacosDuplos(const QString &S);
    static QString StrZero(int Valor, int Tamanho);
    static int Ocorre(const QString &Texto, const QString &SubTexto);
    static QString RepeteStr(const QString &Texto, int Qtd);
    static void Concatena(QString &asEste, const QString &asComEste, const QString &asSeparadorSePreenchido,
                          bool asValidaSeJaExiste = false);
    static QString Concatena(const TvqdArrayString &aaLista, const QString &asSeparador);
    static void SplitB(const QString &asText, QChar asSplitToken, QStringList &aoOut);
    // The fields between separators, one more than there are separators, appended to
    // MatrizSaida (emptied first when LimpaMatrizSaida); with IgnorarStringVazias, fields
    // blank after trimming are skipped.
    static void Split(const QString &Texto, QChar Separador, QStringList &MatrizSaida, bool IgnorarStringVazias,
                      bool LimpaMatrizSaida);
    static TStringInfo GetStringInfo(const QString &asText, const TCanvas &aoCanvas, int aiMaxLineWidth);
    // Blanks on the right up to Tamanho, and cut to its first Tamanho characters.
    static QString PadLeft(const QString &Texto, int Tamanho);
    // Field Indice (from 1) of the text split at Separador: the whole text for field 1 when
    // the separator is absent, the empty text for a field that is not there.
    static QString Campo(const QString &Texto, QChar Separador, int Indice);
    // Zero-filled to Tamanho digits, a minus sign in front of a negative number ("-05").
    static QString StrZeroSinal(std::int64_t Valor, int Tamanho);
    // Accented letters as their plain ones (both cases), ª as a and º as o.
    static QString RemoveAcentos(const QString &Texto);

    // Brazilian document numbers. The validators answer false for any malformed input and
    // never raise.
    static bool IsEstadoValido(const QString &Estado);
    static bool IsCPFValido(const QString &Codigo); // a CPF (11 digits) or a CNPJ (14)
    // The two check digits of a CPF base (9 digits) or a CNPJ base (12); empty when the
    // base is too short, not all digits, or one repeated digit.
    static QString CalculaDigitoCnpjCpf(const QString &Numero);
    static bool IsPISValido(const QString &Codigo);

    // Bar codes (GTIN-8, -12, -13 through GetCodBarraDigito; GTIN-14). The generators
    // raise EConvertError for a value that is not digits.
    static QString GetCodBarraDigito(const QString &Valor);
    static QString GetCodBarra14Digito(const QString &Valor);
    static QString GeraCodBarra(const QString &Valor);
    static QString GeraCodBarra14(const QString &Valor);
    static bool IsCodBarraValido(const QString &Valor, bool abValidar14Digito = false);
    static bool IsCodBarra14Valido(const QString &Valor);

    // Weights 2 to 9 from the right; the digit, or aiValorCasoCalculoMaior9 for the
    // remainders 0 and 1. Raises EConvertError for a text that is not digits.
    static QString CalcModulo11(const QString &S, int aiValorCasoCalculoMaior9);
    // The 44-digit access key; an argument that cannot make one raises EConvertError
    // naming it.
    static QString CalculaChaveEletronica(const QString &asUF, double ahDtEmisDocto, const QString &asCNPJEmissor,
                                          TModeloDocumentoEletronico aeTipo, int aiSerie, int aiNumero, int aiTpEmissao,
                                          int aiControle);
    // The 8-digit numeric code of a key: differs from the document number, reproducible.
    static int GetCodigoParaNFe(int Numero, double dataVenda);
    static bool isNumeroSequencial(const QString &strNumero, int NrSequencias);

    static bool isIEValido(const QString &aUF, const QString &aIE, const QString &aCGC);
    // Empty when valid, else the reason ("Inscrição inválida para SP", "Parâmetros inválidos").
    static QString ValidarInscricaoDLLSintegra(const QString &IE, const QString &UF);

    static QString FormataCPFCNPJ(const QString &Texto);
    static QString FormataPIS(const QString &Texto);
    static QString FormataIE(const QString &Texto);
    static QString FormataCEP(const QString &Texto);
    static QString FormataChaveNFe(const QString &Texto);
    static QString FormataCodigoBarrasPonto(const QString &Texto);

    // The amount in words, with the currency names given ("Um Mil, Duzentos e Trinta e
    // Quatro Reais e Cinqüenta e Seis Centavos"). Amounts below zero or from one trillion
    // on raise EConvertError.
    static QString Extenso(Currency Valor, const QString &IntSing, const QString &IntPlural, const QString &DecSing,
                           const QString &DecPlural);
    // The amount in reais in capitals without accents, laid out on a cheque's lines of
    // Linha1 and Linha2 characters, unused room filled with "*", each line ended by "^".
    static QString QuebraExtenso(double Valor, int Linha1, int Linha2);
};

class mStr : public TmStr {};
