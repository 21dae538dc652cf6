/*
 * Adapts the text-file manager to two other exchanges by replacing Atende, while the taking and
 * recording of requests and the script stay in the base. Steps are stored with an empty header, so
 * they are used strictly in the order given. The extras of a step carry the lines to write as they
 * stand, not fields added to a built response.
 */
#include "GerenciadoresProprios.h"

#include <QFileInfo>

// ---- Banese

TGerenciadorBaneseFalso::TGerenciadorBaneseFalso()
    : TGerenciadorTEFFalso(QStringLiteral("C:\\bcard\\req\\pergunta.txt"), QStringLiteral("C:\\bcard\\resp\\status.txt"),
                           QStringLiteral("C:\\bcard\\resp\\resposta.txt"))
{
}

TGerenciadorBaneseFalso& TGerenciadorBaneseFalso::Responde(const QString& PrimeiraLinha)
{
    // The base name is needed in the call, because this class's own Responde hides the one with
    // three parameters.
    TGerenciadorTEFFalso::Responde(QString(), acAprova, {PrimeiraLinha});
    return *this;
}

TGerenciadorBaneseFalso& TGerenciadorBaneseFalso::NaoResponde()
{
    TGerenciadorTEFFalso::Responde(QString(), acSemStatus);
    return *this;
}

QStringList TGerenciadorBaneseFalso::Perguntas() const
{
    QStringList r;
    for (const QStringList& l : Recebidas())
        r << l.value(0);
    return r;
}

QString TGerenciadorBaneseFalso::Resposta(const QString& Codigo, const QString& Texto)
{
    // The fixed start is 8 letters and 10 digits, 18 characters in all, so Codigo must have
    // exactly two characters for Texto to begin at the 25th.
    return QStringLiteral("RESPOSTA0000000001") + Codigo + QStringLiteral("0000") + Texto;
}

void TGerenciadorBaneseFalso::Atende()
{
    if (!fRespostas.isEmpty() && !QFileInfo::exists(fSTS) && !QFileInfo::exists(fResp))
        Escreve(fResp, fRespostas.takeFirst());
    QStringList linhas;
    // The confirmation is tested only after the file is taken, so it is recorded and deleted but
    // uses no scripted step.
    if (!TomaRequisicao(linhas) || linhas.value(0).startsWith(QLatin1String("CF")))
        return;
    const TPasso passo = ProximoPasso(QString());
    if (passo.Acao == acSemStatus)
        return;
    Escreve(fSTS, {QStringLiteral("OK")});
    fRespostas << QStringList{passo.Extras.value(0, Resposta(QStringLiteral("00"), QString()))};
}

// ---- TicketCar

TGerenciadorTicketCarFalso::TGerenciadorTicketCarFalso()
    : TGerenciadorTEFFalso(QStringLiteral("C:\\TCS\\TX\\INTTCS.001"), QStringLiteral("C:\\TCS\\RX\\INTTCS.RET"),
                           QStringLiteral("C:\\TCS\\RX\\INTTCS.001"))
{
}

TGerenciadorTicketCarFalso& TGerenciadorTicketCarFalso::Aprova(const QStringList& Linhas)
{
    Responde(QString(), acAprova, Linhas);
    return *this;
}

TGerenciadorTicketCarFalso& TGerenciadorTicketCarFalso::Recusa(int Codigo, const QString& Texto)
{
    Responde(QString(), acNega, {QStringLiteral("517-000 = %1").arg(Codigo), QStringLiteral("517-001 = ") + Texto});
    return *this;
}

TGerenciadorTicketCarFalso& TGerenciadorTicketCarFalso::SemResposta()
{
    Responde(QString(), acSemResposta);
    return *this;
}

void TGerenciadorTicketCarFalso::Atende()
{
    QStringList linhas;
    if (!TomaRequisicao(linhas))
        return;
    const TPasso passo = ProximoPasso(QString());
    switch (passo.Acao) {
    case acSemStatus: return;
    case acNega: Escreve(fSTS, passo.Extras); return;
    case acSemResposta: Escreve(fSTS, {QStringLiteral("517-000 = 0")}); return;
    default:
        // Both files are written in the same turn, so here nothing waits in fRespostas for the
        // client to take a file. An approval without lines still gets a one-line answer.
        Escreve(fResp, passo.Extras.isEmpty() ? QStringList{QStringLiteral("514-000 = 0")} : passo.Extras);
        Escreve(fSTS, {QStringLiteral("517-000 = 0")});
        return;
    }
}
