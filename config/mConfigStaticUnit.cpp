/*
 * Static one-call wrappers over TmConfig for reading, writing, listing and erasing settings. Each
 * function opens a document for that one call alone, on Arquivo or on the default name when
 * Arquivo is empty. It hands a lambda to ComDocumento, which builds the document, runs the lambda
 * on it and returns what the lambda returns. Nothing is kept between calls, so each call loads the
 * file anew, and reading five settings in a row loads it five times.
 */
#include "mConfigStaticUnit.h"

#include "mConfigUnit.h"

namespace {

// Opens the file (the program's own ".ini" when the name is empty), runs one operation
// and releases the document, which saves it when the operation changed it.
template <class F> auto ComDocumento(const QString &Arquivo, F operacao)
{
    // Reads and writes alike open the document with the same two true arguments, so a read opens
    // the file just as a write does.
    TmConfig doc(Arquivo.isEmpty() ? TmConfig::GetFileNameDefault() : Arquivo, true, true);
    // The result is taken while doc is still alive, so a read has its value before the release.
    // For the writing wrappers, operacao returns void, and the deduced auto makes this call void
    // too.
    return operacao(doc);
}

} // namespace

QString TConfigStatic::Ler(const QString &Chave, const QString &Item, const QString &Padrao, const QString &Arquivo)
{
    // The lambda captures the arguments by reference. It runs inside ComDocumento before this call
    // returns, so those references stay valid throughout.
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadString(Chave, Item, Padrao); });
}

// This overload is chosen by Padrao's type: a literal like 5 lands here, while QString("5") picks
// the text overload above.
int TConfigStatic::Ler(const QString &Chave, const QString &Item, int Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadInteger(Chave, Item, Padrao); });
}

// A string literal as Padrao converts to bool before it converts to QString, so it lands on this
// overload. Pass a QString to reach the text one.
bool TConfigStatic::Ler(const QString &Chave, const QString &Item, bool Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadBool(Chave, Item, Padrao); });
}

// Float, Curr, Date and DateTime are told apart by name rather than by overload, each forwarding
// to the matching Read method of TmConfig.
double TConfigStatic::LerFloat(const QString &Chave, const QString &Item, double Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadFloat(Chave, Item, Padrao); });
}

Currency TConfigStatic::LerCurr(const QString &Chave, const QString &Item, Currency Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadCurr(Chave, Item, Padrao); });
}

TDateTime TConfigStatic::LerDate(const QString &Chave, const QString &Item, TDateTime Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadDate(Chave, Item, Padrao); });
}

// LerDate and LerDateTime take the very same types, so only the name decides between ReadDate and
// ReadDateTime.
TDateTime TConfigStatic::LerDateTime(const QString &Chave, const QString &Item, TDateTime Padrao,
                                     const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadDateTime(Chave, Item, Padrao); });
}

// The Config variants take no Chave, and they hand only Item and Padrao to the Read…Config methods
// of TmConfig.
QString TConfigStatic::LerConfig(const QString &Item, const QString &Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadStringConfig(Item, Padrao); });
}

int TConfigStatic::LerConfig(const QString &Item, int Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadIntegerConfig(Item, Padrao); });
}

bool TConfigStatic::LerConfig(const QString &Item, bool Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadBoolConfig(Item, Padrao); });
}

double TConfigStatic::LerFloatConfig(const QString &Item, double Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadFloatConfig(Item, Padrao); });
}

Currency TConfigStatic::LerCurrConfig(const QString &Item, Currency Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadCurrConfig(Item, Padrao); });
}

TDateTime TConfigStatic::LerDateConfig(const QString &Item, TDateTime Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadDateConfig(Item, Padrao); });
}

TDateTime TConfigStatic::LerDateTimeConfig(const QString &Item, TDateTime Padrao, const QString &Arquivo)
{
    return ComDocumento(Arquivo, [&](TmConfig &d) { return d.ReadDateTimeConfig(Item, Padrao); });
}

// Each write is released, and so saved, on return. A run of ten Gravar calls therefore loads and
// saves the file ten times, where one TmConfig kept open would do it once.
void TConfigStatic::Gravar(const QString &Chave, const QString &Item, const QString &Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteString(Chave, Item, Valor); });
}

void TConfigStatic::Gravar(const QString &Chave, const QString &Item, int Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteInteger(Chave, Item, Valor); });
}

void TConfigStatic::Gravar(const QString &Chave, const QString &Item, bool Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteBool(Chave, Item, Valor); });
}

void TConfigStatic::GravarFloat(const QString &Chave, const QString &Item, double Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteFloat(Chave, Item, Valor); });
}

void TConfigStatic::GravarCurr(const QString &Chave, const QString &Item, Currency Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteCurr(Chave, Item, Valor); });
}

void TConfigStatic::GravarDate(const QString &Chave, const QString &Item, TDateTime Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteDate(Chave, Item, Valor); });
}

void TConfigStatic::GravarDateTime(const QString &Chave, const QString &Item, TDateTime Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteDateTime(Chave, Item, Valor); });
}

// These are the writing counterparts of the LerConfig family and likewise pass no Chave.
void TConfigStatic::GravarConfig(const QString &Item, const QString &Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteStringConfig(Item, Valor); });
}

void TConfigStatic::GravarConfig(const QString &Item, int Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteIntegerConfig(Item, Valor); });
}

void TConfigStatic::GravarConfig(const QString &Item, bool Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteBoolConfig(Item, Valor); });
}

void TConfigStatic::GravarFloatConfig(const QString &Item, double Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteFloatConfig(Item, Valor); });
}

void TConfigStatic::GravarCurrConfig(const QString &Item, Currency Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteCurrConfig(Item, Valor); });
}

void TConfigStatic::GravarDateConfig(const QString &Item, TDateTime Valor, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.WriteDateConfig(Item, Valor); });
}

// The results come back through Saida, filled while the document is still open, because the lambda
// runs before the release.
void TConfigStatic::LerSecoes(QStringList &Saida, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.ReadSections(Saida); });
}

void TConfigStatic::LerSecao(QStringList &Saida, const QString &Secao, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.ReadSection(Secao, Saida); });
}

void TConfigStatic::LerSecaoValues(QStringList &Saida, const QString &Secao, const QString &Arquivo)
{
    ComDocumento(Arquivo, [&](TmConfig &d) { d.ReadSectionValues(Secao, Saida); });
}

void TConfigStatic::LimparSecao(const QString &Secao, const QString &Arquivo)
{
    // Erasing goes through the same release as a write, so the file is saved when the section
    // removal changed the document.
    ComDocumento(Arquivo, [&](TmConfig &d) { d.EraseSection(Secao); });
}

void TConfigStatic::Excluir(const QString &Chave, const QString &Item, const QString &Arquivo)
{
    // Removes a single key, with the same open, change and release cycle as every other call here.
    ComDocumento(Arquivo, [&](TmConfig &d) { d.DeleteKey(Chave, Item); });
}
