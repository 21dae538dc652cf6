/*
 * Plays the payment manager on the client's own thread: the client's sleep reaches Dorme, which
 * passes it to the previous clock and then gives Atende one turn. A turn may deliver one queued
 * response and take one request file, so an exchange advances only as the client keeps sleeping.
 * The request's header picks the scripted step, which decides the status file and what joins the
 * response queue. The presence of the files on disk is the only handshake with the client.
 */
#include "Ambiente.h"
#include "GerenciadorTEFFalso.h"

#include "Caminhos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

TGerenciadorTEFFalso::TGerenciadorTEFFalso(const QString& ArqReq, const QString& ArqSTS, const QString& ArqResp)
    : fReq(CaminhoLocal(ArqReq)), fSTS(CaminhoLocal(ArqSTS)), fResp(CaminhoLocal(ArqResp))
{
    // Leftovers of an earlier run would mislead the exchange: an old request would be answered at
    // the first sleep, and an old status or response would hold back every new response.
    for (const QString& f : {fReq, fSTS, fResp}) {
        QDir().mkpath(QFileInfo(f).absolutePath());
        TesteAmbiente::Apaga(f);
    }
    fAnterior = InstalaRelogio(this);
}

// Puts back the clock found at construction, so nested managers must be destroyed in the reverse
// order of their creation.
TGerenciadorTEFFalso::~TGerenciadorTEFFalso() { InstalaRelogio(fAnterior); }

QDateTime TGerenciadorTEFFalso::Agora() { return fAnterior->Agora(); }

void TGerenciadorTEFFalso::Dorme(int Milissegundos)
{
    fAnterior->Dorme(Milissegundos);
    if (!fAtivo && !fMarcador.isEmpty()) {
        QElapsedTimer real;
        real.start();
        // The real wait polls every 20 ms and applies only to long sleeps: one of 500 ms just
        // checks once whether the file exists.
        while (Milissegundos >= 1000 && !QFileInfo::exists(fMarcador) && real.elapsed() < 5000)
            QThread::msleep(20);
        fAtivo = QFileInfo::exists(fMarcador);
    }
    Atende();
}

TGerenciadorTEFFalso& TGerenciadorTEFFalso::Responde(const QString& Header, TAcao Acao, const QStringList& CamposExtras)
{
    fRoteiro.append({Header, Acao, CamposExtras});
    return *this;
}

QStringList TGerenciadorTEFFalso::Cabecalhos() const
{
    QStringList r;
    for (int i = 0; i < fRecebidas.size(); ++i)
        r << Campo(i, QStringLiteral("000-000"));
    return r;
}

QString TGerenciadorTEFFalso::Campo(int Indice, const QString& Chave) const
{
    for (const QString& l : fRecebidas.value(Indice))
        if (l.startsWith(Chave + QStringLiteral(" = ")))
            return l.mid(Chave.size() + 3);
    return QString();
}

QStringList TGerenciadorTEFFalso::SemID(const QStringList& Linhas)
{
    QStringList r;
    for (const QString& l : Linhas)
        if (!l.startsWith(QLatin1String("001-000 = ")))
            r << l;
    return r;
}

void TGerenciadorTEFFalso::Escreve(const QString& Arquivo, const QStringList& Linhas)
{
    QFile f(Arquivo);
    // The assertion returns from this function when it fails, which needs a void return type; the
    // caller carries on with the test already marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Arquivo.toStdString();
    f.write((Linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

bool TGerenciadorTEFFalso::TomaRequisicao(QStringList& Linhas)
{
    if (!fAtivo || !QFileInfo::exists(fReq))
        return false;
    QFile f(fReq);
    // A request that can't be opened yet stays on disk and is tried again at the next turn.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    fBrutas << bytes;
    Linhas.clear();
    // Accepts lines ended by CR LF or LF alone; dropping empty ones keeps the final line end from
    // adding a line.
    for (QByteArray l : bytes.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            Linhas << QString::fromLatin1(l);
    }
    f.close();
    TesteAmbiente::Apaga(fReq);
    fRecebidas << Linhas;
    return true;
}

TGerenciadorTEFFalso::TPasso TGerenciadorTEFFalso::ProximoPasso(const QString& Header)
{
    // Takes the first step that fits, not the first in the list: with steps for CRT and CNF, a CNF
    // request uses the second and leaves the first pending.
    for (int i = 0; i < fRoteiro.size(); ++i)
        if (fRoteiro[i].Header.isEmpty() || fRoteiro[i].Header == Header)
            return fRoteiro.takeAt(i);
    return TPasso();
}

void TGerenciadorTEFFalso::Atende()
{
    // A response waits until the client has taken the status and the previous response.
    if (!fRespostas.isEmpty() && !QFileInfo::exists(fSTS) && !QFileInfo::exists(fResp))
        Escreve(fResp, fRespostas.takeFirst());

    QStringList linhas;
    if (!TomaRequisicao(linhas))
        return;
    const int n = int(fRecebidas.size()) - 1;
    const QString header = Campo(n, QStringLiteral("000-000"));
    const QString id = Campo(n, QStringLiteral("001-000"));
    const TPasso passo = ProximoPasso(header);
    if (passo.Acao == acSemStatus)
        return;
    // With identification 10 the wrong status carries 11.
    const QString idStatus = passo.Acao == acIDErrado ? QString::number(id.toInt() + 1) : id;
    Escreve(fSTS, {QStringLiteral("000-000 = ") + header, QStringLiteral("001-000 = ") + idStatus,
                   QStringLiteral("999-999 = 0")});
    // These headers end with the status whatever the step says, yet the step has already been used
    // up, including one scripted for any header.
    if (passo.Acao == acIDErrado || passo.Acao == acSemResposta || header == QLatin1String("ATV") || header == QLatin1String("CNF") ||
        header == QLatin1String("NCN"))
        return;
    auto resposta = [&](const QString& Id, const QString& Status, const QStringList& Extras) {
        const auto temExtra = [&](const char* Chave) {
            return !Extras.filter(QRegularExpression(QLatin1Char('^') + QLatin1String(Chave))).isEmpty();
        };
        QStringList r{QStringLiteral("000-000 = ") + header, QStringLiteral("001-000 = ") + Id};
        // A null Status leaves the line out, which is how acSemCodigo works; an extra with the
        // same key replaces the default instead of repeating it.
        if (!Status.isNull() && !temExtra("009-000"))
            r << QStringLiteral("009-000 = ") + Status;
        // The document and the amount come back as asked unless the script says otherwise.
        for (const char* chave : {"002-000", "003-000"})
            if (!temExtra(chave) && !Campo(n, QLatin1String(chave)).isEmpty())
                r << QLatin1String(chave) + QStringLiteral(" = ") + Campo(n, QLatin1String(chave));
        r << Extras << QStringLiteral("999-999 = 0");
        return r;
    };
    // For request 10 the stale response carries 5. It is queued first, so the client must take it
    // before the right one is written.
    if (passo.Acao == acObsoleta)
        fRespostas << resposta(QString::number(id.toInt() - 5), QStringLiteral("0"), QStringList());
    const QString status = passo.Acao == acNega ? QStringLiteral("01") : passo.Acao == acSemCodigo ? QString() : QStringLiteral("0");
    fRespostas << resposta(id, status, passo.Extras);
}
