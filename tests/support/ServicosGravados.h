#pragma once
// What the code under test asked of the user through the ui services, recorded instead
// of shown, for suites of the libraries below the dialogs. Installed for its scope.
// Questions get the answer set in respostaConfirma (or their default), the port prompt
// the one in respostaPorta.

#include "UiServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace testsupport {

using namespace Qt::Literals::StringLiterals;

class ServicosGravados final : public ui::TServicos {
public:
    struct Chamada {
        QString nome;       // the service asked for: "Erro", "Mensagem", ...
        QStringList textos; // its texts in the order of the call
    };

    QList<Chamada> chamadas;
    // Called as each call is recorded, e.g. to check the state the caller is in.
    std::function<void(const Chamada &)> aoChamar;
    std::optional<bool> respostaConfirma;
    int respostaPorta = -1;
    int cursorEspera = 0;

    ServicosGravados() : fAnterior(&ui::Servicos()) { ui::InstalaServicos(this); }
    ~ServicosGravados() override { ui::InstalaServicos(fAnterior == &ui::ServicosSimples() ? nullptr : fAnterior); }
    ServicosGravados(const ServicosGravados &) = delete;
    ServicosGravados &operator=(const ServicosGravados &) = delete;

    QStringList Nomes() const
    {
        QStringList n;
        for (const Chamada &c : chamadas)
            n << c.nome;
        return n;
    }
    // Every text of every call, as a dialog's texts would be listed.
    QStringList Textos() const
    {
        QStringList t;
        for (const Chamada &c : chamadas)
            t << c.textos;
        return t;
    }

    void Erro(const QString &titulo, const QString &texto, const QString &detalhes) override
    {
        Grava(u"Erro"_s, {titulo, texto, detalhes});
    }
    void Alerta(const QString &texto, bool) override { Grava(u"Alerta"_s, {texto}); }
    void Informa(const QString &texto, bool) override { Grava(u"Informa"_s, {texto}); }
    void ConfirmaTimer(const QString &texto, int) override { Grava(u"ConfirmaTimer"_s, {texto}); }
    void Mensagem(const QString &texto) override { Grava(u"Mensagem"_s, {texto}); }
    bool Confirma(const QString &texto, bool padrao) override
    {
        Grava(u"Confirma"_s, {texto});
        return respostaConfirma.value_or(padrao);
    }
    void AguardeMostra(const QString &texto) override { Grava(u"AguardeMostra"_s, {texto}); }
    void AguardeEsconde() override { Grava(u"AguardeEsconde"_s, {}); }
    std::unique_ptr<ui::TEspera> Espera(QObject *, const QString &texto) override
    {
        Grava(u"Espera"_s, {texto});
        return nullptr;
    }
    int PerguntaPorta(const QStringList &portas) override
    {
        Grava(u"PerguntaPorta"_s, portas);
        return respostaPorta;
    }
    void CursorEspera(bool ligado) override { cursorEspera += ligado ? 1 : -1; }
    void Som() override { Grava(u"Som"_s, {}); }

private:
    ui::TServicos *fAnterior;

    void Grava(const QString &nome, const QStringList &textos)
    {
        chamadas.append({nome, textos});
        if (aoChamar)
            aoChamar(chamadas.last());
    }
};

} // namespace testsupport
