/*
 * Holds the process-wide pointer to the installed services and the plain fallback behind it.
 * Servicos reads that pointer on every call, so an InstalaServicos from any thread takes effect on
 * the next call, and a null pointer yields the plain instance. The plain implementation turns each
 * notice into a line on standard error through Escreve and answers each question with the default
 * it is given.
 */
#include "UiServices.h"

#include <QByteArray>
#include <atomic>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace ui {
namespace {

// One line per message, written in one call so that lines of two threads never mix.
void Escreve(const QString &texto)
{
    // The newline is appended before encoding so the text and its line break leave in the same
    // write; toLocal8Bit encodes in the local code page.
    const QByteArray linha = (texto + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(linha.constData(), 1, static_cast<std::size_t>(linha.size()), stderr);
    std::fflush(stderr);
}

class TServicosSimples final : public TServicos {
public:
    void Erro(const QString &titulo, const QString &texto, const QString &detalhes) override
    {
        // Example: titulo "Banco", texto "falhou", detalhes "x" gives "Erro (Banco): falhou"
        // followed by an indented second line "  x".
        QString linha = u"Erro"_s;
        if (!titulo.isEmpty())
            linha += u" ("_s + titulo + u')';
        linha += u": "_s + texto;
        if (!detalhes.isEmpty())
            linha += u"\n  "_s + detalhes;
        Escreve(linha);
    }
    void Alerta(const QString &texto, bool) override { Escreve(u"Atenção: "_s + texto); }
    void Informa(const QString &texto, bool) override { Escreve(texto); }
    void ConfirmaTimer(const QString &texto, int) override { Escreve(texto); }
    void Mensagem(const QString &texto) override { Escreve(texto); }
    bool Confirma(const QString &texto, bool padrao) override
    {
        Escreve(texto + (padrao ? u" (resposta: Sim)"_s : u" (resposta: Não)"_s));
        return padrao;
    }
    void AguardeMostra(const QString &) override {}
    void AguardeEsconde() override {}
    // Callers must cope with null: the plain services show no box.
    std::unique_ptr<TEspera> Espera(QObject *, const QString &) override { return nullptr; }
    int PerguntaPorta(const QStringList &) override
    {
        Escreve(u"Nenhuma porta serial escolhida: não há a quem perguntar."_s);
        // -1 is the interface's answer for no choice.
        return -1;
    }
    void CursorEspera(bool) override {}
    void Som() override {}
};

// Atomic so a store and a load from different threads are defined; it does not own what it points
// to.
std::atomic<TServicos *> gInstalados{nullptr};

} // namespace

TServicos &ServicosSimples()
{
    // A function-local static, built on first use.
    static TServicosSimples simples;
    return simples;
}

TServicos &Servicos()
{
    TServicos *s = gInstalados.load();
    return s ? *s : ServicosSimples();
}

void InstalaServicos(TServicos *servicos)
{
    gInstalados = servicos;
}

} // namespace ui
