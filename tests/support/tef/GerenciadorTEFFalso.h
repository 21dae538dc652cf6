#pragma once

#include "Relogio.h"

#include <QList>
#include <QString>
#include <QStringList>

// A payment manager that answers the exchange files of a text-file client: it
// takes the request file, records it, writes the status file and, once the client
// has taken the status, the response file, as its script says. It runs inside the
// clock's sleeps (it installs itself as the clock over the test clock), so every wait
// of the client gives it a turn and nothing depends on real time.
class TGerenciadorTEFFalso : public TRelogio {
public:
    enum TAcao {
        acAprova,    // status, then an approved response (009-000 = 0) with the extra fields;
                     // 002-000, 003-000 and 009-000 come back as asked (009: 0) unless the
                     // extras carry them
        acNega,      // status, then a declined response (009-000 = 01)
        acIDErrado,  // a status with another identification
        acObsoleta,  // status, an approved response of an earlier request (without the
                     // extras), then the response of this one as acAprova
        acSemStatus,   // takes the request and never answers
        acSemResposta, // the status only, never a response
        acSemCodigo    // as acAprova without the line 009-000
    };

    // The file names as the client holds them ("C:\TEF_DIAL\req\intpos.001").
    TGerenciadorTEFFalso(const QString& ArqReq, const QString& ArqSTS, const QString& ArqResp);
    ~TGerenciadorTEFFalso() override;

    QDateTime Agora() override;
    void Dorme(int Milissegundos) override;

    // Not active: request files are left where they are, unanswered.
    void SetAtivo(bool Valor) { fAtivo = Valor; }
    bool Ativo() const { return fAtivo; }
    // While not active, becomes active once this local file exists (made by the manager's
    // program when the client starts it); a sleep of a second or more waits for it in real
    // time, up to five seconds, as the client waits for the program it started.
    void AtivaComArquivo(const QString& Arquivo) { fMarcador = Arquivo; }
    // The next request with this header ("" any) is answered by Acao, the response
    // carrying CamposExtras ("028-000 = 2", ...). Without a script: acAprova, no extras.
    TGerenciadorTEFFalso& Responde(const QString& Header, TAcao Acao, const QStringList& CamposExtras = {});
    // Scripted answers not yet used.
    int Pendentes() const { return int(fRoteiro.size()); }

    // Every request received, as its lines.
    const QList<QStringList>& Recebidas() const { return fRecebidas; }
    // The bytes of every request file received.
    const QList<QByteArray>& RecebidasBrutas() const { return fBrutas; }
    // The headers of the requests received, in order.
    QStringList Cabecalhos() const;
    // The value of a field (key "012-000") in request Indice; empty when missing.
    QString Campo(int Indice, const QString& Chave) const;
    // The request lines without the identification line, for comparing whole requests.
    static QStringList SemID(const QStringList& Linhas);

protected:
    struct TPasso {
        QString Header;
        TAcao Acao = acAprova;
        QStringList Extras;
    };
    // Takes a request when one is there and answers it by the script.
    virtual void Atende();
    // Takes the request file when there is one: records it, deletes it, answers its lines.
    bool TomaRequisicao(QStringList& Linhas);
    // The next scripted step for a request with this header.
    TPasso ProximoPasso(const QString& Header);
    void Escreve(const QString& Arquivo, const QStringList& Linhas);

    TRelogio* fAnterior = nullptr;
    QString fReq, fSTS, fResp;
    bool fAtivo = true;
    QString fMarcador;
    QList<TPasso> fRoteiro;
    QList<QStringList> fRecebidas;
    QList<QByteArray> fBrutas;
    QList<QStringList> fRespostas;  // responses to write, in order, once the status is taken
};
